// The service worker: keeps the site's files so that after the first visit the program opens with no
// network. The build puts the constant SITE in front of this script: every file of the site with its
// SHA-256, and a version made of them all. Any change to the site therefore changes this script, and the
// browser installs the new version at the next visit, in place of the old one.
'use strict';

// Caches are shared by the whole origin: this site's carry its scope in their names.
const CACHE_PREFIX = `@PAGE_CACHE_PREFIX@ ${self.registration.scope} `;
const CACHE = CACHE_PREFIX + SITE.version;
// When the server began answering for this script with errors, while it does (gone with the next version).
const FAILING = `${CACHE_PREFIX}failing`;
// A server error is most often over within the hour, and the kept version serves meanwhile; a week of them
// is a site that no longer serves this one, and the kept version retires as for a script that is gone.
const PATIENCE_MS = 7 * 24 * 3600 * 1000;

async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest, b => b.toString(16).padStart(2, '0')).join('');
}

// Only the file itself is kept: not an error, nor what a redirect led to (a page kept from a redirect
// breaks every later visit to it, the browser refusing to show it), nor an opaque redirect (status 0).
const isFile = response => response.ok && !response.redirected;

// What the first visit's page handed over (start.js): the module it fetched, and the list of the files it
// loaded (.loaded), until the install is over.
const HANDED = `${CACHE_PREFIX}handed`;
const HANDED_LIST = '.loaded';

const isListed = async (response, hash) => await sha256(await response.clone().arrayBuffer()) === hash;

// The addresses a file may be had at: the page also at the folder's (a host that redirects index.html there).
const addressesOf = name => (name === 'index.html' ? [name, './'] : [name]);

// The listed file as the browser already holds it, downloading nothing: the module the first visit's page
// handed over, or what its HTTP cache kept of the page's load where the server let it (a copy from before
// an update is not the listed file).
async function alreadyHeld(name, hash) {
  const candidates = [() => caches.match(name, {cacheName: HANDED})].concat(addressesOf(name).map(address =>
    () => fetch(address, {cache: 'only-if-cached', mode: 'same-origin'}).catch(() => null)));
  for (const candidate of candidates) {
    const response = await candidate();
    if (response && isFile(response) && await isListed(response, hash)) return response;
  }
  return null;
}

// A file is kept only if it is the listed one, as the browser holds it or else as the server has it: a
// server caught halfway through an update fails the install, and the version kept before stays whole.
async function keep(cache, name, hash) {
  const held = await alreadyHeld(name, hash);
  if (held) {
    await cache.put(name, held);
    return;
  }
  let status;
  for (const address of addressesOf(name)) {
    const response = await fetch(address, {cache: 'no-store'});
    status = response.redirected ? 'redirected' : `HTTP ${response.status}`;
    if (!isFile(response)) continue;
    if (!await isListed(response, hash)) throw new Error(`${name} is not the listed file`);
    await cache.put(name, response);
    return;
  }
  throw new Error(`${name}: ${status}`);
}

// A file the browser already holds is kept; nothing is downloaded for it.
async function keepIfHeld(cache, name, hash) {
  const held = await alreadyHeld(name, hash);
  if (held) await cache.put(name, held);
}

self.addEventListener('install', event => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // After a first visit, the files its page loaded, and of the rest what the browser has already (the
    // manifest's icons, where the server let it keep them): the others, which no page needs to run (the
    // fonts' licences), are kept as they are first asked for. For an update, every file, so that the new
    // version is whole.
    const list = await caches.match(HANDED_LIST, {cacheName: HANDED});
    const loaded = list ? new Set(await list.json().catch(() => [])) : null;
    const files = Object.entries(SITE.files);
    try {
      await Promise.all(files.map(([name, hash]) => (!loaded || loaded.has(name) ? keep(cache, name, hash) :
        keepIfHeld(cache, name, hash))));
    } catch (error) {
      await caches.delete(CACHE);
      throw error;
    } finally {
      await caches.delete(HANDED);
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

// The kept file, checked again as it goes out: any page of the origin can rewrite the caches. A file
// missing, or no longer the listed one, is fetched and kept again, or, with no server, not served at all.
async function serve(name, request) {
  // A version that retired stays gone.
  if (!await caches.has(CACHE)) return fetch(request);
  const cache = await caches.open(CACHE);
  const held = await cache.match(name);
  if (held && isFile(held) && await sha256(await held.clone().arrayBuffer()) === SITE.files[name]) return held;
  try {
    await keep(cache, name, SITE.files[name]);
    return await cache.match(name);
  } catch {
    return fetch(request);
  }
}

async function retire() {
  await self.registration.unregister();
  for (const name of await caches.keys()) {
    if (name.startsWith(CACHE_PREFIX)) await caches.delete(name);
  }
}

// The browser checks for a new version of this script at each visit, but does nothing when the answer is
// not a script: so the worker asks too, when a page it served has loaded (start.js), its files all had. A script that is gone (404, 410) means a site that is gone, and
// the kept version retires: the next visit shows what the server has. No answer at all is a visit offline.
// A page in the script's place (a host that answers every address with its own page) is no script either.
async function checkScript() {
  let response;
  try {
    response = await fetch(location.href, {cache: 'no-store'});
  } catch {
    return;
  }
  if (isFile(response) && /javascript/.test(response.headers.get('Content-Type'))) {
    await caches.delete(FAILING);
    return;
  }
  if (response.status === 404 || response.status === 410) {
    await retire();
    return;
  }
  const failing = await caches.open(FAILING);
  const since = await failing.match('since');
  if (!since) await failing.put('since', new Response(String(Date.now())));
  else if (Date.now() - Number(await since.text()) > PATIENCE_MS) await retire();
}

// The kept files first; what is not kept goes to the network. The page itself is kept as index.html,
// whichever of its addresses was opened.
self.addEventListener('fetch', event => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== location.origin) return;
  const scope = new URL(self.registration.scope).pathname;
  const page = request.mode === 'navigate' && (url.pathname === scope || url.pathname === `${scope}index.html`);
  const name = page ? 'index.html' : !url.search && url.pathname.startsWith(scope) && url.pathname.slice(scope.length);
  if (!Object.hasOwn(SITE.files, name)) return;
  event.respondWith(serve(name, request));
});

self.addEventListener('message', event => {
  if (event.data === 'check') event.waitUntil(checkScript());
});
