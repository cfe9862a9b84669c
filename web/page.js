// The page around the game: the start screen (a browser starts sound and
// fullscreen only after a tap), the game's console lines, and the offline copy.
// Address parameters (see app/web/PageQuery.h) that make a timed run or a
// command start the game at once, without the start screen.
(function () {
  "use strict";
  var params = new URLSearchParams(window.location.search);
  var direct = params.has("seconds") || params.has("command");
  var play = document.getElementById("play");
  var status = document.getElementById("status");
  var start = document.getElementById("start");
  var prepared = false;
  function prepare() {
    if (prepared) return;
    prepared = true;
    Module.callMain([window.location.search]);
  }

  window.Module = {
    canvas: document.getElementById("canvas"),
    noInitialRun: !direct,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) { if (!direct) status.textContent = text; },
    onRuntimeInitialized: function () {
      play.disabled = false;
      play.textContent = "Play";
      status.textContent = "";
      // The game makes itself ready while the button waits for the tap.
      if (!direct) setTimeout(prepare, 0);
    },
    dpOnFailed: function (text) {
      start.hidden = false;
      status.textContent = text;
    },
    dpOfferLink: function (url) {
      var box = document.getElementById("link");
      var a = box.querySelector("a");
      a.href = url;
      a.textContent = "Open " + url;
      box.hidden = false;
      a.onclick = function () { box.hidden = true; };
    },
  };
  if (direct) start.hidden = true;

  play.addEventListener("click", function () {
    if (play.disabled) return;
    play.disabled = true;
    start.hidden = true;
    document.getElementById("controls").hidden = false;
    if (window.DinoPage && window.DinoPage.beforeStart) window.DinoPage.beforeStart();
    prepare();
    Module._dp_page_play();
  });

  if ("serviceWorker" in navigator && !direct && window.isSecureContext) {
    navigator.serviceWorker.register("sw.js").catch(function (error) {
      console.warn("dinopark: no offline copy: " + error.message);
    });
  }
})();
