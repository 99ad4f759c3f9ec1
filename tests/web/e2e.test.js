// The web build driven like a user in headless Chromium: mouse, keyboard and what the page shows.
// DAMAGED_SITE names the site with the test build whose background picture is cut short
// (scripts/test-web makes it).
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {describe} = require('node:test');
const {decodePng} = require('./png');
const {CDP, CLIPBOARD, PHONE, SCRIPT_FIRST, chromiumOnly, serve, test} = require('./session');
const program = require('./program');

const {MAIN, RESULT, LEAD_IN, magicNumber} = program;
const DAMAGED_SITE = process.env.DAMAGED_SITE && path.resolve(process.env.DAMAGED_SITE);
const VIEWPORT = {width: 1024, height: 700};
// The lengths of the nine interpretation texts, 1 to 9.
const TEXT_LENGTHS = [118, 163, 185, 175, 216, 148, 210, 251, 249];
const MONTHS = ['Январь', 'Февраль', 'Март', 'Апрель', 'Май', 'Июнь', 'Июль', 'Август', 'Сентябрь', 'Октябрь',
  'Ноябрь', 'Декабрь'];

const site = program.siteForTests();
const openProgram = (viewport = VIEWPORT) => program.openProgram(site.browser, site.url, viewport);

// Every window the page shows: caption, whether visible, frame and client area on the page, stacking.
function windows(page) {
  return page.$$eval('.wf-window:not(.wf-msgbox)', frames => frames.map(f => {
    const r = f.getBoundingClientRect();
    const c = f.querySelector('.wf-client').getBoundingClientRect();
    return {
      caption: f.querySelector('.wf-caption').textContent,
      visible: !f.hidden,
      frame: {left: r.left, top: r.top, width: r.width, height: r.height},
      client: {width: c.width, height: c.height},
      z: Number(getComputedStyle(f).zIndex) || 0,
      icon: f.querySelector('.wf-icon').naturalWidth > 0,
    };
  }));
}

async function windowNamed(page, caption) {
  return (await windows(page)).find(w => w.caption === caption);
}

const {DAY, MONTH, YEAR, BUTTON, MAIN_X, RESULT_X, frameOf} = program;

async function field(page, selector) {
  return page.$eval(selector, e => ({text: e.value, start: e.selectionStart, end: e.selectionEnd}));
}

// Replaces the field's text by typing, the whole text highlighted first, as a user would.
async function typeInto(page, selector, keys) {
  await page.click(selector);
  await page.$eval(selector, e => e.select());
  await page.keyboard.type(keys);
}

async function messageBox(page) {
  return page.$eval('[role="alertdialog"]', box => ({
    caption: document.getElementById(box.getAttribute('aria-labelledby')).textContent,
    text: document.getElementById(box.getAttribute('aria-describedby')).textContent,
    stopIcon: box.querySelector('.wf-icon-stop') !== null,
    buttons: [...box.querySelectorAll('.wf-msgbox-buttons button')].map(b => b.textContent),
    focused: document.activeElement.textContent,
  })).catch(() => null);
}

async function resultTextOf(page) {
  return page.evaluate(() => {
    const frame = [...document.querySelectorAll('.wf-window')].find(
      f => f.querySelector('.wf-caption')?.textContent === 'Form2');
    return frame.querySelector('.wf-label:not([role]) .wf-label-text').textContent;
  });
}

// The centring rule on the viewport: half the desktop in, less half the frame, never beyond the edge.
function centred(frame, viewport) {
  return {
    left: Math.max(0, Math.trunc(viewport.width / 2) - Math.trunc(frame.width / 2)),
    top: Math.max(0, Math.trunc(viewport.height / 2) - Math.trunc(frame.height / 2)),
  };
}

describe('start-up', () => {
  test('shows the main window alone, centred, with its client area and the focus on the day picker', async () => {
    const page = await openProgram();
    const main = await windowNamed(page, MAIN);
    const result = await windowNamed(page, RESULT);
    assert.equal(main.visible, true);
    assert.equal(result.visible, false);
    assert.deepEqual(main.client, {width: 700, height: 520});
    assert.equal(main.icon, true);
    // Heights that follow from the fonts: the pickers' from Tahoma 24 px, the prompt's from its text.
    const heights = await page.$$eval('.wf-combobox, .wf-label', controls => controls.map(c => c.offsetHeight));
    assert.deepEqual(heights.slice(0, 5), [37, 37, 33, 37, 60]);
    const expected = centred(main.frame, VIEWPORT);
    assert.deepEqual({left: main.frame.left, top: main.frame.top}, expected);
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'День рождения');
    for (const [selector, text] of [[DAY, 'Дата'], [MONTH, 'Месяц'], [YEAR, 'Год']]) {
      assert.equal((await field(page, selector)).text, text);
    }
    assert.equal(await page.title(), MAIN);
    // Nothing but the page's own files (the icons are data: URLs made on the page).
    assert.deepEqual(page.requests.filter(r => !r.startsWith(site.url) && !r.startsWith('data:image/x-icon;')), []);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('Tab moves day, month, button, year and round again', async () => {
    const page = await openProgram();
    const order = [];
    for (let i = 0; i < 5; ++i) {
      await page.keyboard.press('Tab');
      order.push(await page.evaluate(() => document.activeElement.getAttribute('aria-label') ||
        document.activeElement.textContent));
    }
    assert.deepEqual(order, ['Месяц рождения', 'Узнайте ваше магическое число!', 'Год рождения', 'День рождения',
      'Месяц рождения']);
    await page.close();
  });
});

describe('the error report', () => {
  test('the button with no year gives the stop box, captioned with the title, and no result', async () => {
    const page = await openProgram();
    await page.click(BUTTON);
    const box = await messageBox(page);
    // The title from the module's file name magicnumber.js: up to its first dot.
    assert.deepEqual(box, {
      caption: 'magicnumber', text: "'''' is not a valid integer value.", stopIcon: true, buttons: ['OK'],
      focused: 'OK',
    });
    // The box keeps the windows from the mouse until OK.
    await page.click(YEAR).catch(() => {});
    assert.notEqual(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'Год рождения');
    await page.keyboard.press('Enter');
    assert.equal(await messageBox(page), null);
    assert.equal((await windowNamed(page, RESULT)).visible, false);
    await page.close();
  });

  test('a click on the box\'s text or caption leaves Enter and Escape answering it', async () => {
    const page = await openProgram();
    for (const [part, key] of [['.wf-msgbox-text', 'Enter'], ['.wf-msgbox .wf-caption', 'Escape'],
      ['.wf-msgbox-body', 'Enter']]) {
      await page.click(BUTTON);
      await page.click(part);
      await page.keyboard.press(key);
      assert.equal(await messageBox(page), null, `${key} after a click on ${part}`);
    }
    await page.close();
  });

  test('Space, Return and the keypad\'s Enter on the focused button press it once', async () => {
    const page = await openProgram();
    const focusButton = async () => {
      await page.click(YEAR);
      await page.keyboard.down('Shift');
      await page.keyboard.press('Tab');
      await page.keyboard.up('Shift');
      assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Узнайте ваше магическое число!');
    };
    // With no year each press gives one error box.
    for (const key of ['Space', 'Enter', 'NumpadEnter']) {
      await focusButton();
      await page.keyboard.press(key);
      assert.equal(await page.$$eval('[role="alertdialog"]', boxes => boxes.length), 1, key);
      assert.equal((await messageBox(page)).text, "'''' is not a valid integer value.");
      await page.keyboard.press('Enter');
      // A second press would show its box once the first is gone.
      await page.evaluate(() => new Promise(resolve => requestAnimationFrame(() => setTimeout(resolve, 100))));
      assert.equal(await messageBox(page), null, key);
    }
    // With a date, the result.
    await typeInto(page, DAY, '1');
    await typeInto(page, MONTH, 'я');
    await typeInto(page, YEAR, '1900');
    for (const key of ['Space', 'Enter', 'NumpadEnter']) {
      await focusButton();
      await page.keyboard.press(key);
      assert.equal((await windowNamed(page, RESULT)).visible, true, key);
      assert.ok((await resultTextOf(page)).startsWith(`${LEAD_IN}${magicNumber(1, 1, 1900)}.`));
      await page.click(RESULT_X);
      assert.equal((await windowNamed(page, RESULT)).visible, false);
    }
    assert.equal(await messageBox(page), null);
    await page.close();
  });

  test('Enter in a picker does not press the button', async () => {
    const page = await openProgram();
    for (const selector of [DAY, MONTH, YEAR]) {
      await page.focus(selector);
      await page.keyboard.press('Enter');
    }
    assert.equal(await messageBox(page), null);
    await page.close();
  });
});

describe('the pickers', () => {
  const cases = [
    {name: 'Cyrillic letter completes to the first month', selector: MONTH, keys: 'м', text: 'Март', start: 1},
    {name: 'two letters go on to the next month', selector: MONTH, keys: 'май', text: 'Май', start: 3},
    {name: 'upper-case letter, lower-case items', selector: MONTH, keys: 'Н', text: 'Ноябрь', start: 1},
    {name: 'digit completes a day', selector: DAY, keys: '3', text: '3', start: 1},
    {name: 'two digits of a day', selector: DAY, keys: '31', text: '31', start: 2},
    {name: 'year from its first digits', selector: YEAR, keys: '199', text: '1990', start: 3},
    {name: 'no item: typed as it is', selector: YEAR, keys: '3', text: '3', start: 1},
  ];
  for (const c of cases) {
    test(`type-ahead: ${c.name}`, async () => {
      const page = await openProgram();
      await typeInto(page, c.selector, c.keys);
      // The completed rest is highlighted.
      assert.deepEqual(await field(page, c.selector), {text: c.text, start: c.start, end: c.text.length});
      await page.close();
    });
  }

  test('text an input method commits completes like typed keys', {skipIn: chromiumOnly(`an input method's composition, which only ${CDP} emulates`)}, async () => {
    const page = await openProgram();
    await page.click(MONTH);
    await page.$eval(MONTH, e => e.select());
    const cdp = await page.createCDPSession();
    await cdp.send('Input.imeSetComposition', {text: 'с', selectionStart: 1, selectionEnd: 1});
    await cdp.send('Input.insertText', {text: 'с'});
    assert.deepEqual(await field(page, MONTH), {text: 'Сентябрь', start: 1, end: 8});
    // With no item to complete to, the text stays as committed.
    await page.$eval(MONTH, e => e.select());
    await cdp.send('Input.imeSetComposition', {text: 'ы', selectionStart: 1, selectionEnd: 1});
    await cdp.send('Input.insertText', {text: 'ы'});
    assert.deepEqual(await field(page, MONTH), {text: 'ы', start: 1, end: 1});
    await page.close();
  });

  test('the list opens below the field with its rows, and keys and the mouse choose from it', async () => {
    const page = await openProgram();
    const rows = [[DAY, 10], [MONTH, 10], [YEAR, 8]];
    for (const [selector, count] of rows) {
      await page.focus(selector);
      await page.keyboard.down('Alt');
      await page.keyboard.press('ArrowDown');
      await page.keyboard.up('Alt');
      const list = await page.$eval(selector, input => {
        const l = document.getElementById(input.getAttribute('aria-controls'));
        const f = input.parentElement.getBoundingClientRect();
        const r = l.getBoundingClientRect();
        const row = l.querySelector('[role="option"]').getBoundingClientRect();
        return {open: !l.hidden, expanded: input.getAttribute('aria-expanded'), below: Math.round(r.top - f.bottom),
          rows: Math.round((l.clientHeight) / row.height)};
      });
      assert.deepEqual(list, {open: true, expanded: 'true', below: 0, rows: count}, selector);
      await page.keyboard.press('Escape');
    }
    // The mouse: open by the arrow, click a row.
    const arrow = await page.$(`${MONTH} + .wf-combobox-arrow`);
    await arrow.click();
    const row = await page.$('xpath///div[@role="option" and text()="Август"]');
    await row.click();
    assert.equal((await field(page, MONTH)).text, 'Август');
    assert.equal(await page.$eval(MONTH, i => i.getAttribute('aria-expanded')), 'false');
    // The arrow keys step through the items of a closed list.
    await page.keyboard.press('ArrowDown');
    assert.equal((await field(page, MONTH)).text, 'Сентябрь');
    // A click on the picture closes an open list; the focus stays in the field.
    await page.keyboard.press('F4');
    const main = await windowNamed(page, MAIN);
    await page.mouse.click(main.frame.left + 40, main.frame.top + 400);
    assert.equal(await page.$eval(MONTH, i => i.getAttribute('aria-expanded')), 'false');
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'Месяц рождения');
    await page.close();
  });
});

describe('results', () => {
  // Each date entered another way: the mouse on the lists, typing, the arrow keys.
  const dates = [
    {name: 'first of everything by the mouse', day: 1, month: 1, year: 1900, by: 'mouse'},
    {name: 'last of the year typed', day: 31, month: 12, year: 1999, by: 'typing'},
    {name: 'two reductions', day: 19, month: 11, year: 1987, by: 'typing'},
    {name: 'day 29 counts 11', day: 29, month: 9, year: 1999, by: 'typing'},
    {name: 'only a year', day: 0, month: 0, year: 2000, by: 'typing'},
    {name: 'year by the arrow keys', day: 0, month: 0, year: 1903, by: 'keys'},
  ];

  async function choose(page, selector, text, by) {
    if (by === 'mouse') {
      await page.click(`${selector} + .wf-combobox-arrow`);
      const row = await page.$(`xpath///div[@role="option" and text()="${text}"]`);
      await row.evaluate(r => r.scrollIntoView({block: 'nearest'}));
      await row.click();
    } else if (by === 'keys') {
      await page.focus(selector);
      for (let i = 0; i <= MONTHS.length && (await field(page, selector)).text !== text; ++i) {
        await page.keyboard.press('ArrowDown');
      }
    } else {
      await typeInto(page, selector, text);
    }
    assert.equal((await field(page, selector)).text, text);
  }

  for (const d of dates) {
    test(`${d.name}: ${d.day || '-'}.${d.month || '-'}.${d.year}`, async () => {
      const page = await openProgram();
      if (d.day) await choose(page, DAY, String(d.day), d.by);
      if (d.month) await choose(page, MONTH, MONTHS[d.month - 1], d.by);
      await choose(page, YEAR, String(d.year), d.by);
      await page.click(BUTTON);
      const n = magicNumber(d.day, d.month, d.year);
      const text = await resultTextOf(page);
      assert.ok(text.startsWith(`${LEAD_IN}${n}. `), text);
      assert.equal(text.length, LEAD_IN.length + 1 + TEXT_LENGTHS[n - 1]);
      assert.equal((await windowNamed(page, RESULT)).visible, true);
      await page.close();
    });
  }

  test('Backspace over a completion leaves a field that names no item', async () => {
    const page = await openProgram();
    await typeInto(page, MONTH, 'м');
    assert.equal((await field(page, MONTH)).text, 'Март');
    await page.keyboard.press('Backspace');
    assert.equal((await field(page, MONTH)).text, 'М');
    await typeInto(page, YEAR, '2000');
    await page.click(BUTTON);
    // March would give another number.
    assert.notEqual(magicNumber(0, 3, 2000), magicNumber(0, 0, 2000));
    assert.ok((await resultTextOf(page)).startsWith(`${LEAD_IN}${magicNumber(0, 0, 2000)}.`));
    await page.close();
  });

  test('a year pasted over the field, alone or as a line copied with its line break, names the year', {skipIn: chromiumOnly(CLIPBOARD)}, async () => {
    const page = await openProgram();
    await page.browserContext().overridePermissions(site.url.replace(/\/$/, ''), ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    for (const clip of ['2000', '2000\n']) {
      await page.click(YEAR);
      await page.evaluate(text => navigator.clipboard.writeText(text), clip);
      await page.$eval(YEAR, e => e.select());
      await page.keyboard.down('Control');
      await page.keyboard.press('KeyV');
      await page.keyboard.up('Control');
      assert.equal((await field(page, YEAR)).text, '2000', JSON.stringify(clip));
      await page.click(BUTTON);
      assert.equal(await messageBox(page), null, JSON.stringify(clip));
      assert.ok((await resultTextOf(page)).startsWith(`${LEAD_IN}${magicNumber(0, 0, 2000)}.`));
      await page.click(RESULT_X);
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  // A field holds 255 characters at most: a paste is cut to what fits, and a key beyond types nothing.
  test('a long paste is cut to the field\'s 255 characters, and a key beyond them types nothing', {skipIn: chromiumOnly(CLIPBOARD)}, async () => {
    const page = await openProgram();
    await page.browserContext().overridePermissions(site.url.replace(/\/$/, ''), ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    const digits = count => Array.from({length: count}, (_, i) => String((i + 1) % 10)).join('');
    const paste = async text => {
      await page.evaluate(t => navigator.clipboard.writeText(t), text);
      await page.keyboard.down('Control');
      await page.keyboard.press('KeyV');
      await page.keyboard.up('Control');
    };
    await page.click(YEAR);
    await page.$eval(YEAR, e => e.select());
    await paste(digits(100000));
    assert.deepEqual(await field(page, YEAR), {text: digits(255), start: 255, end: 255});
    await page.keyboard.type('7');
    assert.deepEqual(await field(page, YEAR), {text: digits(255), start: 255, end: 255});
    // Before three characters, a paste takes the 252 left.
    await page.$eval(YEAR, e => e.select());
    await page.keyboard.type('xyz');
    await page.keyboard.press('Home');
    await paste(digits(300));
    assert.deepEqual(await field(page, YEAR), {text: `${digits(252)}xyz`, start: 252, end: 252});
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('a field that names no item counts as none', async () => {
    const page = await openProgram();
    await typeInto(page, YEAR, '2000');
    await page.keyboard.press('End');
    await page.keyboard.type('1');
    assert.equal((await field(page, YEAR)).text, '20001');
    await page.click(BUTTON);
    assert.equal((await messageBox(page)).text, "'''' is not a valid integer value.");
    await page.keyboard.press('Enter');
    // Backspace back to an item's text selects it again.
    await page.click(YEAR);
    await page.keyboard.press('End');
    await page.keyboard.press('Backspace');
    await page.click(BUTTON);
    assert.equal(await messageBox(page), null);
    assert.ok((await resultTextOf(page)).startsWith(`${LEAD_IN}${magicNumber(0, 0, 2000)}.`));
    await page.close();
  });
});

// The client area of the window as the page draws it, pixel for pixel. Cut from the viewport: an element's
// own screenshot now and then came from a place beside it.
async function grab(page, caption) {
  const client = await page.$(`${frameOf(caption)}/div[@class="wf-client"]`);
  const clip = await client.boundingBox();
  return decodePng(Buffer.from(await page.screenshot({type: 'png', clip, captureBeyondViewport: false})));
}

describe('drawing', () => {
  const same = (a, b) => a[0] === b[0] && a[1] === b[1] && a[2] === b[2];
  const RED = [255, 0, 0];
  const inside = (r, x, y) => x >= r.left && x < r.left + r.width && y >= r.top && y < r.top + r.height;

  test('the prompt and the red X lie straight on the unscaled picture', {skipIn: {webkit: 'WebKit lays out 27-px text with advances rounded to whole pixels: the prompt is 395 px wide, not 386, and its label with it'}}, async () => {
    const page = await openProgram();
    const image = await grab(page, MAIN);
    assert.deepEqual([image.width, image.height], [700, 520]);
    assert.deepEqual(image.at(2, 2), [0, 0, 0], 'the black field from the top-left corner');
    assert.deepEqual(image.at(690, 515), [0, 0, 0]);
    assert.ok(image.at(345, 345)[2] > 0x80, 'the cyan glow of the emblem');
    // Pure red only in the X's label, the scroll-bar grey of the prompt only in its own.
    const x = {left: 648, top: 440, width: 31, height: 60};
    const prompt = {left: 169, top: 16, width: 384, height: 40};
    let red = 0;
    let grey = 0;
    for (let py = 0; py < image.height; ++py) {
      for (let px = 0; px < image.width; ++px) {
        const c = image.at(px, py);
        if (same(c, RED)) {
          ++red;
          assert.ok(inside(x, px, py), `red at ${px},${py}`);
        }
        if (same(c, [200, 200, 200]) && !inside({left: 100, top: 70, width: 530, height: 100}, px, py)) {
          ++grey;
          assert.ok(inside(prompt, px, py), `grey at ${px},${py}`);
        }
        // No background of their own: the black picture and shades of their text's colour only.
        if (inside(prompt, px, py)) assert.ok(c[0] === c[1] && c[1] === c[2] && c[0] <= 200, `prompt ${c} at ${px},${py}`);
        if (inside(x, px, py)) assert.ok(c[1] === 0 && c[2] === 0, `X ${c} at ${px},${py}`);
      }
    }
    assert.ok(red > 50, `${red} red pixels`);
    assert.ok(grey > 50, `${grey} grey pixels`);
    await page.close();
  });

  test('the window is shown first, with its controls; its picture is drawn in a later frame', {skipIn: SCRIPT_FIRST}, async () => {
    const page = await site.browser.newPage();
    await page.setViewport(VIEWPORT);
    // What the program's window holds at the moment it is first shown (not the page's markup of it before),
    // and how many frames later the picture is there.
    await page.evaluateOnNewDocument(() => {
      window.shown = new Promise(resolve => {
        new MutationObserver((records, observer) => {
          const frame = document.querySelector('.wf-desktop:not(.wf-snapshot) > .wf-window:not([hidden])');
          if (!frame) return;
          observer.disconnect();
          const canvas = frame.querySelector('.wf-image canvas');
          const seen = {fields: frame.querySelectorAll('[role="combobox"]').length, picture: canvas.width, frames: 0};
          const count = () => {
            if (canvas.width > 0) resolve(seen);
            else requestAnimationFrame(() => { ++seen.frames; count(); });
          };
          count();
        }).observe(document, {subtree: true, childList: true, attributes: true});
      });
    });
    await page.goto(site.url);
    const seen = await page.evaluate(() => window.shown);
    assert.deepEqual({fields: seen.fields, picture: seen.picture}, {fields: 3, picture: 0});
    assert.ok(seen.frames >= 1, `the picture ${seen.frames} frames after the window`);
    assert.deepEqual(await page.$eval('.wf-image canvas', c => [c.width, c.height]), [701, 521]);
    await page.close();
  });

  // Not the window's default button (a submit button the form's Enter would press, which browsers and style
  // sheets may draw with a heavier frame): pixel for pixel the page's plain button of the same place, font
  // and caption, put in its stead.
  test('the button is drawn as a plain button, not a default one', {skipIn: {webkit: 'WebKit draws the same caption in a button made later some pixels apart (320 of 19065, from its first letter): not yet understood'}}, async () => {
    const page = await openProgram();
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'День рождения');
    const box = await page.$eval(BUTTON, b => {
      const r = b.getBoundingClientRect();
      const c = b.closest('.wf-client').getBoundingClientRect();
      return {left: r.left - c.left, top: r.top - c.top, width: r.width, height: r.height};
    });
    assert.deepEqual(box, {left: 120, top: 128, width: 465, height: 41});
    const shown = await grab(page, MAIN);
    await page.$eval(BUTTON, b => {
      const plain = document.createElement('button');
      plain.type = 'button';
      plain.className = 'wf-button wf-control';
      plain.style.cssText = b.style.cssText;
      plain.textContent = b.textContent;
      b.hidden = true;
      b.after(plain);
    });
    const plain = await grab(page, MAIN);
    let differing = 0;
    let first = null;
    let drawn = 0;
    for (let py = box.top; py < box.top + box.height; ++py) {
      for (let px = box.left; px < box.left + box.width; ++px) {
        if (!same(plain.at(px, py), [0, 0, 0])) ++drawn;
        if (same(shown.at(px, py), plain.at(px, py))) continue;
        if (differing++ === 0) first = [px, py];
      }
    }
    assert.ok(drawn > box.width * box.height / 2, 'the plain button stands over the picture\'s black');
    assert.equal(differing, 0, `of ${box.width * box.height} pixels; the first at ${first}`);
    await page.close();
  });

  test('the longest message wraps inside its label on the teal window, nothing of it below', async () => {
    const page = await openProgram();
    await typeInto(page, DAY, '31');
    await typeInto(page, MONTH, 'д');
    await typeInto(page, YEAR, '1999');
    await page.click(BUTTON);
    assert.ok((await resultTextOf(page)).startsWith(`${LEAD_IN}8.`));
    const image = await grab(page, RESULT);
    assert.deepEqual([image.width, image.height], [521, 395]);
    const label = {left: 24, top: 24, width: 473, height: 298};
    const x = {left: 466, top: 328, width: 31, height: 60};
    const teal = [0, 128, 128];
    let lines = 0;
    let inText = false;
    for (let py = 0; py < image.height; ++py) {
      let text = false;
      for (let px = 0; px < image.width; ++px) {
        const c = image.at(px, py);
        if (same(c, teal) || inside(x, px, py)) continue;
        assert.ok(inside(label, px, py), `text at ${px},${py}`);
        text = true;
      }
      if (text && !inText) ++lines;
      inText = text;
    }
    // 276 characters in 473 pixels at 27 px: several lines, cut at the label's foot.
    assert.ok(lines >= 6, `${lines} lines`);
    await page.close();
  });
});

describe('the title bar', () => {
  // Each control's place in the client area, and the picture's size and place.
  function layout(page, caption) {
    return page.evaluate(c => {
      const frame = [...document.querySelectorAll('.wf-window')].find(f => f.querySelector('.wf-caption').textContent === c);
      const client = frame.querySelector('.wf-client').getBoundingClientRect();
      return [...frame.querySelectorAll('.wf-control, canvas')].map(e => {
        const r = e.getBoundingClientRect();
        return [e.className || e.tagName, r.left - client.left, r.top - client.top, r.width, r.height];
      });
    }, caption);
  }

  test('maximised, the picture stays unscaled in the corner and the controls in their places', async () => {
    const page = await openProgram();
    const before = await windowNamed(page, MAIN);
    const placed = await layout(page, MAIN);
    await page.click(`${frameOf(MAIN)}//button[contains(@class, "wf-maximise")]`);
    const maximised = await windowNamed(page, MAIN);
    assert.deepEqual({left: maximised.frame.left, top: maximised.frame.top}, {left: -1, top: -1});
    assert.deepEqual(maximised.client, {width: VIEWPORT.width, height: VIEWPORT.height - 30});
    const after = await layout(page, MAIN);
    // The picture's control follows the client area; the picture itself and the rest do not move.
    assert.deepEqual(after.filter(c => !c[0].startsWith('wf-image')), placed.filter(c => !c[0].startsWith('wf-image')));
    assert.deepEqual(after.find(c => c[0] === 'CANVAS'), ['CANVAS', 0, 0, 701, 521]);
    await page.click(`${frameOf(MAIN)}//button[contains(@class, "wf-maximise")]`);
    assert.deepEqual(await windowNamed(page, MAIN), before);
    await page.close();
  });

  test('minimised, the window keeps only its title bar; the button brings it back', async () => {
    const page = await openProgram();
    const before = await windowNamed(page, MAIN);
    await page.click(`${frameOf(MAIN)}//button[contains(@class, "wf-minimise")]`);
    const minimised = await windowNamed(page, MAIN);
    assert.equal(minimised.frame.height, 32);
    await page.click(`${frameOf(MAIN)}//button[contains(@class, "wf-minimise")]`);
    assert.deepEqual(await windowNamed(page, MAIN), before);
    await page.close();
  });
});

describe('the result window', () => {
  async function drag(page, caption, dx, dy) {
    const bar = await page.$(`${frameOf(caption)}//div[@class="wf-titlebar"]`);
    const box = await bar.boundingBox();
    const x = box.x + 60;
    const y = box.y + box.height / 2;
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.mouse.move(x + dx / 2, y + dy / 2, {steps: 3});
    await page.mouse.move(x + dx, y + dy, {steps: 3});
    await page.mouse.up();
  }

  test('centred first, in front of the main window, hidden and shown again where it was dragged', async () => {
    // Room for the result window beside the button and the pickers once dragged.
    const viewport = {width: 1400, height: 900};
    const page = await openProgram(viewport);
    await typeInto(page, YEAR, '2000');
    await page.click(BUTTON);
    let result = await windowNamed(page, RESULT);
    assert.deepEqual(result.client, {width: 521, height: 395});
    // No icon of its own: the application's.
    assert.equal(result.icon, true);
    assert.deepEqual({left: result.frame.left, top: result.frame.top}, centred(result.frame, viewport));
    await drag(page, RESULT, 420, 200);
    const moved = {left: result.frame.left + 420, top: result.frame.top + 200};
    result = await windowNamed(page, RESULT);
    assert.deepEqual({left: result.frame.left, top: result.frame.top}, moved);
    // A click on the main window leaves the result window in front of it.
    const main = await windowNamed(page, MAIN);
    await page.mouse.click(main.frame.left + 50, main.frame.top + 300);
    assert.ok((await windowNamed(page, RESULT)).z > (await windowNamed(page, MAIN)).z);

    // Its red "X" hides it; a new result shows it where it was, with the new text.
    await page.click(RESULT_X);
    assert.equal((await windowNamed(page, RESULT)).visible, false);
    await typeInto(page, YEAR, '1900');
    await page.click(BUTTON);
    result = await windowNamed(page, RESULT);
    assert.equal(result.visible, true);
    assert.deepEqual({left: result.frame.left, top: result.frame.top}, moved);
    assert.ok((await resultTextOf(page)).startsWith(`${LEAD_IN}${magicNumber(0, 0, 1900)}.`));

    // A second result while it is open replaces the text in place.
    await typeInto(page, YEAR, '2001');
    await page.click(BUTTON);
    assert.ok((await resultTextOf(page)).startsWith(`${LEAD_IN}${magicNumber(0, 0, 2001)}.`));
    assert.deepEqual((await windowNamed(page, RESULT)).frame, result.frame);

    // The title bar's close button hides it too; the program goes on.
    await page.click(`${frameOf(RESULT)}//button[contains(@class, "wf-close")]`);
    assert.equal((await windowNamed(page, RESULT)).visible, false);
    assert.equal((await windowNamed(page, MAIN)).visible, true);
    await page.click(BUTTON);
    assert.deepEqual((await windowNamed(page, RESULT)).frame, result.frame);
    // After all that the page has stored nothing but the site's own files, kept for use offline.
    const stored = await page.evaluate(async () => ({
      local: localStorage.length, session: sessionStorage.length, cookie: document.cookie,
      databases: (await indexedDB.databases()).length,
      cached: (await Promise.all((await caches.keys()).map(async name =>
        (await (await caches.open(name)).keys()).map(request => request.url)))).flat(),
    }));
    const notTheSites = stored.cached.filter(u => !u.startsWith(site.url) ||
      !fs.existsSync(path.join(program.SITE, u.slice(site.url.length))));
    assert.deepEqual({...stored, cached: notTheSites}, {local: 0, session: 0, cookie: '', databases: 0, cached: []});
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

describe('a window dragged off the page', () => {
  // The points of the title bar left on the page where a press would start a drag: not the title buttons.
  const grips = page => page.evaluate(caption => {
    const frame = [...document.querySelectorAll('.wf-window')].find(f => f.querySelector('.wf-caption').textContent === caption);
    const bar = frame.querySelector('.wf-titlebar').getBoundingClientRect();
    const y = bar.top + bar.height / 2;
    const points = [];
    for (let x = Math.max(0, Math.ceil(bar.left)); x < Math.min(innerWidth, bar.right); ++x) {
      const hit = document.elementFromPoint(x, y);
      if (hit && frame.contains(hit) && !hit.closest('.wf-titlebutton')) points.push({x, y});
    }
    return points;
  }, MAIN);

  // Past either edge of the page, as a captured pointer goes past the browser's window.
  for (const way of [{name: 'left', dx: -3000}, {name: 'right', dx: 3000}]) {
    test(`past the ${way.name} edge, it keeps a piece of its title bar to be dragged back by`, {skipIn: chromiumOnly('a pointer moved past the viewport, which WebDriver refuses')}, async () => {
      const page = await openProgram();
      const bar = await (await page.$(`${frameOf(MAIN)}//div[@class="wf-titlebar"]`)).boundingBox();
      await page.mouse.move(bar.x + 100, bar.y + bar.height / 2);
      await page.mouse.down();
      await page.mouse.move(bar.x + 100 + way.dx, bar.y + bar.height / 2, {steps: 5});
      await page.mouse.up();
      const points = await grips(page);
      assert.ok(points.length >= 20, `${points.length} px of the title bar left to take hold of`);
      const away = (await windowNamed(page, MAIN)).frame;
      const {x, y} = points[Math.floor(points.length / 2)];
      await page.mouse.move(x, y);
      await page.mouse.down();
      await page.mouse.move(x - way.dx / 10, y, {steps: 5});
      await page.mouse.up();
      assert.equal((await windowNamed(page, MAIN)).frame.left, away.left - way.dx / 10);
      assert.equal((await windowNamed(page, MAIN)).visible, true);
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }
});

describe('the end', () => {
  const ways = [
    {name: 'the red X with the result window open', close: page => page.click(MAIN_X)},
    {name: "the title bar's close button", close: page => page.click(`${frameOf(MAIN)}//button[contains(@class, "wf-close")]`)},
    {name: 'Alt+F4 in the main window', close: async page => {
      await page.focus(DAY);
      await page.keyboard.down('Alt');
      await page.keyboard.press('F4');
      await page.keyboard.up('Alt');
    }},
  ];
  for (const way of ways) {
    test(`${way.name} ends the program, and the page starts it again`, async () => {
      const page = await openProgram();
      await typeInto(page, YEAR, '2000');
      await page.click(BUTTON);
      await way.close(page);
      assert.deepEqual(await windows(page), []);
      const note = await page.$eval('[role="status"]', n => n.textContent);
      assert.match(note, /Программа завершена/);
      await page.click('.wf-restart');
      await page.waitForSelector('.wf-window:not([hidden])');
      const again = await windows(page);
      assert.deepEqual(again.map(w => [w.caption, w.visible]), [[MAIN, true], [RESULT, false]]);
      assert.equal((await field(page, YEAR)).text, 'Год');
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }
});

describe('accessibility', () => {
  // Every node of the page's accessibility tree as [role, name], depth first.
  function flatten(node, into = []) {
    if (!node) return into;
    into.push([node.role, node.name]);
    for (const child of node.children || []) flatten(child, into);
    return into;
  }

  // The names a screen reader announces, the same as the desktop builds give.
  const announced = [
    ['combobox', 'День рождения'],
    ['combobox', 'Месяц рождения'],
    ['combobox', 'Год рождения'],
    ['button', 'Узнайте ваше магическое число!'],
    ['button', 'Закрыть программу'],
    ['StaticText', 'Введите дату своего рождения'],
    ['dialog', MAIN],
  ];

  test('the controls carry their roles and Russian names', {skipIn: chromiumOnly(`the accessibility tree, which only ${CDP} gives`)}, async () => {
    const page = await openProgram();
    const nodes = flatten(await page.accessibility.snapshot());
    for (const expected of announced) assert.ok(nodes.some(n => n[0] === expected[0] && n[1] === expected[1]), expected.join(' '));
    await typeInto(page, YEAR, '2000');
    await page.click(BUTTON);
    const withResult = flatten(await page.accessibility.snapshot());
    for (const expected of [['dialog', RESULT], ['button', 'Скрыть результат']]) {
      assert.ok(withResult.some(n => n[0] === expected[0] && n[1] === expected[1]), expected.join(' '));
    }
    await page.close();
  });

  test('the open list is a listbox of options with the chosen one selected', async () => {
    const page = await openProgram();
    await typeInto(page, MONTH, 'ма');
    await page.keyboard.press('F4');
    const list = await page.$eval(MONTH, input => {
      const l = document.getElementById(input.getAttribute('aria-controls'));
      const active = document.getElementById(input.getAttribute('aria-activedescendant'));
      return {role: l.getAttribute('role'), name: l.getAttribute('aria-label'), active: active?.textContent,
        selected: [...l.querySelectorAll('[aria-selected="true"]')].map(o => o.textContent)};
    });
    assert.deepEqual(list, {role: 'listbox', name: 'Месяц рождения', active: 'Март', selected: ['Март']});
    await page.close();
  });

  test('the error box is an alert dialog named by its caption and described by its text', {skipIn: chromiumOnly(`the accessibility tree, which only ${CDP} gives`)}, async () => {
    const page = await openProgram();
    await page.click(BUTTON);
    const box = await page.accessibility.snapshot({root: await page.$('[role="alertdialog"]'), interestingOnly: false});
    assert.deepEqual({role: box.role, name: box.name, description: box.description, modal: box.modal},
      {role: 'alertdialog', name: 'magicnumber', description: "'''' is not a valid integer value.", modal: true});
    await page.close();
  });
});

describe('scaling', () => {
  // Positions are pixels at 96 dpi: a denser screen changes nothing of them (narrower screens have a layout
  // of their own: phone.test.js).
  const screens = [
    {name: 'desktop', viewport: {width: 1024, height: 700, deviceScaleFactor: 1}, scale: 1},
    {name: 'dense desktop', viewport: {width: 1024, height: 700, deviceScaleFactor: 2}, scale: 1,
      skipIn: {webkit: 'a device scale, which WebKit\'s WebDriver does not emulate'}},
    // Wide enough, too low: the page scrolls up and down, never sideways.
    {name: 'phone on its side', viewport: {width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true},
      scale: 1, skipIn: chromiumOnly(PHONE)},
  ];
  for (const screen of screens) {
    test(`${screen.name}: the windows fit the width and work`, {skipIn: screen.skipIn}, async () => {
      const page = await openProgram(screen.viewport);
      const main = await windowNamed(page, MAIN);
      assert.ok(Math.abs(main.frame.width - 702 * screen.scale) < 1, `${main.frame.width}`);
      assert.ok(Math.abs(main.client.height - 520 * screen.scale) < 1, `${main.client.height}`);
      const width = screen.viewport.width;
      assert.ok(main.frame.left >= 0 && main.frame.left + main.frame.width <= width + 0.5);
      assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= document.documentElement.clientWidth));
      // Whatever is below the viewport's edge the user can scroll to.
      const reach = await page.evaluate(() => document.scrollingElement.scrollHeight);
      assert.ok(reach >= main.frame.top + main.frame.height - 0.5, `${reach}`);
      // The mouse (a touch on the phone) still reaches the lists and the button.
      await page.click(`${YEAR} + .wf-combobox-arrow`);
      const row = await page.$('xpath///div[@role="option" and text()="1900"]');
      await row.click();
      await page.click(BUTTON);
      const result = await windowNamed(page, RESULT);
      assert.equal(result.visible, true);
      assert.ok(result.frame.left >= 0 && result.frame.left + result.frame.width <= width + 0.5);
      assert.ok((await resultTextOf(page)).startsWith(`${LEAD_IN}${magicNumber(0, 0, 1900)}.`));
      await page.click(RESULT_X);
      assert.equal((await windowNamed(page, RESULT)).visible, false);
      await page.click(MAIN_X);
      assert.match(await page.$eval('[role="status"]', n => n.textContent), /Программа завершена/);
      await page.close();
    });
  }

  test('a viewport that narrows moves the windows in', {skipIn: {webkit: 'a viewport of 390 px: MiniBrowser\'s window is 447 px at the narrowest'}}, async () => {
    const page = await openProgram({width: 1200, height: 800});
    await page.setViewport({width: 390, height: 844});
    await page.waitForFunction(() => document.querySelector('.wf-window').getBoundingClientRect().left === 0);
    const main = await windowNamed(page, MAIN);
    assert.ok(main.frame.left + main.frame.width <= 390.5);
    await page.close();
  });
});

// The picture is a file of the site: the test build's cut-short picture, the site's file cut short, or
// the file not there (fetched as nothing) end in the decoder's message, as a damaged embedded one did.
describe('a damaged picture', () => {
  const PICTURE = path.join(program.SITE, 'background.jpg');
  const cases = [
    {name: 'the test build whose picture is cut short', site: () => DAMAGED_SITE, says: 'JPEG data is cut short.'},
    {name: "the site's picture file cut short", change: folder => fs.writeFileSync(path.join(folder, 'background.jpg'),
      fs.readFileSync(PICTURE).subarray(0, 6000)), says: 'JPEG data is cut short.'},
    {name: "the site's picture file missing", change: folder => fs.rmSync(path.join(folder, 'background.jpg')),
      says: 'Not a JPEG image: the data is empty.'},
  ];
  for (const {name, site: given, change, says} of cases) {
    test(`${name}: start-up reports the decoder's message, shows no window and ends`,
      {skip: given && !DAMAGED_SITE && 'no DAMAGED_SITE'}, async () => {
        let folder = given && given();
        if (change) {
          folder = fs.mkdtempSync(path.join(os.tmpdir(), 'picture-'));
          fs.cpSync(program.SITE, folder, {recursive: true});
          change(folder);
        }
        const damaged = await serve(folder);
        const page = await site.browser.newPage();
        const errors = [];
        page.on('pageerror', e => errors.push(e.message));
        await page.goto(`http://127.0.0.1:${damaged.address().port}/`);
        await page.waitForSelector('[role="alertdialog"]');
        assert.deepEqual(await messageBox(page), {
          caption: 'magicnumber', text: says, stopIcon: true, buttons: ['OK'], focused: 'OK',
        });
        assert.deepEqual((await windows(page)).filter(w => w.visible), []);
        await page.keyboard.press('Enter');
        assert.match(await page.$eval('[role="status"]', n => n.textContent), /Программа завершена/);
        assert.deepEqual(errors, []);
        await page.close();
        damaged.close();
        if (change) fs.rmSync(folder, {recursive: true, force: true});
      });
  }
});
