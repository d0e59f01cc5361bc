// The page's service worker: after the first visit the page and its files come from a
// cache of this build's own, so the game plays offline and a second visit downloads
// nothing. scripts/web writes the build's files and their SHA-256 digests below; a new
// build is a new worker with a new cache, filled whole and checked file by file before
// it takes over (while any tab of the old build is open the old one serves it), so old
// and new files never mix. Only those files are kept (and the other scripts' faces, once a
// player needed them): the services' answers (house
// ads, the version) and other sites always go to the network.
'use strict';
const BUILD = '@BUILD@';
const FILES = @FILES@;  // name -> hex SHA-256
const CACHE = 'tiletrio-' + BUILD;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), b => b.toString(16).padStart(2, '0')).join('');
}

self.addEventListener('install', event => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    for (const [name, digest] of Object.entries(FILES)) {
      // The browser's HTTP cache revalidates (the page has just downloaded these): a
      // file the host changed since is caught by its digest, and the install fails
      // whole, to be tried again on a later visit.
      const response = await fetch(name, {cache: 'no-cache', credentials: 'same-origin'});
      if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
      const body = await response.clone().arrayBuffer();
      const got = hex(await crypto.subtle.digest('SHA-256', body));
      if (got !== digest) throw new Error(name + ' is not the one of build ' + BUILD);
      await cache.put(name, response);
    }
  })().catch(async e => {
    await caches.delete(CACHE);
    throw e;
  }));
});

self.addEventListener('activate', event => {
  event.waitUntil((async () => {
    for (const key of await caches.keys())
      if (key.startsWith('tiletrio-') && key !== CACHE) await caches.delete(key);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  // The page under any of its options ("?level=6") is the one page.
  const name = url.pathname.slice(scope.pathname.length) || 'index.html';
  // The other scripts' faces come only for a player who needs them: kept once fetched.
  if (name === 'tiletrio-faces.data') {
    event.respondWith((async () => {
      const cache = await caches.open(CACHE);
      const cached = await cache.match(name);
      if (cached) return cached;
      const response = await fetch(request);
      if (response.ok) await cache.put(name, response.clone());
      return response;
    })());
    return;
  }
  if (!(name in FILES)) return;
  event.respondWith((async () => {
    const cached = await caches.match(name, {cacheName: CACHE});
    return cached || fetch(request);
  })());
});
