// The offline copy of one build: every file of it, kept in a cache named by
// the build's content hash, served cache-first. A new build installs its own
// cache beside the old one and drops the old once it is in place; the page
// already running keeps what it loaded, and takes the new build on its next
// start. Saved progress lives in IndexedDB, which this never touches.
'use strict';
const VERSION = '__VERSION__';
const FILES = __FILES__;
const CACHE = 'arrowcubes-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    // Asked again of the server, which answers "not modified" for what the
    // page has just loaded: the offline copy costs almost no second download.
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('arrowcubes-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(request)));
});
