// The site ships its fonts cut to the characters the program shows: every text the page draws must come
// out in the font its window names, with no glyph taken from a system font. Chromium says which font drew
// each text node's glyphs (the DevTools protocol's platform fonts), so that is what the test reads.
'use strict';

const assert = require('node:assert/strict');
const path = require('node:path');
const {CDP, chromiumOnly, siteSession, skipIn, test} = require('./session');

skipIn(chromiumOnly(`which font draws each text, and the fonts' requests refused, which come over ${CDP}`));

const SITE = path.resolve(process.env.SITE || path.join(__dirname, '../../build-web/site'));
// The fonts the windows name, and the font files the site gives for them (their own family names).
const SHIPPED = {'Tahoma': 'Tahoma', 'Comic Sans MS': 'Comic Neue'};
const YEAR = 'input[role="combobox"][aria-label="Год рождения"]';
const MONTH = 'input[role="combobox"][aria-label="Месяц рождения"]';
const DAY = 'input[role="combobox"][aria-label="День рождения"]';
const BUTTON = 'button.wf-button.wf-control';

const session = siteSession(SITE);

// Every drawn text of the windows (captions, labels, fields, the open list, the box): the font its element
// names and the fonts Chromium drew its glyphs with.
async function drawnTexts(cdp) {
  const {root} = await cdp.send('DOM.getDocument', {depth: -1, pierce: true});
  const found = [];
  const walk = async node => {
    if (node.nodeType === 1 && node.nodeName === 'INPUT') {
      found.push(node);
    } else if (node.nodeType === 1 && (node.children || []).some(c => c.nodeType === 3 && c.nodeValue.trim())) {
      found.push(node);
    }
    for (const child of node.children || []) await walk(child);
  };
  await walk(root);
  const texts = [];
  for (const node of found) {
    const {object} = await cdp.send('DOM.resolveNode', {nodeId: node.nodeId});
    const info = await cdp.send('Runtime.callFunctionOn', {
      objectId: object.objectId, returnByValue: true,
      functionDeclaration: `function () {
        const style = getComputedStyle(this);
        return {text: this.value ?? this.textContent, family: style.fontFamily.split(',')[0].replace(/"/g, '').trim(),
          shown: this.closest('.wf-window') !== null && this.getClientRects().length > 0 &&
            style.visibility !== 'hidden'};
      }`,
    });
    if (!info.result.value.shown) continue;
    const {fonts} = await cdp.send('CSS.getPlatformFontsForNode', {nodeId: node.nodeId});
    texts.push({...info.result.value, fonts});
  }
  return texts;
}

function checkFonts(texts, where) {
  assert.ok(texts.length > 0, `${where}: no text found`);
  for (const t of texts) {
    const expected = SHIPPED[t.family];
    assert.ok(expected, `${where}: ${JSON.stringify(t.text)} is set in ${t.family}, which the site does not ship`);
    const drawn = t.fonts.filter(f => f.glyphCount > 0);
    assert.deepEqual(drawn.map(f => [f.familyName, f.isCustomFont]), [[expected, true]],
      `${where}: ${JSON.stringify(t.text)} drawn in ${JSON.stringify(t.fonts)}`);
  }
}

test('every text of both windows, the lists and the error box is drawn in the shipped fonts', async () => {
  const page = await session.browser.newPage();
  await page.setViewport({width: 1024, height: 700});
  await page.goto(session.url);
  await page.waitForSelector('.wf-desktop:not(.wf-snapshot) > .wf-window:not([hidden])');
  const cdp = await page.createCDPSession();
  await cdp.send('DOM.enable');
  await cdp.send('CSS.enable');

  checkFonts(await drawnTexts(cdp), 'start');
  // Each list open, its rows drawn.
  for (const picker of [DAY, MONTH, YEAR]) {
    await page.click(`${picker} + .wf-combobox-arrow`);
    const texts = await drawnTexts(cdp);
    assert.ok(texts.some(t => /^\d+$|^[А-Я]/.test(t.text) && t.fonts.length), 'rows of the open list');
    checkFonts(texts, `the list of ${picker}`);
    await page.keyboard.press('Escape');
  }
  // Typed text: the whole Russian alphabet and Latin letters, in upper and lower case.
  const typed = 'АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюяAZaz09';
  await page.click(MONTH);
  await page.$eval(MONTH, e => e.select());
  await page.keyboard.sendCharacter(typed);
  checkFonts(await drawnTexts(cdp), 'typed text');
  // The error box (no year).
  await page.click(BUTTON);
  await page.waitForSelector('[role="alertdialog"]');
  checkFonts(await drawnTexts(cdp), 'the error box');
  await page.keyboard.press('Enter');
  // The nine messages: the years 1900 to 1908 alone give 1 to 9.
  for (let digit = 1; digit <= 9; ++digit) {
    const year = 1899 + digit;
    await page.click(YEAR);
    await page.$eval(YEAR, e => e.select());
    await page.keyboard.type(String(year));
    await page.click(BUTTON);
    await page.waitForFunction(d => [...document.querySelectorAll('.wf-label-text')].some(
      e => e.textContent.startsWith(`Ваше магическое число - ${d}.`)), {}, digit);
    checkFonts(await drawnTexts(cdp), `the result for ${year}`);
    // The result window covers the year's picker.
    await page.click('[role="button"][aria-label="Скрыть результат"]');
  }
  await page.close();
});
