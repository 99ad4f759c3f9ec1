// The random-input soak of the web build in headless Chromium: a seeded stream of the events a user makes
// (clicks anywhere in both windows' client areas and in the open lists, the wheel, keys, Latin and Cyrillic
// letters, long texts typed over a field's text, pastes), the error boxes answered as they come. It never
// closes the birth-date window: no clicks on title bars nor on its red "X", no Alt. Now and then it
// presses the button with whatever the input left and judges the outcome by what the three fields show
// at that moment; every WEB_SOAK_CHECK events a checkpoint enters a random date itself and judges the
// result. Any console error, uncaught exception or unhandled rejection fails the run. Memory: the page's
// JS heap (after a collection) and the module's memory after event 10,000 (half the run when shorter)
// against the highest seen after it, every 1000 events: each may grow by at most 1 MiB; runs of fewer
// than 2000 events report it without judging.
// WEB_SOAK_EVENTS (2000), WEB_SOAK_SEED (a fresh one, printed), WEB_SOAK_CHECK (100), WEB_SOAK_PROGRESS=1.
'use strict';

const assert = require('node:assert/strict');
const os = require('node:os');
const path = require('node:path');
const {CDP, chromiumOnly, siteSession, skipIn, test} = require('./session');

skipIn(chromiumOnly(`the page's heap and its counts, which come over ${CDP}`));

const SITE = path.resolve(process.env.SITE || path.join(__dirname, '../../build-web/site'));
const EVENTS = Number(process.env.WEB_SOAK_EVENTS || 2000);
const SEED = Number(process.env.WEB_SOAK_SEED || Math.floor(Math.random() * 2 ** 31));
const CHECK = Number(process.env.WEB_SOAK_CHECK || 100);
const PROGRESS = process.env.WEB_SOAK_PROGRESS === '1';
const GROWTH_LIMIT = 1024 * 1024;

const LEAD_IN = 'Ваше магическое число - ';
const MONTHS = ['Январь', 'Февраль', 'Март', 'Апрель', 'Май', 'Июнь', 'Июль', 'Август', 'Сентябрь', 'Октябрь',
  'Ноябрь', 'Декабрь'];
const DAYS = Array.from({length: 31}, (_, i) => String(i + 1));
const YEARS = Array.from({length: 151}, (_, i) => String(1900 + i));
const PICKERS = ['День рождения', 'Месяц рождения', 'Год рождения'].map(n => `input[role="combobox"][aria-label="${n}"]`);
const ITEMS = [DAYS, MONTHS, YEARS];
const BUTTON = 'button.wf-button.wf-control';
const RESULT_X = '[role="button"][aria-label="Скрыть результат"]';
const KEYS = ['Tab', 'Shift+Tab', 'Enter', 'Escape', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Home',
  'End', 'Backspace', 'Delete', 'Space', 'Control+A', 'PageUp', 'PageDown'];
const LETTERS = [...'0123456789abcxyzабвгдеёжзийклмнопрстуфхцчшщъыьэюяАМЯ'];
// The share of events after which the button is pressed and judged by what the fields show.
const JUDGED_PRESSES = 0.005;

// The rule, stated independently of the program: the item a field names is the first equal to its text
// ignoring case (none when no item is); the digit is the repeated digit sum of the day's and the month's
// positions and the year, leaving out a day or month named by no item; no year gives the error box.
function namedItem(items, text) {
  const folded = text.toLowerCase();
  const at = items.findIndex(item => item.toLowerCase() === folded);
  return at < 0 ? null : at;
}

function expectedDigit(texts) {
  const [day, month, year] = texts.map((t, i) => namedItem(ITEMS[i], t));
  if (year === null) return null;
  const digits = [day, month].filter(i => i !== null).map(i => String(i + 1)).join('') + YEARS[year];
  const sum = [...digits].reduce((s, c) => s + Number(c), 0);
  return 1 + (sum - 1) % 9;
}

// mulberry32: small, seeded, good enough to pick events.
function generator(seed) {
  let a = seed >>> 0;
  const next = () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 2 ** 32;
  };
  return {
    random: next,
    below: n => Math.floor(next() * n),
    pick: list => list[Math.floor(next() * list.length)],
  };
}

// Runs in the page before its scripts: keeps the module's memory and unhandled rejections, and answers
// what lies where, so that a click never lands on a title bar or the birth-date window's red X.
function probe() {
  const instantiate = WebAssembly.instantiate;
  WebAssembly.instantiate = function (...args) {
    return instantiate.apply(this, args).then(result => {
      const instance = result instanceof WebAssembly.Instance ? result : result.instance;
      window.__soakMemory = Object.values(instance.exports).find(v => v instanceof WebAssembly.Memory);
      return result;
    });
  };
  window.__soakRejections = [];
  window.addEventListener('unhandledrejection', e => window.__soakRejections.push(String(e.reason)));
  window.__soakSafe = (x, y) => {
    const target = document.elementFromPoint(x, y);
    return target !== null && !target.closest('.wf-titlebar, .wf-grip, [aria-label="Закрыть программу"]');
  };
  // The windows' client areas, the pickers and their lists, the result window and the error box.
  window.__soakState = () => {
    const rect = e => {
      const r = e.getBoundingClientRect();
      return {x: r.left, y: r.top, width: r.width, height: r.height};
    };
    const frames = [...document.querySelectorAll('.wf-window:not(.wf-msgbox)')];
    const named = caption => frames.find(f => f.querySelector('.wf-caption').textContent === caption);
    const main = named('Магическое число');
    const result = named('Form2');
    const box = document.querySelector('[role="alertdialog"]');
    return {
      ended: document.querySelector('.wf-ended') !== null || !main || main.hidden,
      main: main && rect(main.querySelector('.wf-client')),
      pickers: [...main.querySelectorAll('.wf-combobox')].map(c => ({field: rect(c), list: rect(
        document.getElementById(c.querySelector('input').getAttribute('aria-controls')))})),
      button: rect(main.querySelector('button.wf-button.wf-control')),
      result: result && !result.hidden ? rect(result.querySelector('.wf-client')) : null,
      resultText: result && !result.hidden ? result.querySelector('.wf-label:not([role]) .wf-label-text').textContent : null,
      box: box !== null,
      fields: [...main.querySelectorAll('input[role="combobox"]')].map(i => i.value),
    };
  };
}

const session = siteSession(SITE);

class Failure extends Error {}

test(`soak: ${EVENTS} random events, seed ${SEED}`, {timeout: EVENTS * 500 + 120000}, async t => {
  const rng = generator(SEED);
  const url = session.url;
  await session.browser.defaultBrowserContext().overridePermissions(url.slice(0, -1),
    ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  const page = await session.browser.newPage();
  const errors = [];
  page.on('pageerror', e => errors.push(`uncaught: ${e.message}`));
  page.on('console', m => m.type() === 'error' && errors.push(`console: ${m.text()}`));
  await page.setViewport({width: 1024, height: 700});
  await page.evaluateOnNewDocument(probe);
  await page.goto(url);
  await page.waitForSelector('.wf-desktop:not(.wf-snapshot) > .wf-window:not([hidden])');
  const cdp = await page.createCDPSession();
  const counts = {checkpoints: 0, judged: 0, boxes: 0, pastes: 0};
  const started = Date.now();

  // Every call into the page must come back within seconds: otherwise the page hangs.
  const within = (promise, what, ms = 10000) => Promise.race([promise, new Promise((_, reject) =>
    setTimeout(() => reject(new Failure(`hang: ${what} within ${ms / 1000} s`)), ms))]);
  const state = async () => {
    const s = await within(page.evaluate(() => window.__soakState()), 'the page answering');
    if (s.ended) throw new Failure('the birth-date window is gone');
    return s;
  };
  const waitFor = async (condition, what, ms = 5000) => {
    const deadline = Date.now() + ms;
    for (;;) {
      const s = await state();
      if (condition(s)) return s;
      if (Date.now() > deadline) throw new Failure(`hang: ${what} within ${ms / 1000} s; the fields show ${JSON.stringify(s.fields)}`);
      await new Promise(r => setTimeout(r, 20));
    }
  };
  // A whole pixel inside the box: Chromium hit-tests a click at its rounded position, which for a point
  // in the box's last fraction of a pixel lies beside it.
  const inside = r => {
    const span = (from, size) => {
      const first = Math.ceil(from);
      return first + rng.below(Math.max(1, Math.floor(from + size) - first));
    };
    return [span(r.x, r.width), span(r.y, r.height)];
  };
  const click = async (x, y) => {
    const safe = await page.evaluate((px, py) => window.__soakSafe(px, py), x, y);
    note(`click ${Math.round(x)},${Math.round(y)}${safe ? '' : ' (skipped)'}`);
    if (safe) await page.mouse.click(x, y);
  };
  const press = async key => {
    note(key);
    const parts = key.split('+');
    const main = parts.pop();
    for (const m of parts) await page.keyboard.down(m);
    await page.keyboard.press(main, main === 'A' && parts.includes('Control') ? {commands: ['SelectAll']} : {});
    for (const m of parts.reverse()) await page.keyboard.up(m);
  };
  // Keys as a keyboard sends them, to the focused element: a Russian layout's letters too (puppeteer
  // would insert those as an input method's text, which goes to the field the selection is in).
  const typeText = async text => {
    note(`type ${JSON.stringify(text.slice(0, 20))}`);
    for (const c of text) {
      if (/[\x20-\x7e]/.test(c)) {
        await page.keyboard.type(c);
      } else {
        await cdp.send('Input.dispatchKeyEvent', {type: 'keyDown', key: c, text: c, unmodifiedText: c});
        await cdp.send('Input.dispatchKeyEvent', {type: 'keyUp', key: c});
      }
    }
  };
  const answerBoxes = async () => {
    for (let i = 0; i < 5; ++i) {
      const s = await state();
      if (!s.box) return;
      ++counts.boxes;
      if (rng.random() < 0.5) {
        note('Enter on the box');
        await page.keyboard.press('Enter');
      } else {
        note('click on OK');
        await page.click('.wf-msgbox-ok');
      }
    }
    throw new Failure('an error box does not go away');
  };
  const memory = async () => {
    await cdp.send('HeapProfiler.collectGarbage');
    const {usedSize} = await cdp.send('Runtime.getHeapUsage');
    const wasm = await page.evaluate(() => window.__soakMemory?.buffer.byteLength ?? NaN);
    return {heap: usedSize, wasm};
  };

  // The last events, for the report of a failure.
  const recent = [];
  const note = what => {
    recent.push(what);
    if (recent.length > 12) recent.shift();
  };

  async function randomEvent() {
    const r = rng.random();
    const s = await state();
    const picker = rng.below(3);
    if (r < 0.15) {
      await click(...inside(s.main));
    } else if (r < 0.25) {
      await click(...inside(s.pickers[picker].field));
    } else if (r < 0.33) {
      // Its arrow, then somewhere below the field where its list opens.
      const {field} = s.pickers[picker];
      await click(field.x + field.width - 8, field.y + field.height / 2);
      const list = (await state()).pickers[picker].list;
      const below = {x: field.x, y: field.y + field.height, width: field.width, height: Math.max(list.height, 240)};
      await click(...inside(below));
    } else if (r < 0.38) {
      await click(...inside(s.button));
    } else if (r < 0.46) {
      // Anywhere in the result window's client area, its red X included (one time in four aimed at it).
      if (s.result) {
        if (r < 0.44) await click(...inside(s.result));
        else {
          note('the result window\'s X');
          await page.click(RESULT_X).catch(() => {});
        }
      }
    } else if (r < 0.49) {
      note('wheel');
      await page.mouse.move(...inside(s.pickers[picker].field));
      await page.mouse.wheel({deltaY: rng.random() < 0.5 ? -100 : 100});
    } else if (r < 0.75) {
      await press(rng.pick(KEYS));
    } else if (r < 0.985) {
      await typeText(rng.pick(LETTERS));
    } else if (r < 0.995) {
      // A long text typed over the field's selected text.
      const text = Array.from({length: 50 + rng.below(350)}, () => rng.pick([...LETTERS, ' '])).join('');
      await press('Control+A');
      await typeText(text);
    } else {
      // A paste: an item's text, or letters.
      const text = rng.random() < 0.5 ? rng.pick(rng.pick(ITEMS)) : Array.from({length: 1 + rng.below(12)}, () => rng.pick(LETTERS)).join('');
      note(`paste ${JSON.stringify(text)}`);
      await page.evaluate(v => navigator.clipboard.writeText(v), text);
      await page.keyboard.down('Control');
      await page.keyboard.press('KeyV', {commands: ['Paste']});
      await page.keyboard.up('Control');
      ++counts.pastes;
    }
  }

  // Closes an open list and the error boxes and hides the result window, which covers the pickers.
  async function settle() {
    await page.keyboard.press('Escape');
    await answerBoxes();
    for (let i = 0; (await state()).result; ++i) {
      if (i === 50) throw new Failure('hang: the result window\'s X does not hide it');
      await page.click(RESULT_X).catch(() => {});
      await answerBoxes();
    }
  }

  async function expectResult(digit, what) {
    const prefix = `${LEAD_IN}${digit}. `;
    try {
      await waitFor(s => s.resultText?.startsWith(prefix), `the message of ${digit}`, 3000);
    } catch (e) {
      const s = await state();
      throw new Failure(`${what}: expected ${digit}, the result window shows ${JSON.stringify(s.resultText?.slice(0, 30))}` +
        `${s.box ? ', an error box is up' : ''} (${e.message})`);
    }
  }

  async function checkpoint() {
    await settle();
    const day = 1 + rng.below(31);
    const month = 1 + rng.below(12);
    const year = 1900 + rng.below(151);
    const texts = [String(day), MONTHS[month - 1], String(year)];
    for (const [i, text] of texts.entries()) {
      await page.click(PICKERS[i]);
      await press('Control+A');
      await typeText(text);
    }
    const s = await state();
    assert.deepEqual(s.fields, texts, 'the fields after typing the date');
    await page.click(BUTTON);
    await expectResult(expectedDigit(texts), `${day} ${MONTHS[month - 1]} ${year} typed`);
    ++counts.checkpoints;
  }

  async function judgedPress() {
    await settle();
    const {fields, button} = await state();
    const expected = expectedDigit(fields);
    await click(...inside(button));
    const shown = `the fields show ${JSON.stringify(fields)}`;
    if (PROGRESS) process.stderr.write(`  judged press: ${shown}\n`);
    if (expected === null) {
      const s = await waitFor(x => x.box, `the error box (${shown}: no year)`);
      if (s.result) throw new Failure(`${shown}: no year, yet the result window came up`);
      await answerBoxes();
    } else {
      await expectResult(expected, shown);
    }
    ++counts.judged;
  }

  const settledAt = Math.min(10000, Math.floor(EVENTS / 2));
  let settled = null;
  let high = null;
  const figures = [];
  try {
    for (let n = 1; n <= EVENTS; ++n) {
      await within(randomEvent(), `event ${n}`);
      if (n % 10 === 0) await answerBoxes();
      if (rng.random() < JUDGED_PRESSES) await judgedPress();
      if (n % CHECK === 0) await checkpoint();
      if (n === settledAt || (n > settledAt && n % 1000 === 0)) {
        const m = await memory();
        if (n === settledAt) settled = high = m;
        high = {heap: Math.max(high.heap, m.heap), wasm: Math.max(high.wasm, m.wasm)};
        figures.push({n, ...m});
      }
      if (PROGRESS && n % 1000 === 0) {
        const m = figures.at(-1)?.n === n ? figures.at(-1) : await memory();
        process.stderr.write(`  ${n} events, ${counts.checkpoints} checkpoints and ${counts.judged} judged presses right, ` +
          `JS heap ${(m.heap / 2 ** 20).toFixed(2)} MiB, module memory ${(m.wasm / 2 ** 20).toFixed(2)} MiB, ` +
          `${Math.round((Date.now() - started) / 1000)} s\n`);
      }
      if (errors.length) throw new Failure(`after event ${n}: ${errors.join('; ')}`);
    }
    await checkpoint();
  } catch (e) {
    if (e instanceof Failure) {
      const screen = path.join(os.tmpdir(), `web-soak-${SEED}.png`);
      await page.screenshot({path: screen}).catch(() => {});
      e.message = `seed ${SEED} (repeat with WEB_SOAK_SEED=${SEED}): ${e.message} (the page then: ${screen}; ` +
        `the last events: ${recent.join(', ')})`;
    }
    throw e;
  }
  const rejections = await page.evaluate(() => window.__soakRejections);
  const mib = v => `${(v / 2 ** 20).toFixed(2)} MiB`;
  t.diagnostic(`events ${EVENTS}, seed ${SEED}, checkpoints ${counts.checkpoints} right, presses judged by the fields ` +
    `${counts.judged} right, error boxes answered ${counts.boxes}, pastes ${counts.pastes}, ` +
    `${Math.round((Date.now() - started) / 1000)} s`);
  t.diagnostic(`after ${settledAt} events: JS heap ${mib(settled.heap)}, module memory ${mib(settled.wasm)}; highest after it: ` +
    `JS heap ${mib(high.heap)} (+${Math.round((high.heap - settled.heap) / 1024)} KiB), module memory ${mib(high.wasm)} ` +
    `(+${Math.round((high.wasm - settled.wasm) / 1024)} KiB)`);
  assert.deepEqual(errors, []);
  assert.deepEqual(rejections, []);
  assert.ok(Number.isFinite(settled.wasm), 'the module\'s memory found');
  // Shorter runs cannot tell growth from the first use of each part of the windows.
  if (EVENTS >= 2000) {
    assert.ok(high.heap - settled.heap <= GROWTH_LIMIT, `the JS heap grew from ${settled.heap} to ${high.heap} bytes`);
    assert.ok(high.wasm - settled.wasm <= GROWTH_LIMIT, `the module's memory grew from ${settled.wasm} to ${high.wasm} bytes`);
  }
  await page.close();
});
