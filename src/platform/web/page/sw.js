// The page's service worker (scripts/build-web.sh fills in the build and its
// files): it keeps this build's files, so a page visited once starts with no
// network. Each build has a cache of its own; a new build's worker takes the
// files anew and drops the caches of the builds before it.
var cacheName = 'vortiga-@BUILD@';
var files = [@FILES@];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(cacheName).then(function (cache) {
    return cache.addAll(files.map(function (f) { return new Request(f, { cache: 'no-cache' }); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) {
      return n.indexOf('vortiga-') === 0 && n !== cacheName;
    }).map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

// The build's own files come from the cache; anything else (the page's
// settings, the time page, the Date header's HEAD request) from the network.
self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  var url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  var name = url.pathname.substring(url.pathname.lastIndexOf('/') + 1) || 'vortiga.html';
  if (files.indexOf(name) < 0) return;
  event.respondWith(caches.open(cacheName).then(function (cache) {
    return cache.match(name).then(function (hit) { return hit || fetch(request); });
  }));
});
