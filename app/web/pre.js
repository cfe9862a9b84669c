// The page program's start-up, run before the game's main():
// - the page's address parameters become main's one argument;
// - the data directory /data lives in the browser's IndexedDB: it is read
//   back before main runs and written out every second while something
//   changed, when the page is hidden, and when a timed run ends. One write-out
//   is one IndexedDB transaction and the game replaces a file only by renaming
//   a complete copy within one frame, so a stored save is whole or absent;
// - an input script named by input=URL is fetched into /tmp/input.json, within the
//   60 s every request of the game has.
var Module = typeof Module !== "undefined" ? Module : {};
Module.arguments = [window.location.search];
Module.dpSync = (function () {
  var busy = false;
  var again = false;
  var waiting = [];
  function run() {
    busy = true;
    again = false;
    FS.syncfs(false, function (error) {
      if (error) console.error("dinopark: cannot store the data directory: " + error);
      busy = false;
      if (again) return run();
      var done = waiting;
      waiting = [];
      done.forEach(function (f) { f(); });
    });
  }
  return function (then) {
    if (then) waiting.push(then);
    if (busy) again = true;
    else run();
  };
})();
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir("/data");
  FS.mount(IDBFS, {}, "/data");
  addRunDependency("dinopark-data");
  FS.syncfs(true, function (error) {
    if (error) console.error("dinopark: cannot read the data directory: " + error);
    removeRunDependency("dinopark-data");
  });
  var input = new URLSearchParams(window.location.search).get("input");
  if (input) {
    addRunDependency("dinopark-input");
    // The game's own requests give up after 60 s (WebRequestOptions); so does this one.
    var controller = new AbortController();
    var timer = setTimeout(function () { controller.abort(); }, 60000);
    fetch(input, { credentials: "same-origin", signal: controller.signal })
      .then(function (response) {
        if (!response.ok) throw new Error("HTTP " + response.status);
        return response.arrayBuffer();
      })
      .then(function (bytes) {
        FS.mkdirTree("/tmp");
        FS.writeFile("/tmp/input.json", new Uint8Array(bytes));
      })
      .catch(function (error) {
        var why = error.name == "AbortError" ? "timed out after 60 s" : error.message;
        console.error("dinopark: cannot fetch the input script " + input + ": " + why);
      })
      .then(function () {
        clearTimeout(timer);
        removeRunDependency("dinopark-input");
      });
  }
});
Module.dpPageStarted = function () {
  setInterval(function () { Module.dpSync(); }, 1000);
  document.addEventListener("visibilitychange", function () {
    Module._dp_page_visibility(document.hidden ? 1 : 0);
    if (document.hidden) Module.dpSync();
  });
  window.addEventListener("pagehide", function () {
    Module._dp_page_visibility(1);
    Module.dpSync();
  });
  if (Module.dpOnStarted) Module.dpOnStarted();
};
Module.dpPageFinished = function () {
  Module.dpSync(function () {
    console.log("dinopark: finished");
    if (Module.dpOnFinished) Module.dpOnFinished();
  });
};
Module.dpPageFailed = function (text) {
  if (Module.dpOnFailed) Module.dpOnFailed(text);
};
