'use strict';
// Keeps every file of this build in a cache of its own, so the app starts and plays with no
// network after one visit. The build writes the version (a hash of the files) and the list.
const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'kuis-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(CACHE)
      // 'reload' skips the HTTP cache: what is stored is what this version's server has.
      .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' }))))
      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('kuis-') && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      // The page may be asked for as the folder or with a query; both are index.html.
      cache.match(request.mode === 'navigate' ? './' : request, { ignoreSearch: true })
        .then((hit) => hit || fetch(request))));
});
