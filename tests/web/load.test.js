// A load that fails says so on the page, in Russian, with a way to try again; fonts that do not load leave
// the program to a system font. The requests are answered by the test (Chromium's request interception),
// each case in a browser profile of its own and past the service worker, so that what the test does to a
// request is what the page gets.
// SITE names the folder scripts/build-web made.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const {pathToFileURL} = require('node:url');
const {after, before, describe} = require('node:test');
const {engine, launch, programError, serve, skipIn, skipped, test} = require('./session');

skipIn({webkit: 'requests intercepted, which WebDriver classic cannot'});

const SITE = path.resolve(process.env.SITE || path.join(__dirname, '../../build-web/site'));
const FAILED = 'Программа не запустилась.';
const TRY_AGAIN = 'Попробовать снова';
const notLoaded = file => `Не удалось загрузить файл программы ${file}.`;
const refused = (file, status) => `Не удалось загрузить файл программы ${file} (ошибка HTTP ${status}).`;
const DAMAGED = 'Файл программы magicnumber.wasm повреждён.';
const CRASHED = 'Программа аварийно завершилась при запуске.';
const NO_WEBASSEMBLY = 'Браузер не выполняет WebAssembly: он его не поддерживает или WebAssembly выключен в его настройках.';
const FILE_PAGE = 'Страница открыта как файл с диска. Откройте её с веб-сервера, по адресу http:// или https://.';
const REFUSED = "Политика безопасности страницы (Content-Security-Policy) запрещает ей выполнять WebAssembly: в script-src нужен источник 'wasm-unsafe-eval'.";
const withoutSlash = address => `Страница открыта по адресу без косой черты в конце. Откройте её по адресу ${address}.`;

// The smallest valid module: it compiles, but it is not the program.
const EMPTY_MODULE = Buffer.from([0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00]);
const WASM = fs.readFileSync(path.join(SITE, 'magicnumber.wasm'));
const INDEX = fs.readFileSync(path.join(SITE, 'index.html'));

let server;
let session;
let url;

before(async () => {
  server = await serve(SITE);
  url = `http://127.0.0.1:${server.address().port}/`;
  if (!skipped()) session = await launch();
});

after(async () => {
  await session?.close();
  server?.close();
});

const fileOf = request => new URL(request.url()).pathname.slice(1);

// A page in a profile of its own. `answer(request)` gives what goes back for a request: nothing (the
// server's file), 'abort' (no answer: a blocked or lost request), {status, body} or {url} (the server's
// file at that address).
async function openPage(answer = () => null, prepare = null) {
  const context = await session.browser.createBrowserContext();
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', e => programError(e) === null || page.errors.push(programError(e)));
  // Puppeteer cannot bypass Firefox's service workers; a fresh profile has none to bypass, and none of these
  // loads gets as far as registering one.
  if (engine !== 'firefox') await page.setBypassServiceWorker(true);
  await page.setRequestInterception(true);
  page.on('request', request => {
    const how = request.url().startsWith(url) ? answer(request) : null;
    if (how === 'abort') request.abort('blockedbyclient');
    else if (how?.url) request.continue({url: how.url});
    else if (how) request.respond({contentType: 'application/wasm', ...how});
    else request.continue();
  });
  if (prepare) await page.evaluateOnNewDocument(prepare);
  page.done = () => context.close();
  return page;
}

// What the page says of a failed load, as a user and a screen reader meet it.
async function failure(page) {
  await page.waitForSelector('[role="alert"]');
  return page.$eval('[role="alert"]', alert => {
    const button = [...document.querySelectorAll('button')].find(b => !alert.contains(b));
    const box = alert.getBoundingClientRect();
    return {
      text: alert.innerText.replace(/\s+/g, ' ').trim(),
      lang: alert.closest('[lang]')?.lang,
      shown: box.width > 0 && box.height > 0 && box.bottom <= innerHeight,
      button: button?.textContent,
      focused: document.activeElement === button,
      windows: document.querySelectorAll('.wf-window').length,
    };
  });
}

function expected(text) {
  return {text: `${FAILED} ${text}`, lang: 'ru', shown: true, button: TRY_AGAIN, focused: true, windows: 0};
}

async function started(page) {
  await page.waitForSelector('.wf-desktop:not(.wf-snapshot) > .wf-window:not([hidden])');
  await page.waitForFunction(() => document.querySelector('.wf-image canvas')?.width > 0);
}

// A date typed in and the button pressed: the result window says the magic number.
async function resultFor(page, year) {
  const selector = 'input[role="combobox"][aria-label="Год рождения"]';
  await page.click(selector);
  await page.$eval(selector, e => e.select());
  await page.keyboard.type(year);
  await page.click('button.wf-button.wf-control');
  return page.$$eval('.wf-window:not([hidden]) .wf-label-text', labels =>
    labels.map(l => l.textContent).find(t => t.startsWith('Ваше магическое число - ')));
}

describe('a failed load', () => {
  const cases = [
    {name: 'the .wasm blocked', answer: r => fileOf(r) === 'magicnumber.wasm' && 'abort',
      says: notLoaded('magicnumber.wasm')},
    {name: 'the .wasm missing', answer: r => fileOf(r) === 'magicnumber.wasm' && {status: 404, body: 'no'},
      says: refused('magicnumber.wasm', 404)},
    {name: 'the server failing on the .wasm', answer: r => fileOf(r) === 'magicnumber.wasm' && {status: 503, body: ''},
      says: refused('magicnumber.wasm', 503)},
    {name: 'the .wasm cut short', answer: r => fileOf(r) === 'magicnumber.wasm' && {status: 200, body: WASM.subarray(0, 4096)},
      says: DAMAGED},
    {name: 'a .wasm that is not this program', answer: r => fileOf(r) === 'magicnumber.wasm' && {status: 200, body: EMPTY_MODULE},
      says: CRASHED},
    {name: "the module's script blocked", answer: r => fileOf(r) === 'magicnumber.js' && 'abort',
      says: notLoaded('magicnumber.js')},
    {name: "the module's script missing",
      answer: r => fileOf(r) === 'magicnumber.js' && {status: 404, contentType: 'text/plain', body: 'no'},
      says: refused('magicnumber.js', 404)},
    {name: "the page's script missing", answer: r => fileOf(r) === 'start.js' && {status: 404, contentType: 'text/plain', body: 'no'},
      says: notLoaded('start.js')},
    {name: 'no WebAssembly in the browser', prepare: () => delete window.WebAssembly, says: NO_WEBASSEMBLY},
    // A server whose own policy lacks 'wasm-unsafe-eval': the module is refused, not damaged.
    {name: "the server's policy refusing WebAssembly", answer: r => fileOf(r) === '' && {status: 200,
      contentType: 'text/html; charset=utf-8', headers: {'Content-Security-Policy': "script-src 'self'"}, body: INDEX},
    says: REFUSED},
    // An error that escapes the program's start-up: here the page's text measure, which the labels use.
    {name: 'a crash in the start-up', says: CRASHED, uncaught: ['no measure'], prepare: () => {
      CanvasRenderingContext2D.prototype.measureText = () => { throw new Error('no measure'); };
    }},
  ];
  for (const c of cases) {
    test(`${c.name}: the page says so and offers to try again`, async () => {
      const page = await openPage(c.answer, c.prepare);
      await page.goto(url);
      assert.deepEqual(await failure(page), expected(c.says));
      // Nothing uncaught, but the crash itself, which stays the console's to show.
      assert.deepEqual(page.errors, c.uncaught || []);
      await page.done();
    });
  }

  test('on a phone, its text is 16 px at least and its button a 44 x 44 target, nothing sideways', async () => {
    const page = await openPage(r => fileOf(r) === 'magicnumber.wasm' && 'abort');
    await page.setViewport({width: 320, height: 568, deviceScaleFactor: 2, isMobile: true, hasTouch: true});
    await page.goto(url);
    await failure(page);
    const seen = await page.evaluate(() => {
      const text = getComputedStyle(document.querySelector('[role="alert"] p')).fontSize;
      const button = document.querySelector('.wf-restart');
      const b = button.getBoundingClientRect();
      return {text: parseFloat(text), font: parseFloat(getComputedStyle(button).fontSize), width: b.width,
        height: b.height, scrolls: document.documentElement.scrollWidth > document.documentElement.clientWidth};
    });
    assert.ok(seen.text >= 16 && seen.font >= 16, `text ${seen.text} px, button ${seen.font} px`);
    assert.ok(seen.width >= 44 && seen.height >= 44, `button ${seen.width}x${seen.height}`);
    assert.equal(seen.scrolls, false);
    await page.done();
  });

  test('a page opened from a file says to open it from a web server', async () => {
    const page = await openPage();
    await page.goto(pathToFileURL(path.join(SITE, 'index.html')).href);
    assert.deepEqual(await failure(page), expected(FILE_PAGE));
    await page.done();
  });

  // A host that serves the page at its folder's address without the slash (as nginx's `try_files $uri
  // $uri/index.html` does): every file the page names is looked for one folder up, and is not there.
  test('the page opened without the slash after its folder: the page says where to open it, and its button goes there',
    {skipIn: {firefox: 'requests sent on to another address (continue with a url) never arrive in Firefox under puppeteer\'s WebDriver BiDi'}},
    async () => {
      const page = await openPage(r => {
        const address = new URL(r.url()).pathname;
        if (address === '/apps/magic') return {status: 200, contentType: 'text/html; charset=utf-8', body: INDEX};
        return address.startsWith('/apps/magic/') && {url: url + address.slice('/apps/magic/'.length)};
      });
      await page.goto(`${url}apps/magic`);
      assert.deepEqual(await failure(page), expected(withoutSlash(`${url}apps/magic/`)));
      await Promise.all([page.waitForNavigation(), page.keyboard.press('Enter')]);
      assert.equal(page.url(), `${url}apps/magic/`);
      await started(page);
      assert.match(await resultFor(page, '2000'), /^Ваше магическое число - 2\./);
      assert.deepEqual(page.errors, []);
      await page.done();
    });

  const retries = [
    {name: 'the .wasm', file: 'magicnumber.wasm', says: refused('magicnumber.wasm', 404)},
    {name: "the module's script", file: 'magicnumber.js', says: refused('magicnumber.js', 404)},
  ];
  for (const r of retries) {
    test(`${r.name} missing, then there: trying again starts the program`, async () => {
      let missing = true;
      const page = await openPage(request => missing && fileOf(request) === r.file &&
        {status: 404, contentType: 'text/plain', body: 'no'});
      await page.goto(url);
      assert.equal((await failure(page)).text, `${FAILED} ${r.says}`);
      missing = false;
      await Promise.all([page.waitForNavigation(), page.keyboard.press('Enter')]);
      await started(page);
      assert.equal(await page.$('[role="alert"]'), null);
      assert.match(await resultFor(page, '2000'), /^Ваше магическое число - 2\./);
      assert.deepEqual(page.errors, []);
      await page.done();
    });
  }
});

describe('fonts that do not load', () => {
  // The page's fonts by their files' kind: puppeteer's WebDriver BiDi tells no request's resource type.
  const font = r => fileOf(r).endsWith('.woff2');
  const ways = [
    {name: 'blocked', answer: r => font(r) && 'abort'},
    {name: 'missing', answer: r => font(r) && {status: 404, contentType: 'text/plain', body: 'no'}},
  ];
  for (const way of ways) {
    test(`${way.name}: the program starts in a system font and works`, async () => {
      const page = await openPage(way.answer);
      await page.goto(url);
      await started(page);
      // None of the page's own fonts came: the windows show the system's sans-serif in their place.
      const faces = await page.evaluate(() => [...document.fonts].map(f => [f.family.replace(/"/g, ''), f.status]));
      assert.deepEqual(faces.filter(([, status]) => status === 'loaded'), []);
      assert.ok(faces.some(([family, status]) => family === 'Tahoma' && status === 'error'), JSON.stringify(faces));
      assert.match(await resultFor(page, '1987'), /^Ваше магическое число - 7\./);
      assert.equal(await page.$('[role="alert"]'), null);
      assert.deepEqual(page.errors, []);
      await page.done();
    });
  }
});
