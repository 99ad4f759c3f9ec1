// The service worker: keeps the site's files so that after the first visit the program opens with no
// network. The build puts the constant SITE in front of this script: every file of the site with its
// SHA-256, and a version made of them all. Any change to the site therefore changes this script, and the
// browser installs the new version at the next visit, in place of the old one.
'use strict';

// Caches are shared by the whole origin: this site's carry its scope in their names.
const CACHE_PREFIX = `magicnumber ${self.registration.scope} `;
const CACHE = CACHE_PREFIX + SITE.version;

async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest, b => b.toString(16).padStart(2, '0')).join('');
}

// Each file as the server has it, checked against the list: a server caught halfway through an update
// fails the install, and the version kept before stays whole.
async function keep(cache, name, hash) {
  const response = await fetch(name, {cache: 'no-store'});
  if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
  if (await sha256(await response.clone().arrayBuffer()) !== hash) throw new Error(`${name} is not the listed file`);
  await cache.put(name, response);
}

self.addEventListener('install', event => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    try {
      await Promise.all(Object.entries(SITE.files).map(([name, hash]) => keep(cache, name, hash)));
    } catch (error) {
      await caches.delete(CACHE);
      throw error;
    }
    // The new version takes over at once, not only once every page of the old one is closed.
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', event => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(CACHE_PREFIX) && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// The kept files first; what is not kept goes to the network. The page itself is kept as index.html,
// whichever of its addresses was opened.
self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  const scope = new URL(self.registration.scope).pathname;
  const path = new URL(request.url).pathname;
  const page = request.mode === 'navigate' && (path === scope || path === `${scope}index.html`);
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    return (await cache.match(page ? 'index.html' : request)) || fetch(request);
  })());
});
