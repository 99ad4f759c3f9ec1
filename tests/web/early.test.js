// What the user does to the page's copy of the window before the module runs takes effect, in its order,
// once the program's own window shows: the copy looks ready, so nothing done to it may be lost. The test's
// server holds the module back until the presses and keys are made.
// SITE names the folder scripts/build-web made.
'use strict';

const assert = require('node:assert/strict');
const {engine, programError, skipIn, test} = require('./session');

skipIn({webkit: 'requests intercepted, which WebDriver classic cannot'});
const {DAY, MONTH, YEAR, RESULT, LEAD_IN, magicNumber, siteForTests, openProgram} = require('./program');

const site = siteForTests();
const VIEWPORT = {width: 1024, height: 700};

// A page in a profile of its own whose module is held back until `release()`, once its copy of the window
// is on the screen.
async function heldPage() {
  const context = await site.browser.createBrowserContext();
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', e => programError(e) === null || page.errors.push(programError(e)));
  await page.setViewport(VIEWPORT);
  // Puppeteer cannot bypass Firefox's service workers; a fresh profile has none to bypass.
  if (engine !== 'firefox') await page.setBypassServiceWorker(true);
  await page.setRequestInterception(true);
  const held = [];
  page.on('request', request => {
    if (request.url().endsWith('/magicnumber.wasm')) held.push(request);
    else request.continue();
  });
  page.release = () => held.splice(0).forEach(request => request.continue());
  page.done = () => context.close();
  page.goto(site.url).catch(() => {});
  await page.waitForSelector('.wf-snapshot .wf-window');
  await page.evaluate(() => document.fonts.ready);
  await page.evaluate(() => new Promise(resolve => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  return page;
}

const centre = e => {
  const r = e.getBoundingClientRect();
  return [r.left + r.width / 2, r.top + r.height / 2];
};

// What the user does, the same on the live window and on its copy: the day typed into the field that has
// the focus, Tab and the month stepped to by Down (the eleventh), the year's list opened by its arrow and
// its third row chosen (where the copy has no list: only the press on the arrow before it opens one
// there), then the button.
async function actions(page, places) {
  await page.keyboard.type('19');
  await page.keyboard.press('Tab');
  for (let i = 0; i < 11; ++i) await page.keyboard.press('ArrowDown');
  await page.mouse.click(...places.arrow);
  await page.mouse.click(...places.row);
  await page.mouse.click(...places.button);
}

// The result window, once it shows.
const resultShown = page => page.waitForFunction(caption => [...document.querySelectorAll('.wf-window:not([hidden])')]
  .some(f => f.querySelector('.wf-caption')?.textContent === caption), {}, RESULT);

const state = page => page.evaluate((pickers, caption) => ({
  fields: pickers.map(p => document.querySelector(p).value),
  result: [...document.querySelectorAll('.wf-window:not([hidden])')]
    .find(f => f.querySelector('.wf-caption')?.textContent === caption)
    ?.querySelector('.wf-label:not([role]) .wf-label-text').textContent,
}), [DAY, MONTH, YEAR], RESULT);

test('presses and keys on the copy of the window take effect in their order once the program runs', async () => {
  // Where the year's arrow, its third row and the button are, read from the live window.
  const reference = await openProgram(site.browser, site.url, VIEWPORT);
  const places = {
    arrow: await reference.$eval(`${YEAR} + .wf-combobox-arrow`, centre),
    button: await reference.$eval('.wf-button', centre),
  };
  await reference.click(`${YEAR} + .wf-combobox-arrow`);
  places.row = await reference.$eval('.wf-combobox-list:not([hidden]) [role="option"]:nth-child(3)', centre);
  await reference.keyboard.press('Escape');
  await reference.close();
  const expected = {fields: ['19', 'Ноябрь', '1902'], result: `${LEAD_IN}${magicNumber(19, 11, 1902)}.`};

  const livePage = await openProgram(site.browser, site.url, VIEWPORT);
  await actions(livePage, places);
  await resultShown(livePage);
  const live = await state(livePage);
  await livePage.close();
  assert.deepEqual(live.fields, expected.fields);
  assert.ok(live.result.startsWith(expected.result), live.result);

  const page = await heldPage();
  await actions(page, places);
  // Nothing answers yet.
  assert.equal(await page.evaluate(() => document.activeElement === document.body), true);
  page.release();
  await page.waitForSelector('.wf-desktop:not(.wf-snapshot) > .wf-window:not([hidden])');
  // Done in the task that shows the window, or just after it.
  await page.evaluate(() => new Promise(resolve => setTimeout(resolve, 0)));
  assert.deepEqual(await state(page), live);
  assert.deepEqual(page.errors, []);
  await page.done();
});
