// The converter's site in headless Chromium: on a phone each caption stays with its field, and the window
// converts, says in a box what is no temperature, and draws every text in the font the site ships.
'use strict';

const assert = require('node:assert/strict');
const path = require('node:path');
const {CDP, WEBKIT_PHONE, chromiumOnly, siteSession, test} = require('../../../tests/web/session');

const SITE = path.resolve(process.env.SITE || path.join(__dirname, '../../../build-web/site-converter'));
const VALUE = 'input[role="combobox"][aria-label="Temperature"]';
const CONVERT = 'button.wf-button.wf-control';
const RESULT = '.wf-label:last-child .wf-label-text';

const session = siteSession(SITE);

async function open(viewport) {
  const page = await session.browser.newPage();
  await page.setViewport(viewport);
  await page.goto(session.url);
  await page.waitForSelector('.wf-desktop:not(.wf-snapshot) > .wf-window:not([hidden])');
  return page;
}

// The controls of the desktop `root` from top to bottom as drawn: a label or a button by its text, a field
// by its text.
function column(page, root) {
  return page.evaluate(r => [...document.querySelectorAll(`${r} .wf-control`)]
    .filter(e => e.getClientRects().length)
    .map(e => ({top: e.getBoundingClientRect().top,
      name: e.querySelector('input') ? `field ${e.querySelector('input').value}` : e.textContent}))
    .filter(c => c.name).sort((a, b) => a.top - b.top).map(c => c.name), root);
}

const PHONE = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
const COLUMN = ['From', 'field Celsius', 'To', 'field Fahrenheit', 'Temperature', 'field ', 'Convert'];

test('on a phone each caption comes right before its field, whether above it or beside it', {skipIn: WEBKIT_PHONE},
  async () => {
  const page = await open(PHONE);
  assert.ok(await page.$('.wf-desktop.wf-narrow'), 'the narrow layout');
  assert.deepEqual(await column(page, '.wf-desktop:not(.wf-snapshot)'), COLUMN);
  await page.close();

  // The page's own copy of the window, all there is while the module has not come, has the same column:
  // a page of a profile of its own, which no service worker serves, without the module's script.
  const context = await session.browser.createBrowserContext();
  const waiting = await context.newPage();
  await waiting.setViewport(PHONE);
  await waiting.setRequestInterception(true);
  const held = new Promise(resolve => waiting.on('request', r => {
    if (r.url().endsWith('/converter.js')) resolve();
    else r.continue();
  }));
  // The page never finishes loading: its navigation is left to end with the page.
  waiting.goto(session.url).catch(() => {});
  await held;
  await waiting.waitForSelector('.wf-snapshot .wf-window');
  assert.deepEqual(await column(waiting, '.wf-snapshot'), COLUMN);
  await context.close();
});

// What the box says, and the fonts Chromium drew the glyphs of each text of the window and the box with.
async function drawn(page, cdp) {
  const {root} = await cdp.send('DOM.getDocument', {depth: -1});
  const texts = [];
  for (const selector of ['.wf-label-text', '.wf-button', '.wf-msgbox-text', '.wf-caption', 'input']) {
    const {nodeIds} = await cdp.send('DOM.querySelectorAll', {nodeId: root.nodeId, selector});
    for (const nodeId of nodeIds) {
      const {fonts} = await cdp.send('CSS.getPlatformFontsForNode', {nodeId});
      const used = fonts.filter(f => f.glyphCount > 0).map(f => `${f.familyName}${f.isCustomFont ? '' : ' (system)'}`);
      if (used.length) texts.push(used.join(', '));
    }
  }
  return texts;
}

test('converts, says what is no temperature in a box, and draws each text in its shipped font',
  {skipIn: chromiumOnly(`which font draws each text, which comes over ${CDP}`)}, async () => {
  const page = await open({width: 1024, height: 700});
  const cdp = await page.createCDPSession();
  await cdp.send('DOM.enable');
  await cdp.send('CSS.enable');
  await page.click(VALUE);
  await page.keyboard.type('451');
  await page.click(CONVERT);
  assert.equal(await page.$eval(RESULT, e => e.textContent), '451 °C = 843.8 °F');

  await page.click(VALUE);
  await page.$eval(VALUE, e => e.select());
  await page.keyboard.type('abc');
  await page.click(CONVERT);
  await page.waitForSelector('[role="alertdialog"]');
  assert.equal(await page.$eval('[role="alertdialog"] .wf-msgbox-text', e => e.textContent),
    '«abc» is not a temperature — type a number such as 36.6.');
  // «, » and — are the program's own, in no text of the layer's.
  const fonts = await drawn(page, cdp);
  assert.ok(fonts.length > 5, JSON.stringify(fonts));
  assert.deepEqual([...new Set(fonts)], ['Tahoma']);
  await page.keyboard.press('Enter');
  assert.equal(await page.$('[role="alertdialog"]'), null);
  assert.equal(await page.$eval(RESULT, e => e.textContent), '451 °C = 843.8 °F');
  await page.close();
});
