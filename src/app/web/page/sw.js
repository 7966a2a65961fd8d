// Keeps the page and its files for playing offline, without fetching anything twice. The
// program and the game's files are addressed by their content (?v=...), so a kept copy of one is
// always right and is answered from the cache; the page itself keeps what it fetched on a first
// visit, before this worker was in charge. The page, its manifest and icons go to the network
// first, so a new build is picked up at once, and the kept copy answers when the network does not.
'use strict';
const KEPT = 'laser-tap';
const SHELL = ['./', 'index.html', 'manifest.webmanifest', 'icon-16.png', 'icon-32.png',
               'icon-180.png', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(KEPT).then((cache) => cache.addAll(SHELL)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

// The page sends the addresses of the files of its build once all are in: copies of other
// builds' files go.
self.addEventListener('message', (event) => {
  if (!event.data || !Array.isArray(event.data.current)) return;
  const current = new Set(event.data.current.map((url) => new URL(url, self.registration.scope).href));
  event.waitUntil(caches.open(KEPT).then((cache) => cache.keys().then((requests) =>
    Promise.all(requests.filter((request) => new URL(request.url).searchParams.has('v') &&
                                             !current.has(request.url))
      .map((request) => cache.delete(request))))));
});

function fromNetwork(request, cache) {
  return fetch(request).then((response) => {
    if (response.ok) cache.put(request, response.clone());
    return response;
  });
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  const versioned = new URL(request.url).searchParams.has('v');
  event.respondWith(caches.open(KEPT).then((cache) => versioned
    ? cache.match(request).then((kept) => kept || fromNetwork(request, cache))
    : fromNetwork(request, cache).catch(() => cache.match(request, { ignoreSearch: true })
      .then((kept) => kept || Response.error()))));
});
