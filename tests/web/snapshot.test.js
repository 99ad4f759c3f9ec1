// The page holds the program's first window as markup (scripts/web-snapshot) until the module runs: it
// must look as the program's own window does when it first shows, take no input and say nothing to a
// screen reader, and give way to the one live window without a frame of none or of two. The failed loads
// of load.test.js check that it goes when the load fails. A site whose page shows no window gets none:
// the build fails.
// SITE names the folder scripts/build-web made.
'use strict';

const assert = require('node:assert/strict');
const {execFile} = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {describe} = require('node:test');
const {CDP, engine, programError, skipIn, test} = require('./session');

skipIn({webkit: 'requests intercepted, which WebDriver classic cannot'});
const {decodePng} = require('./png');
const {SITE, DAY, siteForTests} = require('./program');

const site = siteForTests();

// A page in a profile of its own. With `held`, its module and its picture's file are held back until
// `release()`: what the page shows before the module runs and before the picture came; with
// `held === 'module'`, only the module.
const PICTURE_FILE = 'background.jpg';
async function openPage(viewport, held) {
  const context = await site.browser.createBrowserContext();
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', e => programError(e) === null || page.errors.push(programError(e)));
  await page.setViewport(viewport);
  // Puppeteer cannot bypass Firefox's service workers; a fresh profile has none to bypass.
  if (engine !== 'firefox') await page.setBypassServiceWorker(true);
  if (held) {
    await page.setRequestInterception(true);
    const requests = [];
    page.on('request', request => {
      const file = new URL(request.url()).pathname.slice(1);
      if (file === 'magicnumber.wasm' || (held !== 'module' && file === PICTURE_FILE)) requests.push(request);
      else request.continue();
    });
    page.release = () => requests.splice(0).forEach(request => request.continue());
  }
  page.done = () => context.close();
  return page;
}

// Runs in the live page before its scripts: the module's events pass, but for the picture's decode, so
// that the window stays as it first shows, before its picture comes.
function withoutPicture() {
  let factory = null;
  const started = options => factory(options).then(module => {
    const dispatch = module.dispatch;
    module.dispatch = (target, kind, a, b) => (kind === module.WebEvent.Decode ? false : dispatch(target, kind, a, b));
    return module;
  });
  Object.defineProperty(window, 'createMagicNumber', {
    configurable: true, get: () => factory && started, set: f => { factory = f; },
  });
}

// The page once its fonts are in, as the browser shows it.
async function shot(page) {
  await page.evaluate(() => document.fonts.ready);
  await page.evaluate(() => new Promise(resolve => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  return decodePng(Buffer.from(await page.screenshot({type: 'png'})));
}

// Where two pictures differ: how many pixels, and the box around them.
function difference(a, b) {
  assert.deepEqual([a.width, a.height], [b.width, b.height]);
  let count = 0;
  const box = [Infinity, Infinity, -1, -1];
  for (let y = 0; y < a.height; ++y) {
    for (let x = 0; x < a.width; ++x) {
      if (a.at(x, y).join() === b.at(x, y).join()) continue;
      ++count;
      box[0] = Math.min(box[0], x);
      box[1] = Math.min(box[1], y);
      box[2] = Math.max(box[2], x);
      box[3] = Math.max(box[3], y);
    }
  }
  return count ? `${count} pixels between (${box[0]}, ${box[1]}) and (${box[2]}, ${box[3]})` : 'none';
}

const VIEWPORTS = [
  {name: 'desktop 1024x700', viewport: {width: 1024, height: 700}},
  // Odd halves: the window's place is rounded as the program rounds it.
  {name: 'desktop 1279x899', viewport: {width: 1279, height: 899}},
  {name: 'phone 390x844', viewport: {width: 390, height: 844, isMobile: true, hasTouch: true}},
  {name: 'phone 320x568', viewport: {width: 320, height: 568, isMobile: true, hasTouch: true}},
];

describe('the first window before the module runs', () => {
  for (const {name, viewport} of VIEWPORTS) {
    test(`${name}: the page shows the window as the program first shows it`, async () => {
      const held = await openPage(viewport, true);
      held.goto(site.url).catch(() => {});
      await held.waitForSelector('.wf-snapshot .wf-window');
      const before = await shot(held);
      await held.done();

      const live = await openPage(viewport, false);
      await live.evaluateOnNewDocument(withoutPicture);
      await live.goto(site.url);
      await live.waitForSelector('.wf-desktop:not(.wf-snapshot) > .wf-window:not([hidden])');
      // The live window has its first field focused, its text highlighted; the markup has no focus.
      await live.evaluate(() => document.activeElement.blur());
      assert.equal(await live.$('.wf-snapshot'), null);
      assert.equal(await live.$eval('.wf-image canvas', c => c.width), 0, 'the picture came');
      const after = await shot(live);
      assert.deepEqual(live.errors, []);
      await live.done();
      assert.equal(difference(before, after), 'none');
    });
  }

  // The picture's file comes sooner than the module: the copy shows it, at its own size and as the program
  // draws it (the browser's decoder against libjpeg: a level or two apart at most).
  test('the picture is in the copy as soon as its file has come, before the module', async () => {
    const jpeg = fs.readFileSync(path.join(SITE, PICTURE_FILE));
    // The frame header (SOF0 to SOF2) gives the picture's height, then its width.
    let at = 2;
    while (!(jpeg[at + 1] >= 0xc0 && jpeg[at + 1] <= 0xc2)) at += 2 + jpeg.readUInt16BE(at + 2);
    const size = [jpeg.readUInt16BE(at + 7), jpeg.readUInt16BE(at + 5)];
    const pixels = (page, selector) => page.$eval(selector, c => {
      const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      const every = [];
      for (let i = 0; i < data.length; i += 4 * 101) every.push(data[i], data[i + 1], data[i + 2]);
      return {size: [c.width, c.height], every};
    });
    const held = await openPage({width: 1024, height: 700}, 'module');
    held.goto(site.url).catch(() => {});
    await held.waitForFunction(() => document.querySelector('.wf-snapshot .wf-image canvas')?.width > 0);
    const copy = await pixels(held, '.wf-snapshot .wf-image canvas');
    assert.deepEqual(copy.size, size);
    held.release();
    await held.waitForFunction(() => document.querySelector('.wf-window:not(.wf-owned) .wf-image canvas')?.width > 0 &&
      !document.querySelector('.wf-snapshot'));
    const drawn = await pixels(held, '.wf-window:not(.wf-owned) .wf-image canvas');
    assert.deepEqual(held.errors, []);
    await held.done();
    assert.deepEqual(drawn.size, size);
    const apart = copy.every.map((v, i) => Math.abs(v - drawn.every[i]));
    assert.ok(Math.max(...apart) <= 8 && apart.reduce((a, b) => a + b, 0) / apart.length <= 2,
      `the copy's picture is ${Math.max(...apart)} levels apart at most, ${apart.reduce((a, b) => a + b, 0) / apart.length} on average`);
    assert.ok(new Set(copy.every).size > 16, 'the copy shows a picture, not a plain colour');
  });

  // Where the picture will lie, the ground of the window as drawn once the picture has come: the bare
  // window's button face would show for as long as the module takes to load.
  for (const {name, viewport} of [VIEWPORTS[0], VIEWPORTS[2]]) {
    test(`${name}: until the picture comes, the window stands on the colour the picture gives it`, async () => {
      const corner = async (page, client) => {
        const box = await page.$eval(client, c => { const r = c.getBoundingClientRect(); return [r.left, r.bottom]; });
        return (await shot(page)).at(Math.ceil(box[0]) + 3, Math.floor(box[1]) - 4).join();
      };
      const live = await openPage(viewport, false);
      await live.goto(site.url);
      await live.waitForFunction(() => document.querySelector('.wf-window:not(.wf-owned) .wf-image canvas')?.width > 0);
      const drawn = await corner(live, '.wf-desktop:not(.wf-snapshot) .wf-window:not(.wf-owned) > .wf-client');
      await live.done();

      const held = await openPage(viewport, true);
      held.goto(site.url).catch(() => {});
      await held.waitForSelector('.wf-snapshot .wf-window');
      assert.equal(await corner(held, '.wf-snapshot .wf-client'), drawn);
      await held.done();
    });
  }

  test('takes no input, says nothing to a screen reader, and gives way to one live window', {skipIn: {firefox: `the accessibility tree, which only ${CDP} gives`}}, async () => {
    const page = await openPage({width: 1024, height: 700}, true);
    // What each frame shows: how many windows are visible, from the first that shows one.
    await page.evaluateOnNewDocument(() => {
      window.__frames = [];
      const count = () => {
        const visible = [...document.querySelectorAll('.wf-window:not(.wf-owned)')].filter(w => w.offsetWidth > 0);
        if (visible.length || window.__frames.length) window.__frames.push(visible.length);
        requestAnimationFrame(count);
      };
      requestAnimationFrame(count);
    });
    page.goto(site.url).catch(() => {});
    await page.waitForSelector('.wf-snapshot .wf-window');
    await page.evaluate(() => document.fonts.ready);
    // A click on a field, keys, a Tab: nothing in the copy takes them.
    await page.click('.wf-snapshot .wf-combobox-input');
    await page.keyboard.type('5');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement === document.body), true);
    const tree = await page.accessibility.snapshot();
    assert.deepEqual(tree.children || [], [], JSON.stringify(tree));

    page.release();
    await page.waitForFunction(() => !document.querySelector('.wf-snapshot'));
    await page.waitForSelector('.wf-desktop:not(.wf-snapshot) > .wf-window:not([hidden])');
    await page.evaluate(() => new Promise(resolve => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    const frames = await page.evaluate(() => window.__frames);
    assert.ok(frames.length > 0 && frames.every(n => n === 1), `windows shown frame by frame: ${frames}`);
    assert.equal(await page.$$eval('.wf-window:not([hidden])', w => w.length), 1);
    // What was done to the copy is done on the live window now (early.test.js): the click on the first
    // field, "5" typed into it, which completes to the fifth day, and Tab to the next field.
    assert.deepEqual(await page.$eval(DAY, e => e.value), '5');
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'Месяц рождения');
    assert.deepEqual(page.errors, []);
    await page.done();
  });
});

test('with scripts off, the page shows no window that would never answer, only that it needs them', {skipIn: {firefox: `scripts turned off, which puppeteer does over ${CDP} only`}}, async () => {
  const page = await openPage({width: 1024, height: 700}, false);
  await page.setJavaScriptEnabled(false);
  await page.goto(site.url);
  assert.deepEqual(await page.evaluate(() => [document.querySelector('.wf-window').offsetWidth, document.body.innerText.trim()]),
    [0, 'Программе нужен JavaScript.']);
  await page.done();
});

test('a site whose page shows no window gets no snapshot: the build fails', async () => {
  const broken = fs.mkdtempSync(path.join(os.tmpdir(), 'magicnumber-snapshot-'));
  try {
    fs.cpSync(SITE, broken, {recursive: true});
    fs.copyFileSync(path.join(__dirname, '../../platform/web/page/index.html'), path.join(broken, 'index.html'));
    fs.rmSync(path.join(broken, 'magicnumber.wasm'));
    const index = fs.readFileSync(path.join(broken, 'index.html'));
    const tool = path.join(__dirname, '../../scripts/web-snapshot');
    const outcome = await new Promise(resolve => execFile(process.execPath, [tool, broken], {timeout: 60000},
      (error, stdout, stderr) => resolve({code: error?.code, stderr})));
    assert.equal(outcome.code, 1, outcome.stderr);
    assert.match(outcome.stderr, /web-snapshot: the page showed a failure/);
    assert.deepEqual(fs.readFileSync(path.join(broken, 'index.html')), index);
  } finally {
    fs.rmSync(broken, {recursive: true, force: true});
  }
});
