// The web build on narrow screens, in headless Chromium: two phones with touch, and a desktop browser
// zoomed to 400 %. Sizes are read from the rendered page; what the desktop window shows is the yardstick.
'use strict';

const assert = require('node:assert/strict');
const {before, describe} = require('node:test');
const {PHONE, chromiumOnly, skipIn, skipped, test} = require('./session');

skipIn(chromiumOnly(PHONE));
const {decodePng} = require('./png');
const {MAIN, RESULT, LEAD_IN, magicNumber, siteForTests, openProgram, frameOf, DAY, MONTH, YEAR, BUTTON, MAIN_X,
  RESULT_X, ERROR_BOX} = require('./program');

const DESKTOP = {width: 1024, height: 700};
const NARROW = [
  {name: 'phone 390x844', viewport: {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true}},
  {name: 'phone 320x568', viewport: {width: 320, height: 568, deviceScaleFactor: 2, isMobile: true, hasTouch: true}},
  // A 1280 x 800 screen at 400 %: 320 x 200 CSS pixels, four screen pixels to each; mouse and keys.
  {name: 'desktop browser at 400 %', viewport: {width: 320, height: 200, deviceScaleFactor: 4}},
];
const TOUCH_TARGET = 44;
const SMALLEST_TEXT = 16;

const site = siteForTests();
const open = viewport => openProgram(site.browser, site.url, viewport);
// The page's width: the viewport's, less the scroll bar a desktop browser shows beside a column taller than it.
const pageWidth = page => page.evaluate(() => document.documentElement.clientWidth);

// A tap on a touch screen, a click elsewhere; either scrolls the element into view first.
async function press(page, target) {
  const handle = typeof target === 'string' ? await page.$(target) : target;
  assert.ok(handle, `${target} on the page`);
  if (page.viewport().hasTouch) await handle.tap();
  else await handle.click();
}

async function pick(page, field, text) {
  await press(page, `${field} + .wf-combobox-arrow`);
  const row = await page.$(`xpath///div[@role="option" and text()="${text}"]`);
  await row.evaluate(r => r.scrollIntoView({block: 'nearest'}));
  await press(page, row);
  assert.equal(await page.$eval(field, e => e.value), text);
}

// Replaces a field's text by typing, as a phone's keyboard or a real one would.
async function typeInto(page, field, keys) {
  await press(page, field);
  await page.$eval(field, e => e.select());
  await page.keyboard.type(keys);
}

// What the page shows, in the state it is in, of each [name, window caption or null, selector]: the first
// rendered match's font size and box.
function shown(page, items) {
  return page.evaluate(list => {
    const within = caption => (caption === null ? document : [...document.querySelectorAll('.wf-window')].find(
      f => f.querySelector('.wf-caption')?.textContent === caption));
    const seen = {};
    for (const [name, caption, selector] of list) {
      const e = [...within(caption).querySelectorAll(selector)].find(x => x.getClientRects().length > 0);
      if (!e) continue;
      const r = e.getBoundingClientRect();
      seen[name] = {font: parseFloat(getComputedStyle(e).fontSize), left: r.left, top: r.top, right: r.right,
        bottom: r.bottom, width: r.width, height: r.height};
    }
    return seen;
  }, items);
}

// Whatever of the page lies beyond the viewport's sides, and how far the page scrolls sideways.
function sideways(page) {
  return page.evaluate(() => {
    const width = document.documentElement.clientWidth;
    const beyond = [];
    for (const e of document.body.querySelectorAll('*')) {
      if (e.closest('.wf-measure') || !e.getClientRects().length) continue;
      const r = e.getBoundingClientRect();
      if (r.left < -0.5 || r.right > width + 0.5) beyond.push(`${e.className || e.tagName} ${r.left}..${r.right}`);
    }
    const y = window.scrollY;
    window.scrollTo(10000, y);
    const scrolled = window.scrollX;
    window.scrollTo(0, y);
    return {beyond, scrolled};
  });
}

// The texts and targets of the four states, each read in its state: [name, window, selector, what it is].
const STATES = {
  start: [
    ['caption', MAIN, '.wf-caption', 'text'],
    ['close button', MAIN, '.wf-close', 'target'],
    ['prompt', MAIN, '.wf-label:not([role])', 'text'],
    ['day', null, DAY, 'text'], ['month', null, MONTH, 'text'], ['year', null, YEAR, 'text'],
    ['day picker', null, `.wf-combobox:has(${DAY})`, 'target'],
    ['month picker', null, `.wf-combobox:has(${MONTH})`, 'target'],
    ['year picker', null, `.wf-combobox:has(${YEAR})`, 'target'],
    ['month arrow', null, `${MONTH} + .wf-combobox-arrow`, 'target'],
    ['button', null, BUTTON, 'text and target'],
    ['red X', null, MAIN_X, 'text and target'],
  ],
  list: [['list row', null, '[role="option"]', 'text and target']],
  error: [
    ['error caption', null, `${ERROR_BOX} .wf-caption`, 'text'],
    ['error text', null, `${ERROR_BOX} .wf-msgbox-text`, 'text'],
    ['OK', null, `${ERROR_BOX} .wf-msgbox-ok`, 'text and target'],
    ['error close button', null, `${ERROR_BOX} .wf-close`, 'target'],
  ],
  result: [
    ['result caption', RESULT, '.wf-caption', 'text'],
    ['result close button', RESULT, '.wf-close', 'target'],
    ['result text', RESULT, '.wf-label:not([role])', 'text'],
    ['result X', null, RESULT_X, 'text and target'],
  ],
};

// Goes through the four states on a fresh page and reads each; `each(state, page)` runs in every state.
async function tour(viewport, each = async () => {}) {
  const page = await open(viewport);
  const seen = {};
  const read = async state => {
    Object.assign(seen, await shown(page, STATES[state].map(([name, caption, selector]) => [name, caption, selector])));
    await each(state, page);
  };
  await read('start');
  await press(page, `${MONTH} + .wf-combobox-arrow`);
  await read('list');
  await press(page, `${MONTH} + .wf-combobox-arrow`);
  await press(page, BUTTON);
  await page.waitForSelector(ERROR_BOX);
  await read('error');
  await press(page, `${ERROR_BOX} .wf-msgbox-ok`);
  await typeInto(page, YEAR, '2000');
  await press(page, BUTTON);
  await read('result');
  assert.deepEqual(page.errors, []);
  await page.close();
  return seen;
}

describe('narrow screens', () => {
  let desktop;
  before(async () => {
    if (!skipped()) desktop = await tour(DESKTOP);
  });

  for (const {name, viewport} of NARROW) {
    test(`${name}: every text as large as on the desktop and 16 px at least, every target 44 x 44, nothing sideways`,
      async () => {
        const beyond = {};
        const seen = await tour(viewport, async (state, page) => {
          beyond[state] = await sideways(page);
          // Whatever title-bar button is kept is a target too.
          const buttons = await page.$$eval('.wf-titlebutton', all => all.filter(b => b.getClientRects().length)
            .map(b => [b.className, b.getBoundingClientRect().width, b.getBoundingClientRect().height]));
          for (const [kind, w, h] of buttons) {
            assert.ok(w >= TOUCH_TARGET && h >= TOUCH_TARGET, `${state}: ${kind} ${w}x${h}`);
          }
        });
        for (const state of Object.keys(STATES)) {
          assert.deepEqual(beyond[state], {beyond: [], scrolled: 0}, state);
          for (const [item, , , what] of STATES[state]) {
            assert.ok(seen[item] && desktop[item], `${item} shown`);
            if (what.includes('text')) {
              const least = Math.max(SMALLEST_TEXT, desktop[item].font);
              assert.ok(seen[item].font >= least, `${item}: ${seen[item].font} px, desktop ${desktop[item].font} px`);
            }
            if (what.includes('target')) {
              assert.ok(seen[item].width >= TOUCH_TARGET && seen[item].height >= TOUCH_TARGET,
                `${item}: ${seen[item].width}x${seen[item].height}`);
            }
          }
        }
      });
  }

  for (const {name, viewport} of NARROW) {
    test(`${name}: one column as wide as the screen, prompt, pickers, button, picture and X from top to bottom`,
      async () => {
        const page = await open(viewport);
        const order = ['prompt', 'day picker', 'month picker', 'year picker', 'button', 'picture', 'red X'];
        const seen = await shown(page, [...STATES.start.map(([n, c, s]) => [n, c, s]), ['picture', MAIN, 'canvas'],
          ['frame', null, `.wf-window:has(${DAY})`]]);
        assert.equal(seen.frame.left, 0);
        assert.equal(seen.frame.width, await pageWidth(page));
        for (let i = 1; i < order.length; ++i) {
          assert.ok(seen[order[i]].top >= seen[order[i - 1]].bottom, `${order[i]} below ${order[i - 1]}`);
        }
        // The fields and the button as wide as the column; the picture unstretched; the X on the right.
        for (const item of ['month picker', 'year picker', 'button']) {
          assert.equal(seen[item].width, seen['day picker'].width, item);
        }
        assert.ok(seen['day picker'].width >= await pageWidth(page) - 2 * 24, `${seen['day picker'].width}`);
        const picture = seen.picture;
        assert.ok(picture.width <= 701 && Math.abs(picture.width / picture.height - 701 / 521) < 0.01,
          `${picture.width}x${picture.height}`);
        assert.ok(seen['red X'].left > viewport.width / 2);
        await page.close();
      });
  }

  for (const {name, viewport} of NARROW) {
    test(`${name}: a date picked by ${viewport.hasTouch ? 'touch' : 'the mouse'} and typed, the result, the error box`,
      async () => {
        const page = await open(viewport);
        // The date of the longest message.
        await pick(page, DAY, '31');
        await typeInto(page, MONTH, 'д');
        assert.equal(await page.$eval(MONTH, e => e.value), 'Декабрь');
        await pick(page, YEAR, '1999');
        await press(page, BUTTON);
        const result = await page.$(frameOf(RESULT));
        assert.equal(await result.evaluate(f => f.hidden), false);
        // Over the part of the page in view, as wide as the screen, its whole text shown.
        const placed = await result.evaluate(f => {
          const r = f.getBoundingClientRect();
          const label = f.querySelector('.wf-label:not([role])');
          const l = label.getBoundingClientRect();
          return {left: r.left, top: r.top, right: r.right, text: label.textContent,
            cut: label.scrollHeight > label.clientHeight + 1 || l.bottom > r.bottom};
        });
        assert.deepEqual({left: placed.left, right: placed.right, cut: placed.cut},
          {left: 0, right: await pageWidth(page), cut: false});
        assert.ok(Math.abs(placed.top) < 1, `at ${placed.top}`);
        assert.ok(placed.text.startsWith(`${LEAD_IN}${magicNumber(31, 12, 1999)}. `), placed.text);
        assert.deepEqual(await sideways(page), {beyond: [], scrolled: 0});
        await press(page, RESULT_X);
        assert.equal(await result.evaluate(f => f.hidden), true);

        // No year: the error box, inside the screen's width, its text inside it.
        await typeInto(page, YEAR, '3');
        await press(page, BUTTON);
        const box = await page.waitForSelector(ERROR_BOX);
        const fits = await box.evaluate(b => {
          const r = b.getBoundingClientRect();
          const t = b.querySelector('.wf-msgbox-text').getBoundingClientRect();
          return r.left >= 0 && r.right <= document.documentElement.clientWidth &&
            t.left >= r.left && t.right <= r.right;
        });
        assert.equal(fits, true);
        assert.equal(await box.evaluate(b => b.querySelector('.wf-msgbox-text').textContent),
          "'''' is not a valid integer value.");
        await press(page, `${ERROR_BOX} .wf-msgbox-ok`);
        assert.equal(await page.$(ERROR_BOX), null);
        assert.deepEqual(page.errors, []);
        await page.close();
      });
  }

  test('touch: the arrow opens the list under its field, a swipe scrolls it and chooses nothing, a tap chooses',
    async () => {
      const page = await open(NARROW[0].viewport);
      await press(page, `${YEAR} + .wf-combobox-arrow`);
      const list = await page.$eval(YEAR, input => {
        const l = document.getElementById(input.getAttribute('aria-controls'));
        const f = input.parentElement.getBoundingClientRect();
        const r = l.getBoundingClientRect();
        const b = document.querySelector('button.wf-button.wf-control').getBoundingClientRect();
        return {expanded: input.getAttribute('aria-expanded'), below: Math.round(r.top - f.bottom),
          left: r.left - f.left, width: r.width - f.width, buttonBelow: b.top >= r.bottom,
          x: r.left + r.width / 2, y: r.top + r.height / 2};
      });
      // Under its field, as wide, and the button below made way for it.
      assert.deepEqual({expanded: list.expanded, below: list.below, left: list.left, width: list.width,
        buttonBelow: list.buttonBelow}, {expanded: 'true', below: 0, left: 0, width: 0, buttonBelow: true});
      const scrollTop = () => page.$eval(YEAR, i => document.getElementById(i.getAttribute('aria-controls')).scrollTop);
      await page.touchscreen.touchStart(list.x, list.y + 100);
      for (let step = 1; step <= 5; ++step) await page.touchscreen.touchMove(list.x, list.y + 100 - step * 40);
      await page.touchscreen.touchEnd();
      // A tap while the list still glides would only stop it.
      for (let last = -1, now = await scrollTop(); now !== last; last = now, now = await scrollTop()) {
        await page.evaluate(() => new Promise(resolve => requestAnimationFrame(() => requestAnimationFrame(resolve))));
      }
      assert.ok(await scrollTop() > 0, 'the list scrolled');
      assert.equal(await page.$eval(YEAR, e => e.value), 'Год');
      const row = await page.$('xpath///div[@role="option" and text()="1910"]');
      await press(page, row);
      assert.equal(await page.$eval(YEAR, e => e.value), '1910');
      assert.equal(await page.$eval(YEAR, i => i.getAttribute('aria-expanded')), 'false');
      await page.close();
    });

  // A phone raises its keyboard while an editable field has the focus and asks for one.
  const keyboardUp = page => page.evaluate(() => {
    const e = document.activeElement;
    return e.matches('input:not([readonly]):not([disabled]), textarea, [contenteditable]') && e.inputMode !== 'none';
  });

  test('touch: a tap on the arrow opens the list with the keyboard down; keys still step it; a tap on the text ' +
    'raises the keyboard of the field', async () => {
    const page = await open(NARROW[1].viewport);
    const state = field => page.$eval(field, e => ({focused: document.activeElement === e, value: e.value,
      expanded: e.getAttribute('aria-expanded'), mode: e.inputMode}));
    // The day (digits), then the month (text), each opened by its arrow.
    for (const [field, row, mode] of [[DAY, '19', 'numeric'], [MONTH, 'Ноябрь', '']]) {
      await press(page, `${field} + .wf-combobox-arrow`);
      const opened = await state(field);
      assert.deepEqual({focused: opened.focused, expanded: opened.expanded, mode: opened.mode, up: await keyboardUp(page)},
        {focused: true, expanded: 'true', mode: 'none', up: false}, field);
      // A hardware key or a screen reader's still act on the field the list belongs to.
      await page.keyboard.press('ArrowDown');
      assert.equal(await page.$eval(field, e => e.getAttribute('aria-activedescendant') !== null), true);
      const option = await page.$(`xpath///div[@role="option" and text()="${row}"]`);
      await option.evaluate(r => r.scrollIntoView({block: 'nearest'}));
      await press(page, option);
      assert.deepEqual({...await state(field), up: await keyboardUp(page)},
        {focused: true, value: row, expanded: 'false', mode: 'none', up: false}, field);
      await press(page, field);
      assert.deepEqual({...await state(field), up: await keyboardUp(page)},
        {focused: true, value: row, expanded: 'false', mode, up: true}, field);
    }
    // The mouse's arrow is the desktop's: the field as it was.
    const desktop = await open(DESKTOP);
    await desktop.click(`${YEAR} + .wf-combobox-arrow`);
    assert.deepEqual(await desktop.$eval(YEAR, e => [document.activeElement === e, e.getAttribute('aria-expanded'),
      e.inputMode]), [true, 'true', 'numeric']);
    await desktop.close();
    await page.close();
  });

  test('desktop browser at 400 %: the window menu of the keys, its rows large enough, offers only Close', async () => {
    const page = await open(NARROW[2].viewport);
    await page.keyboard.down('Alt');
    await page.keyboard.press('Space');
    await page.keyboard.up('Alt');
    const rows = await page.$$eval('[role="menuitem"]', items => items.map(i => {
      const r = i.getBoundingClientRect();
      return {enabled: i.getAttribute('aria-disabled') !== 'true', text: i.firstChild.textContent,
        font: parseFloat(getComputedStyle(i).fontSize), height: r.height,
        inside: r.left >= 0 && r.right <= document.documentElement.clientWidth};
    }));
    assert.deepEqual(rows.filter(r => r.enabled).map(r => r.text), ['Закрыть']);
    for (const row of rows) {
      assert.ok(row.font >= SMALLEST_TEXT && row.height >= TOUCH_TARGET && row.inside, JSON.stringify(row));
    }
    assert.equal(await page.evaluate(() => document.activeElement.firstChild.textContent), 'Закрыть');
    await page.keyboard.press('Enter');
    assert.match(await page.$eval('[role="status"]', n => n.textContent), /Программа завершена/);
    await page.close();
  });

  // The page's own note once the program has ended (and the one of a failed load, which looks the same).
  for (const {name, viewport} of NARROW) {
    test(`${name}: the note after the end, its text 16 px at least and its restart button 44 x 44`, async () => {
      // A profile of its own: with the ended page in the shared one, a page opened tests later could not be
      // made (Target.createTarget: session not found).
      const context = await site.browser.createBrowserContext();
      const page = await openProgram(context, site.url, viewport);
      await press(page, MAIN_X);
      const restart = await page.waitForSelector('.wf-restart');
      const seen = await restart.evaluate(b => {
        const r = b.getBoundingClientRect();
        return {font: parseFloat(getComputedStyle(b).fontSize), width: r.width, height: r.height,
          note: parseFloat(getComputedStyle(b.closest('.wf-ended')).fontSize)};
      });
      assert.ok(seen.font >= SMALLEST_TEXT && seen.note >= SMALLEST_TEXT, JSON.stringify(seen));
      assert.ok(seen.width >= TOUCH_TARGET && seen.height >= TOUCH_TARGET, JSON.stringify(seen));
      assert.deepEqual(await sideways(page), {beyond: [], scrolled: 0});
      await press(page, restart);
      await page.waitForSelector(DAY);
      await context.close();
    });
  }

  // A list open over the picture once left a grey line across the scaled window.
  for (const {name, viewport} of NARROW) {
    test(`${name}: with a list open, the ground beside the column is the picture's corner colour`, async () => {
      const page = await open(viewport);
      await press(page, `${MONTH} + .wf-combobox-arrow`);
      await page.evaluate(() => new Promise(resolve => requestAnimationFrame(() => requestAnimationFrame(resolve))));
      const corner = await page.$eval('.wf-image canvas',
        c => [...c.getContext('2d').getImageData(0, 0, 1, 1).data.slice(0, 3)]);
      // The client area in the page's coordinates. Where the viewport's scroll bar lies over the page (a
      // phone's), in one picture; where it takes a strip of the page's width, a screen at a time as the user
      // scrolls through it: a picture beyond the viewport is laid out without that strip, wider than the
      // user sees it.
      const client = await page.$(`${frameOf(MAIN)}/div[contains(@class, "wf-client")]`);
      const box = await client.evaluate(e => {
        const r = e.getBoundingClientRect();
        return {x: r.left + scrollX, y: r.top + scrollY, width: r.width, bottom: r.bottom + scrollY};
      });
      // The column's margins, 16 px on either side, less a pixel at their inner edge for the controls' borders.
      const margin = 15 * viewport.deviceScaleFactor;
      const off = [];
      const beside = await page.evaluate(() => window.innerWidth > document.documentElement.clientWidth);
      const step = beside ? viewport.height : box.bottom - box.y;
      for (let top = box.y; top < box.bottom; top += step) {
        if (beside) await page.evaluate(y => window.scrollTo(0, y), top);
        const clip = {x: box.x, y: top, width: box.width, height: Math.min(step, box.bottom - top)};
        const image = decodePng(Buffer.from(await page.screenshot({type: 'png', clip, captureBeyondViewport: !beside})));
        for (let y = 0; y < image.height; ++y) {
          for (const x of [...Array(margin).keys(), ...Array.from({length: margin}, (_, i) => image.width - 1 - i)]) {
            const c = image.at(x, y);
            if (c[0] !== corner[0] || c[1] !== corner[1] || c[2] !== corner[2]) off.push(`${x},${top}+${y}: ${c}`);
          }
        }
      }
      assert.deepEqual(off.slice(0, 5), []);
      await page.close();
    });
  }
});

describe('at 700 px and wider', () => {
  // The main window's controls as its description places them, in the client area's pixels.
  const DESCRIBED = [
    // As wide as its text in the page's Tahoma.
    ['prompt', '.wf-label:not([role])', [169, 16, null, 33]],
    ['day', `.wf-combobox:has(${DAY})`, [104, 72, 105, 37]],
    ['month', `.wf-combobox:has(${MONTH})`, [288, 72, 137, 37]],
    ['year', `.wf-combobox:has(${YEAR})`, [496, 72, 129, 37]],
    ['button', BUTTON, [120, 128, 465, 41]],
    ['red X', MAIN_X, [648, 440, 31, 60]],
    ['picture', 'canvas', [0, 0, 701, 521]],
  ];

  function placed(page) {
    return page.evaluate(items => {
      const frame = [...document.querySelectorAll('.wf-window')].find(
        f => f.querySelector('.wf-caption').textContent === 'Магическое число');
      const client = frame.querySelector('.wf-client').getBoundingClientRect();
      const buttons = [...frame.querySelectorAll('.wf-titlebutton')].filter(b => b.getClientRects().length).length;
      const f = frame.getBoundingClientRect();
      return {frame: [f.width, f.height], buttons, controls: items.map(([name, selector]) => {
        const r = frame.querySelector(selector).getBoundingClientRect();
        return [name, r.left - client.left, r.top - client.top, r.width, r.height];
      })};
    }, DESCRIBED.map(([name, selector]) => [name, selector]));
  }

  // The windows scale as a whole only where the frame, 702 px, is wider than the viewport.
  for (const width of [700, 701, 1024]) {
    test(`${width} px: the window as described, scaled by ${width < 702 ? `${width}/702` : 'nothing'}`, async () => {
      const page = await open({width, height: 700});
      const scale = Math.min(1, width / 702);
      const seen = await placed(page);
      assert.equal(seen.buttons, 3);
      assert.ok(Math.abs(seen.frame[0] - 702 * scale) < 0.01 && Math.abs(seen.frame[1] - 552 * scale) < 0.01,
        `${seen.frame}`);
      for (const [name, , bounds] of DESCRIBED) {
        const at = seen.controls.find(c => c[0] === name).slice(1);
        bounds.forEach((v, i) => assert.ok(v === null || Math.abs(at[i] - v * scale) < 0.5,
          `${name}: ${at} against ${bounds} x ${scale}`));
      }
      await page.close();
    });
  }

  test('a phone turned on its side shows the window as a page opened that way does, the choice kept', async () => {
    const upright = NARROW[0].viewport;
    const turned = {...upright, width: upright.height, height: upright.width};
    const page = await open(upright);
    await pick(page, MONTH, 'Май');
    await page.setViewport(turned);
    await page.waitForFunction(() => document.querySelector('.wf-window').getBoundingClientRect().width === 702);
    const fresh = await open(turned);
    assert.deepEqual(await placed(page), await placed(fresh));
    assert.equal(await page.$eval(MONTH, e => e.value), 'Май');
    await fresh.close();
    await page.close();
  });
});
