// Keeps the page playable offline after the first visit. The build writes the
// version and the file list; a new version fills a new cache whole before it
// replaces the old one, so the program and its data package always match.
"use strict";
var VERSION = "@VERSION@";
var FILES = ["@FILES@"];
var CACHE = "dinopark-" + VERSION;

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) { return cache.addAll(FILES); }));
});

self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.startsWith("dinopark-") && name !== CACHE;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

// The page's own files come from the cache (the address parameters do not
// matter for them); everything else, such as the game's web requests, goes
// to the network as usual.
self.addEventListener("fetch", function (event) {
  var url = new URL(event.request.url);
  if (event.request.method !== "GET" || url.origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(event.request, { ignoreSearch: true }).then(function (hit) {
      return hit || fetch(event.request);
    });
  }));
});
