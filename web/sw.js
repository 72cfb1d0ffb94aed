// Keeps the build for starts without a network: every file of one build in a cache named
// after it, answered from there first. A new build is a new worker (its number changes): it
// fills its own cache, takes over, and drops the old one.
"use strict";
const version = __BUSLANE_VERSION__;
const files = __BUSLANE_FILES__;
const cacheName = "buslane-" + version;

self.addEventListener("install", (event) => {
  event.waitUntil(
    caches.open(cacheName)
      .then((cache) => cache.addAll(files.map((f) => new Request(f, { cache: "no-cache" }))))
      .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith("buslane-") && n !== cacheName).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  // The page itself, however it was asked for (with a query, as "./"), is the build's page.
  const asked = request.mode === "navigate" ? "index.html" : request;
  event.respondWith(
    caches.open(cacheName)
      .then((cache) => cache.match(asked, { ignoreSearch: true }))
      .then((hit) => hit || fetch(request)));
});
