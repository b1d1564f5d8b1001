// The service worker: keeps the page's few files so that a page opened once opens again
// without a network. The build writes its version (the hash of every file it keeps) and the
// list; a changed folder is a changed worker, which the browser installs beside the old one.
// Each version serves the files of its own cache, so the page, its script and its
// WebAssembly always come from one build; the program's two files are named by their
// content, so the one previous cache, kept for a page that was still loading when the new
// version took over, cannot give a script another build's WebAssembly either.
'use strict';

const version = '@VERSION@';
const files = [@FILES@];
const prefix = 'brellix-';
const current = prefix + version;

self.addEventListener('install', (event) => {
  // Fetched past the browser's HTTP cache, so that the new version is really the new files.
  event.waitUntil(caches.open(current)
      .then((cache) => cache.addAll(files.map((file) => new Request(file, { cache: 'reload' }))))
      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => {
    const ours = names.filter((name) => name.startsWith(prefix) && name !== current);
    // Newest last in the order caches were made: all but the one before this go.
    return Promise.all(ours.slice(0, -1).map((name) => caches.delete(name)));
  }).then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(current).then((cache) =>
    cache.match(request, { ignoreSearch: request.mode === 'navigate' })
        .then((found) => found || caches.match(request))
        .then((found) => found || fetch(request))));
});
