// Keeps the page and its files for playing offline: every request goes to the network first, so
// a new build is picked up at once, and the kept copy answers when the network does not.
'use strict';
const KEPT = 'laser-tap';
const FILES = ['./', 'index.html', 'laser-tap.js', 'laser-tap.wasm', 'laser-tap.data',
               'icon.png', 'manifest.webmanifest'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(KEPT).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(
    fetch(event.request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(KEPT).then((cache) => cache.put(event.request, copy));
        }
        return response;
      })
      .catch(() => caches.match(event.request, {ignoreSearch: true})
        .then((kept) => kept || Response.error())));
});
