// Installable and usable with no network: the manifest with its icons, and the service worker that keeps
// the site's files, so that after one visit the program opens with the server gone, and a changed build
// replaces the kept one at the next visit; what the worker keeps and serves (no redirected answer, no file
// that is not the listed one), and its end when the site is gone. Each test in a browser profile of its
// own, against a server on one address that can move to another build, answer some requests with a status
// of the test's, or go down.
// SITE names the folder scripts/build-web made, DAMAGED_SITE the same with the test build whose picture
// is cut short (scripts/test-web makes it): here the changed build.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const os = require('node:os');
const {after, before, describe} = require('node:test');
const {decodePng} = require('./png');
const {CDP, chromiumOnly, launch, serve, skipIn, skipped, test} = require('./session');

skipIn(chromiumOnly(`the service worker as a target and the network offline, which come over ${CDP}`));

const SITE = path.resolve(process.env.SITE || path.join(__dirname, '../../build-web/site'));
const DAMAGED_SITE = process.env.DAMAGED_SITE && path.resolve(process.env.DAMAGED_SITE);
const YEAR = 'input[role="combobox"][aria-label="Год рождения"]';

let session;
const servers = [];
before(async () => {
  if (!skipped()) session = await launch();
});
after(async () => {
  await session?.close();
  for (const server of servers) server.close();
});

// A server whose folder the test sets: `server.site = folder`, or null for a server that is down;
// `server.answer = request => ({status, headers})` answers the requests it chooses in the folder's place.
// `state.requests` counts the requests for each address. `cacheable` lets the browser keep what it is
// sent (the test's server says no-store otherwise), as a static server's default headers do.
async function movableServer(site, {cacheable = false} = {}) {
  const state = {site, requests: new Map()};
  const transform = cacheable ? (name, body, headers) => {
    headers['Cache-Control'] = 'no-cache';
    return body;
  } : undefined;
  const server = await serve(request => state.answer?.(request) || state.site, transform);
  server.on('request', request => state.requests.set(request.url, (state.requests.get(request.url) || 0) + 1));
  state.url = `http://127.0.0.1:${server.address().port}/`;
  servers.push(server);
  return state;
}

// A profile of its own, or the browser's first one where the test needs what only a profile that is not
// private gives (a page can be installed only from one).
async function newPage(ownProfile = true) {
  const context = ownProfile ? await session.browser.createBrowserContext() : session.browser.defaultBrowserContext();
  const page = await context.newPage();
  // What a developer would see in the console: uncaught errors and errors reported there.
  page.errors = [];
  page.on('pageerror', e => page.errors.push(e.message));
  page.on('console', m => m.type() === 'error' && page.errors.push(m.text()));
  // Whatever the page's policy refuses, from the first script on.
  await page.evaluateOnNewDocument(() => {
    window.refused = [];
    document.addEventListener('securitypolicyviolation', e => window.refused.push(`${e.violatedDirective} ${e.blockedURI}`));
  });
  page.done = () => (ownProfile ? context.close() : page.close());
  return page;
}

// The page runs under its service worker, which has kept the site.
async function kept(page) {
  await page.waitForFunction(async () => (await navigator.serviceWorker.ready).active && navigator.serviceWorker.controller);
}

// Every file of a site folder by its address, relative to the site.
function filesOf(folder, under = '') {
  return fs.readdirSync(path.join(folder, under), {withFileTypes: true}).flatMap(entry => {
    const name = under ? `${under}/${entry.name}` : entry.name;
    return entry.isDirectory() ? filesOf(folder, name) : [name];
  });
}

// What the site's caches hold: address relative to the site and size.
function cached(page, url) {
  return page.evaluate(async base => {
    const held = [];
    for (const name of await caches.keys()) {
      const cache = await caches.open(name);
      for (const request of await cache.keys()) {
        held.push([request.url.slice(base.length), (await (await cache.match(request)).arrayBuffer()).byteLength]);
      }
    }
    return held.sort();
  }, url);
}

function sizesOf(folder, except) {
  return filesOf(folder).filter(name => name !== except).map(name => [name, fs.statSync(path.join(folder, name)).size]).sort();
}

// What a first visit's worker keeps at once: the files the page loaded (from what the load fetched). The
// manifest's icons, which the browser fetches, are kept too where the server let the browser keep them
// (not this server's no-store); the fonts' licences, and forms.css, which the page holds in itself, as
// they are first asked for.
const NOT_LOADED = /^(icons\/|fonts\/COPYING\.|forms\.css$)/;
const keptAtOnce = folder => sizesOf(folder, 'sw.js').filter(([name]) => !NOT_LOADED.test(name));

async function programWorks(page) {
  await page.waitForSelector('.wf-desktop:not(.wf-snapshot) > .wf-window:not([hidden])');
  await page.waitForFunction(() => document.querySelector('.wf-image canvas')?.width > 0);
  await page.click(YEAR);
  await page.$eval(YEAR, e => e.select());
  await page.keyboard.type('1975');
  await page.click('button.wf-button.wf-control');
  // 1 + 9 + 7 + 5 = 22, 2 + 2 = 4.
  return page.$$eval('.wf-window:not([hidden]) .wf-label-text', labels =>
    labels.some(l => l.textContent.startsWith('Ваше магическое число - 4.')));
}

// The page now running is the one made of `folder`'s module, as its code's size tells.
function runs(page, folder) {
  const size = fs.statSync(path.join(folder, 'magicnumber.wasm')).size;
  return page.waitForFunction(
    s => performance.getEntriesByType('resource').some(e => e.name.endsWith('/magicnumber.wasm') && e.decodedBodySize === s),
    {timeout: 15000}, size);
}

// The version a site's worker names (scripts/web-service-worker writes it in front of sw.js).
function versionOf(folder) {
  return /"version": "([0-9a-f]+)"/.exec(fs.readFileSync(path.join(folder, 'sw.js'), 'utf8'))[1];
}

// The names of the caches the origin holds.
function cacheNames(page) {
  return page.evaluate(() => caches.keys());
}

// Once the browser has fetched the worker's script again and installed it, or failed to.
async function updated(page) {
  await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update().catch(() => {});
  });
  await page.waitForFunction(async () => !(await navigator.serviceWorker.getRegistration())?.installing);
}

// The worker has unregistered and left nothing in the caches.
async function retired(page) {
  await page.waitForFunction(async () => !(await navigator.serviceWorker.getRegistration()) && !(await caches.keys()).length);
}

// A copy of `folder` in which `change` has replaced or removed files, for the test's end to remove.
function changedCopy(folder, change) {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'magicnumber-site-'));
  fs.cpSync(folder, copy, {recursive: true});
  change(copy);
  after(() => fs.rmSync(copy, {recursive: true, force: true}));
  return copy;
}

// The worker's clock `days` ahead, as if that long had passed.
async function aheadInTime(page, days) {
  const target = await page.browserContext().waitForTarget(t => t.type() === 'service_worker');
  const worker = await target.worker();
  await worker.evaluate(ms => {
    const now = Date.now;
    Date.now = () => now() + ms;
  }, days * 24 * 3600 * 1000);
}

async function damagedBox(page) {
  await page.waitForSelector('[role="alertdialog"]', {timeout: 15000});
  return page.$eval('[role="alertdialog"]', box => document.getElementById(box.getAttribute('aria-describedby')).textContent);
}

describe('installable', () => {
  test('the manifest names the program, with its colours and its icon at 192 and 512 pixels', async () => {
    const server = await movableServer(SITE);
    const page = await newPage(false);
    await page.goto(server.url);
    await kept(page);
    const cdp = await page.createCDPSession();
    const {url: manifestUrl, errors, data} = await cdp.send('Page.getAppManifest');
    assert.deepEqual(errors, []);
    const manifest = JSON.parse(data);
    assert.equal(manifest.name, 'Магическое число');
    assert.equal(manifest.lang, 'ru');
    assert.equal(new URL(manifest.start_url, manifestUrl).href, server.url);
    assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);
    assert.match(manifest.background_color, /^#[0-9a-f]{6}$/);
    const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);

    // Each icon as the browser gets it: a PNG of its stated size, the program's green and red disc on a
    // transparent corner.
    assert.deepEqual(manifest.icons.map(i => i.sizes).sort(), ['192x192', '512x512']);
    for (const icon of manifest.icons) {
      const bytes = await page.evaluate(async src => Array.from(new Uint8Array(await (await fetch(src)).arrayBuffer())),
        new URL(icon.src, manifestUrl).href);
      const png = decodePng(Buffer.from(bytes));
      const size = Number(icon.sizes.split('x')[0]);
      assert.deepEqual([png.width, png.height, icon.type], [size, size, 'image/png']);
      const [r, g] = png.at(Math.round(size * 0.3), size / 2);
      const [r2, g2] = png.at(Math.round(size * 0.7), size / 2);
      assert.ok(g > r + 80 && r2 > g2 + 80, `${icon.src}: green on the left, red on the right`);
    }
    assert.deepEqual(await page.evaluate(() => window.refused), []);
    assert.deepEqual(page.errors, []);
    await page.done();
  });
});

describe('offline', () => {
  test('after one visit the program opens and works with the server down', async () => {
    const server = await movableServer(SITE);
    const page = await newPage();
    await page.goto(server.url);
    await kept(page);
    // The worker keeps what the page loaded, as the folder holds it, and nothing else; the rest of the
    // site's files as they are first asked for.
    assert.deepEqual(await cached(page, server.url), keptAtOnce(SITE));
    const rest = sizesOf(SITE, 'sw.js').map(([name]) => name).filter(name => NOT_LOADED.test(name));
    assert.ok(rest.length > 0);
    await page.evaluate(names => Promise.all(names.map(name => fetch(name).then(r => r.arrayBuffer()))), rest);
    assert.deepEqual(await cached(page, server.url), sizesOf(SITE, 'sw.js'));

    server.site = null;
    assert.deepEqual(await page.evaluate(names => Promise.all(names.map(name => fetch(name).then(r => r.status))), rest),
      rest.map(() => 200));
    await page.reload();
    assert.equal(await programWorks(page), true);
    // A visit of its own, at the page's other address, too.
    await page.goto(`${server.url}index.html`);
    assert.equal(await programWorks(page), true);
    assert.deepEqual(await page.evaluate(() => window.refused), []);
    assert.deepEqual(page.errors, []);
    await page.done();
  });

  test('the first visit fetches each file once: the worker takes what the load fetched', async () => {
    const server = await movableServer(SITE, {cacheable: true});
    const page = await newPage();
    await page.goto(server.url);
    await kept(page);
    assert.equal(await programWorks(page), true);
    const twice = [...server.requests].filter(([, count]) => count > 1);
    assert.deepEqual(twice, []);
    // What the load fetched is what is kept, the page's files and whatever the browser fetched for the
    // manifest alike.
    const fetched = new Set([...server.requests.keys()].map(url => (url === '/' ? 'index.html' : url.slice(1))));
    assert.deepEqual(await cached(page, server.url), sizesOf(SITE, 'sw.js').filter(([name]) => fetched.has(name)));
    assert.deepEqual(keptAtOnce(SITE).filter(([name]) => !fetched.has(name)), []);
    assert.deepEqual(page.errors, []);
    await page.done();
  });

  test('a changed build replaces the kept one at the next visit, and is kept in its place',
    {skip: !DAMAGED_SITE && 'no DAMAGED_SITE'}, async () => {
      const server = await movableServer(SITE);
      const page = await newPage();
      await page.goto(server.url);
      await kept(page);

      // The other build's module: its own script and code, the picture in it cut short.
      server.site = DAMAGED_SITE;
      await page.goto(server.url);
      await runs(page, DAMAGED_SITE);
      assert.equal(await damagedBox(page), 'JPEG data is cut short.');
      assert.deepEqual(await cached(page, server.url), sizesOf(DAMAGED_SITE, 'sw.js'));
      server.site = null;
      await page.reload();
      assert.equal(await damagedBox(page), 'JPEG data is cut short.');

      // And back: the first build again.
      server.site = SITE;
      await page.goto(server.url);
      await runs(page, SITE);
      assert.equal(await programWorks(page), true);
      server.site = null;
      await page.reload();
      assert.equal(await programWorks(page), true);
      assert.deepEqual(page.errors, []);
      await page.done();
    });
});

describe('what the worker keeps', () => {
  test('a host that redirects index.html to the folder: the page is kept all the same, and every visit works',
    async () => {
      const server = await movableServer(SITE);
      server.answer = request => request.url === '/index.html' && {status: 301, headers: {Location: './'}};
      const page = await newPage();
      await page.goto(server.url);
      await kept(page);
      assert.deepEqual(await cached(page, server.url), keptAtOnce(SITE));
      for (const site of [SITE, null]) {
        server.site = site;
        await page.goto(server.url);
        assert.equal(await programWorks(page), true, `server ${site ? 'up' : 'down'}`);
      }
      // The redirect gone, and the page's other address.
      server.answer = null;
      server.site = SITE;
      await page.goto(`${server.url}index.html`);
      assert.equal(await programWorks(page), true);
      await page.done();
    });

  test('a visit while the new list is out but not yet its files: the kept version stays, the new one comes whole',
    {skip: !DAMAGED_SITE && 'no DAMAGED_SITE'}, async () => {
      const server = await movableServer(SITE);
      const page = await newPage();
      await page.goto(server.url);
      await kept(page);
      // Halfway through a deploy: the new build's worker with the old build's files.
      server.site = changedCopy(SITE, copy => fs.cpSync(path.join(DAMAGED_SITE, 'sw.js'), path.join(copy, 'sw.js')));
      await page.goto(server.url);
      await updated(page);
      assert.deepEqual((await cacheNames(page)).map(name => name.split(' ').pop()), [versionOf(SITE)]);
      assert.deepEqual(await cached(page, server.url), keptAtOnce(SITE));
      server.site = null;
      await page.reload();
      assert.equal(await programWorks(page), true);

      // The deploy done: the new build, whole.
      server.site = DAMAGED_SITE;
      await page.goto(server.url);
      await runs(page, DAMAGED_SITE);
      assert.deepEqual(await cached(page, server.url), sizesOf(DAMAGED_SITE, 'sw.js'));
      await page.done();
    });

  test('a kept file rewritten by another page of the origin is not served: kept again from the server, or not at all',
    async () => {
      const server = await movableServer(SITE);
      const page = await newPage();
      await page.goto(server.url);
      await kept(page);
      await page.evaluate(async () => {
        for (const name of await caches.keys()) {
          const cache = await caches.open(name);
          await cache.put('index.html', new Response('<!DOCTYPE html><title>rewritten</title>', {headers: {'Content-Type': 'text/html'}}));
          await cache.put('start.js', new Response('document.title = "rewritten";', {headers: {'Content-Type': 'text/javascript'}}));
        }
      });
      server.site = null;
      const title = await page.goto(server.url).then(() => page.title(), e => e.message);
      assert.notEqual(title, 'rewritten');

      server.site = SITE;
      await page.goto(server.url);
      assert.equal(await programWorks(page), true);
      assert.notEqual(await page.title(), 'rewritten');
      assert.deepEqual(await cached(page, server.url), keptAtOnce(SITE));
      server.site = null;
      await page.reload();
      assert.equal(await programWorks(page), true);
      await page.done();
    });
});

describe('a site that is gone', () => {
  const ways = [
    {name: 'gone as a whole (404)', site: () => changedCopy(SITE, copy => {
      for (const name of fs.readdirSync(copy)) fs.rmSync(path.join(copy, name), {recursive: true});
    })},
    {name: 'its worker gone (410)', answer: request => request.url === '/sw.js' && {status: 410}},
  ];
  for (const way of ways) {
    test(`${way.name}: the kept version retires at the next visit, and the one after is the server's`, async () => {
      const server = await movableServer(SITE);
      const page = await newPage();
      await page.goto(server.url);
      await kept(page);
      if (way.site) server.site = way.site();
      server.answer = way.answer;
      await page.goto(server.url);
      // That visit runs the kept version still: the worker asks once the page has its files.
      assert.equal(await programWorks(page), true);
      await retired(page);
      const response = await page.goto(`${server.url}sw.js`);
      assert.equal(response.status(), way.site ? 404 : 410);
      if (way.site) assert.equal((await page.goto(server.url)).status(), 404);
      await page.done();
    });
  }

  test('a server failing on the worker (503): the kept version serves, offline too, and retires after a week of it',
    async () => {
      const server = await movableServer(SITE);
      const page = await newPage();
      await page.goto(server.url);
      await kept(page);
      server.answer = request => request.url === '/sw.js' && {status: 503};
      await page.goto(server.url);
      assert.equal(await programWorks(page), true);
      // The worker has seen the error and noted when it began.
      await page.waitForFunction(async () => (await caches.keys()).length === 2);
      server.site = null;
      await page.reload();
      assert.equal(await programWorks(page), true);
      assert.ok(await page.evaluate(async () => Boolean(await navigator.serviceWorker.getRegistration())));

      server.site = SITE;
      await aheadInTime(page, 8);
      await page.goto(server.url);
      await retired(page);
      await page.done();
    });
});
