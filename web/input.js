// The player's hands and head on a phone, handed to the game (app/web/PageControls.cpp):
// - 3D mode: touches on the picture reach the game as the window's own
//   pointer (a tap at its point, a drag looks around); the on-screen stick
//   walks and the back control stands for the phone's back key;
// - VR mode (the game switches to the viewer): where the browser offers an
//   immersive VR session, that session: its frames step the game with the
//   viewer's pose as the head and each eye's view, its compositor shows
//   them through the lenses, and its select is the viewer's button. Else
//   fullscreen, landscape where the browser allows, the phone's orientation
//   turns the head (after the motion-sensor permission where the browser
//   asks for one), and a tap anywhere on the picture is the viewer's button
//   (the game's controls see it as a press). A browser that refuses the
//   immersive session because it was not asked inside the tap itself (the
//   game enters VR a frame later) gets the own VR at once and a "Tap to enter
//   immersive VR" control whose tap asks again, within that gesture. Leaving
//   VR mode undoes all of it; ending the immersive session (the browser's own
//   control) leaves VR mode.
(function () {
  "use strict";
  var stick = document.getElementById("stick");
  var knob = document.getElementById("knob");
  var back = document.getElementById("back");
  var leave = document.getElementById("vr");
  var retry = document.getElementById("immersive");
  var vr = false;
  var started = false;

  function game(name) {
    var f = window.Module && Module["_" + name];
    return started && typeof f === "function" ? f : null;
  }
  function call(name) {
    var f = game(name);
    if (f) f.apply(null, Array.prototype.slice.call(arguments, 1));
  }

  // --- the on-screen stick ----------------------------------------------------
  var stickFinger = null;
  function stickAt(x, y) {
    var box = stick.getBoundingClientRect();
    var r = box.width / 2;
    var dx = (x - box.left - r) / r;
    var dy = (y - box.top - r) / r;
    var length = Math.hypot(dx, dy);
    if (length > 1) { dx /= length; dy /= length; }
    knob.style.transform = "translate(" + dx * r * 0.6 + "px," + dy * r * 0.6 + "px)";
    call("dp_stick", dx, -dy);
  }
  stick.addEventListener("pointerdown", function (e) {
    stickFinger = e.pointerId;
    stick.setPointerCapture(e.pointerId);
    stickAt(e.clientX, e.clientY);
    e.preventDefault();
  });
  stick.addEventListener("pointermove", function (e) {
    if (e.pointerId === stickFinger) stickAt(e.clientX, e.clientY);
  });
  function stickEnd(e) {
    if (e.pointerId !== stickFinger) return;
    stickFinger = null;
    knob.style.transform = "";
    call("dp_stick", 0, 0);
  }
  stick.addEventListener("pointerup", stickEnd);
  stick.addEventListener("pointercancel", stickEnd);

  back.addEventListener("click", function () { call("dp_back"); });
  leave.addEventListener("click", function () { call("dp_back"); });

  // --- the head from the phone's orientation ----------------------------------
  // Quaternions [x, y, z, w]; the device's frame turned into the camera's
  // (right-handed, looking along -z, y up), then read as pitch (down
  // positive), yaw (right positive) and roll, in degrees.
  function multiply(a, b) {
    return [a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1],
            a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
            a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3],
            a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]];
  }
  function fromEulerYXZ(x, y, z) {
    var c1 = Math.cos(x / 2), c2 = Math.cos(y / 2), c3 = Math.cos(z / 2);
    var s1 = Math.sin(x / 2), s2 = Math.sin(y / 2), s3 = Math.sin(z / 2);
    return [s1 * c2 * c3 + c1 * s2 * s3, c1 * s2 * c3 - s1 * c2 * s3,
            c1 * c2 * s3 - s1 * s2 * c3, c1 * c2 * c3 + s1 * s2 * s3];
  }
  function axisAngle(axis, angle) {
    var s = Math.sin(angle / 2);
    return [axis[0] * s, axis[1] * s, axis[2] * s, Math.cos(angle / 2)];
  }
  function toEulerYXZ(q) {
    var x = q[0], y = q[1], z = q[2], w = q[3];
    var m13 = 2 * (x * z + w * y), m23 = 2 * (y * z - w * x), m33 = 1 - 2 * (x * x + y * y);
    var m21 = 2 * (x * y + w * z), m22 = 1 - 2 * (x * x + z * z);
    var m11 = 1 - 2 * (y * y + z * z), m31 = 2 * (x * z - w * y);
    var ex = Math.asin(Math.max(-1, Math.min(1, -m23)));
    var ey, ez;
    if (Math.abs(m23) < 0.9999999) { ey = Math.atan2(m13, m33); ez = Math.atan2(m21, m22); }
    else { ey = Math.atan2(-m31, m11); ez = 0; }
    return [ex, ey, ez];
  }
  var DEG = Math.PI / 180;
  var yawZero = null;
  function screenAngle() {
    if (screen.orientation && typeof screen.orientation.angle === "number") return screen.orientation.angle;
    return typeof window.orientation === "number" ? window.orientation : 0;
  }
  function onOrientation(e) {
    if (!vr || e.alpha === null) return;
    var q = fromEulerYXZ(e.beta * DEG, e.alpha * DEG, -e.gamma * DEG);
    q = multiply(q, [-Math.SQRT1_2, 0, 0, Math.SQRT1_2]);
    q = multiply(q, axisAngle([0, 0, 1], -screenAngle() * DEG));
    var euler = toEulerYXZ(q);
    var yaw = -euler[1] / DEG;
    if (yawZero === null) yawZero = yaw;
    yaw -= yawZero;
    yaw = ((yaw + 540) % 360) - 180;
    call("dp_head", -euler[0] / DEG, yaw, euler[2] / DEG);
  }
  function listenToMotion() {
    window.addEventListener("deviceorientation", onOrientation);
  }
  function askForMotion() {
    // Some browsers ask the player first, and only from a tap.
    var D = window.DeviceOrientationEvent;
    if (D && typeof D.requestPermission === "function") {
      return D.requestPermission().then(function (answer) {
        if (answer === "granted") listenToMotion();
        else console.warn("dinopark: no motion sensors: the head stays still");
      }, function () {
        var box = document.getElementById("link");
        var a = box.querySelector("a");
        a.removeAttribute("href");
        a.textContent = "Tap to let the phone's motion turn your head";
        box.hidden = false;
        a.onclick = function (e) { e.preventDefault(); box.hidden = true; askForMotion(); };
      });
    }
    listenToMotion();
    return Promise.resolve();
  }

  // --- the browser's immersive VR ---------------------------------------------
  // The session's frames run the game (its own frame loop paused meanwhile);
  // each hands over the head and both eyes' views as 78 floats (see
  // dp_immersive_frame in app/web/WebMain.cpp).
  var immersive = { offered: false, session: null, space: null, framebuffer: 0, frame: 0 };
  if (navigator.xr && typeof navigator.xr.isSessionSupported === "function") {
    navigator.xr.isSessionSupported("immersive-vr").then(function (yes) {
      immersive.offered = !!yes;
    }, function () {});
  }
  function times(a, b) {  // column-major 4x4 matrices, a * b
    var m = new Array(16);
    for (var c = 0; c < 4; c++) {
      for (var r = 0; r < 4; r++) {
        var v = 0;
        for (var k = 0; k < 4; k++) v += a[k * 4 + r] * b[c * 4 + k];
        m[c * 4 + r] = v;
      }
    }
    return m;
  }
  function eyeView(views, eye) {
    for (var i = 0; i < views.length; i++) if (views[i].eye === eye) return views[i];
    return views[eye === "left" ? 0 : views.length - 1];
  }
  function onImmersiveFrame(time, frame) {
    var session = frame.session;
    if (session !== immersive.session) return;
    session.requestAnimationFrame(onImmersiveFrame);
    var pose = frame.getViewerPose(immersive.space);
    var layer = session.renderState.baseLayer;
    if (!pose || !layer || !pose.views.length) return;
    GL.framebuffers[immersive.framebuffer] = layer.framebuffer;
    var o = pose.transform.orientation;
    var euler = toEulerYXZ([o.x, o.y, o.z, o.w]);
    var f = new Float32Array(HEAPF32.buffer, immersive.frame, 78);
    f[0] = immersive.framebuffer;
    f[1] = layer.framebufferWidth;
    f[2] = layer.framebufferHeight;
    f[3] = -euler[0] / DEG;
    f[4] = -euler[1] / DEG;
    f[5] = euler[2] / DEG;
    var head = pose.transform.inverse.matrix;
    ["left", "right"].forEach(function (eye, e) {
      var view = eyeView(pose.views, eye);
      var at = 6 + e * 36;
      f.set(times(head, view.transform.matrix), at);
      f.set(view.projectionMatrix, at + 16);
      var v = layer.getViewport(view);
      f.set([v.x, v.y, v.width, v.height], at + 32);
    });
    call("dp_immersive_frame", immersive.frame);
  }
  function onImmersiveEnd() {
    GL.framebuffers[immersive.framebuffer] = null;
    Module._free(immersive.frame);
    immersive.session = null;
    call("dp_immersive", 0);
    // The player closed the session with the browser's own control.
    if (vr) call("dp_back");
  }
  function enterImmersive() {
    var gl = Module.ctx;
    return navigator.xr.requestSession("immersive-vr").then(function (session) {
      var ready = typeof gl.makeXRCompatible === "function" ? gl.makeXRCompatible() : null;
      return Promise.resolve(ready).then(function () {
        // The game draws each eye itself and copies it in: the layer needs no depth.
        var layer = new XRWebGLLayer(session, gl,
                                     { antialias: false, depth: false, stencil: false, alpha: false });
        session.updateRenderState({ baseLayer: layer });
        return session.requestReferenceSpace("local");
      }).then(function (space) {
        if (!vr) { session.end(); return; }
        // Asked again from the retry control: the own VR gives way.
        if (ownVR) leaveOwnVR();
        immersive.session = session;
        immersive.space = space;
        immersive.framebuffer = GL.getNewId(GL.framebuffers);
        immersive.frame = Module._malloc(78 * 4);
        session.addEventListener("selectstart", function () { call("dp_viewer_button", 1); });
        session.addEventListener("selectend", function () { call("dp_viewer_button", 0); });
        session.addEventListener("end", onImmersiveEnd);
        call("dp_immersive", 1);
        session.requestAnimationFrame(onImmersiveFrame);
        console.log("dinopark: VR through the browser's immersive session");
      }, function (error) {
        session.end().catch(function () {});
        throw error;
      });
    });
  }

  // --- entering and leaving VR mode --------------------------------------------
  // A refusal that a tap of the player's own can lift (the request came
  // outside a gesture), as against no headset or no such session at all.
  function wantsGesture(error) {
    return !!error && (error.name === "SecurityError" || error.name === "NotAllowedError");
  }
  function enterVR() {
    if (immersive.offered && Module.ctx) {
      enterImmersive().catch(function (error) {
        console.warn("dinopark: no immersive VR session (" + error.message + ")");
        if (!vr) return;
        enterOwnVR();
        if (wantsGesture(error)) retry.hidden = false;
      });
      return;
    }
    enterOwnVR();
  }
  // The request is made inside the tap's own handler, as such browsers want.
  retry.addEventListener("click", function (e) {
    e.preventDefault();
    retry.hidden = true;
    if (!vr || immersive.session) return;
    enterImmersive().catch(function (error) {
      console.warn("dinopark: no immersive VR session (" + error.message + "); staying with the phone's orientation");
    });
  });
  var ownVR = false;
  function enterOwnVR() {
    ownVR = true;
    console.log("dinopark: VR through the phone's orientation");
    var root = document.documentElement;
    var full = root.requestFullscreen ? root.requestFullscreen({ navigationUI: "hide" }) : null;
    Promise.resolve(full).catch(function () {}).then(function () {
      if (screen.orientation && screen.orientation.lock) {
        return screen.orientation.lock("landscape").catch(function () {});
      }
    });
    askForMotion();
  }
  function leaveVR() {
    retry.hidden = true;
    if (immersive.session) {
      immersive.session.end().catch(function () {});
      return;
    }
    leaveOwnVR();
  }
  function leaveOwnVR() {
    ownVR = false;
    window.removeEventListener("deviceorientation", onOrientation);
    yawZero = null;
    if (screen.orientation && screen.orientation.unlock) {
      try { screen.orientation.unlock(); } catch (e) {}
    }
    if (document.fullscreenElement && document.exitFullscreen) document.exitFullscreen().catch(function () {});
  }

  window.DinoPage = {
    beforeStart: function () { started = true; },
    // The game switched the viewer on or off (called from the game).
    vrChanged: function (active) {
      if (active === vr) return;
      vr = active;
      stick.hidden = vr;
      back.hidden = vr;
      leave.hidden = !vr;
      document.body.classList.toggle("vr", vr);
      if (vr) enterVR();
      else leaveVR();
    },
    // The park's stick is shown while the game has one.
    stickShown: function (shown) { if (!vr) stick.hidden = !shown; },
  };
})();
