// The main window's geometry, the same in every engine: what the layer lays out from the fonts' metrics
// and not from an engine's own line. Expectations come from the rule: Tahoma's line is its win ascent and
// descent (2049 and 423 of 2048 units), each rounded to whole pixels; a picker is that line and twice a border of 1 and a
// padding of 3; a row of the open list is one line; an open list shows whole rows, each as wide as the list's
// client, and beside them a scroll bar in Windows 10's colours exactly when it holds more items than rows.
'use strict';

const assert = require('node:assert/strict');
const {test, watch} = require('./session');
const {openTestPage} = require('./page');
const {decodePng} = require('./png');
const program = require('./program');

const {DAY, MONTH, YEAR} = program;
const site = program.siteForTests();
const line = size => Math.round(size * 2049 / 2048) + Math.round(size * 423 / 2048);
const PICKER_LINE = line(24);

// Windows 10's scroll bar: its thumb and its track; the highlighted row.
const THUMB = [0xcd, 0xcd, 0xcd];
const TRACK = [0xf0, 0xf0, 0xf0];
const HIGHLIGHT = [0x00, 0x78, 0xd7];
const same = (a, b) => a.every((v, i) => v === b[i]);

// The field, its list and the list's rows on the page, once the list is open; at its end after End.
async function openList(page, selector, key) {
  await page.click(`${selector ? `${selector} + ` : ''}.wf-combobox-arrow`);
  if (key) await page.keyboard.press(key);
  return readList(page, selector);
}

// The field, its list and the rows of it in view.
function readList(page, selector) {
  return page.$eval(selector || '.wf-combobox-input', input => {
    const box = e => {
      const r = e.getBoundingClientRect();
      return {left: r.left, top: r.top, width: r.width, height: r.height, bottom: r.bottom};
    };
    const list = document.getElementById(input.getAttribute('aria-controls'));
    const rows = [...list.children];
    const shown = rows.filter(r => {
      const b = r.getBoundingClientRect();
      const l = list.getBoundingClientRect();
      return b.bottom > l.top + list.clientTop && b.top < l.top + list.clientTop + list.clientHeight;
    });
    return {
      field: box(input.parentElement), list: box(list), clientWidth: list.clientWidth, clientHeight: list.clientHeight,
      inner: {top: list.getBoundingClientRect().top + list.clientTop, bottom: list.getBoundingClientRect().top + list.clientTop + list.clientHeight},
      rows: shown.map(box), count: rows.length, highlighted: rows.findIndex(r => r.classList.contains('wf-highlighted')),
    };
  });
}

// What the page shows of an open list: down the middle of the strip between its rows and its right border,
// where the thumb is (its first and last pixel, top down) and how much of the track shows; the colour of the
// rows' last column in the middle of each row.
async function painted(page, seen) {
  const strip = seen.list.width - 2 - seen.clientWidth;
  const clip = {x: seen.list.left + 1, y: seen.inner.top, width: seen.list.width - 2, height: seen.clientHeight};
  const image = decodePng(Buffer.from(await page.screenshot({type: 'png', clip, captureBeyondViewport: false})));
  const thumb = [];
  let track = 0;
  for (let y = 0; y < clip.height; y++) {
    const pixel = image.at(seen.clientWidth + Math.floor(strip / 2), y);
    if (same(pixel, THUMB)) thumb.push(y);
    if (same(pixel, TRACK)) track++;
  }
  const edge = seen.rows.map(row => image.at(seen.clientWidth - 1, Math.floor(row.top + row.height / 2 - clip.y)));
  return {strip, thumb: thumb.length ? {top: thumb[0], bottom: thumb.at(-1) + 1, length: thumb.length} : null, track, edge};
}

test('the pickers, the open lists and their rows have the heights of the font\'s line, in whole rows', async () => {
  const page = await program.openProgram(site.browser, site.url, {width: 1024, height: 700});
  const pickers = await page.$$eval('.wf-combobox', boxes => boxes.map(b => b.getBoundingClientRect().height));
  assert.deepEqual(pickers, [37, 37, 37]);
  assert.equal(PICKER_LINE + 2 * (1 + 3), 37);
  const prompt = await page.$eval('.wf-label:not([role])', l => l.getBoundingClientRect().height);
  assert.equal(prompt, line(27));
  for (const [selector, items, rows] of [[DAY, 31, 10], [MONTH, 12, 10], [YEAR, 151, 8]]) {
    for (const key of [null, 'End']) {
      const seen = await openList(page, selector, key);
      const where = `${selector}${key ? ' after End' : ''}: ${JSON.stringify(seen)}`;
      assert.equal(seen.count, items, where);
      // Right under its field, as wide as the field; a border of 1 around whole rows.
      assert.deepEqual([seen.list.left, seen.list.top, seen.list.width], [seen.field.left, seen.field.bottom, seen.field.width], where);
      assert.equal(seen.list.height, rows * PICKER_LINE + 2, where);
      assert.equal(seen.clientHeight, rows * PICKER_LINE, where);
      assert.equal(seen.rows.length, rows, where);
      assert.equal(seen.rows[0].top, seen.inner.top, where);
      assert.equal(seen.rows.at(-1).bottom, seen.inner.bottom, where);
      for (const row of seen.rows) {
        assert.equal(row.height, PICKER_LINE, where);
        // The row reaches the scroll bar.
        assert.deepEqual([row.left, row.width], [seen.list.left + 1, seen.clientWidth], where);
      }
      // More items than rows: a scroll bar beside the rows, its thumb whole and at the end the list shows.
      const shown = await painted(page, seen);
      const seenThere = `${where}\npainted: ${JSON.stringify(shown)}`;
      assert.ok(shown.strip > 0, seenThere);
      assert.ok(shown.thumb && shown.thumb.bottom - shown.thumb.top === shown.thumb.length, seenThere);
      assert.ok(shown.track > 0, seenThere);
      const above = shown.thumb.top;
      const below = seen.clientHeight - shown.thumb.bottom;
      assert.ok(key ? above > below : above < below, seenThere);
      // After End the last row is highlighted up to the scroll bar.
      if (key) {
        assert.equal(seen.highlighted, items - 1, where);
        assert.deepEqual(shown.edge.at(-1), HIGHLIGHT, seenThere);
      }
      await page.keyboard.press('Escape');
    }
  }
  await page.close();
});

test('a list whose items all fit shows no scroll bar: its rows reach its border', async () => {
  const page = await openTestPage({newPage: async () => watch(await site.browser.newPage())}, 'small_fonts_page');
  try {
    await page.evaluate(() => document.fonts.ready);
    const seen = await openList(page, null, 'End');
    const where = JSON.stringify(seen);
    assert.equal(seen.count, 2, where);
    assert.equal(seen.rows.length, 2, where);
    assert.equal(seen.clientWidth, seen.list.width - 2, where);
    assert.equal(seen.clientHeight, seen.list.height - 2, where);
    for (const row of seen.rows) assert.deepEqual([row.left, row.width], [seen.list.left + 1, seen.list.width - 2], where);
    assert.equal(seen.highlighted, 1, where);
    const shown = await painted(page, seen);
    assert.deepEqual(shown.edge, [[0xff, 0xff, 0xff], HIGHLIGHT], `${where}\npainted: ${JSON.stringify(shown)}`);
  } finally {
    await page.done();
  }
});

test('the scroll bar\'s thumb dragged by the mouse scrolls the list, which stays open with the field focused', async () => {
  const page = await program.openProgram(site.browser, site.url, {width: 1024, height: 700});
  const state = () => page.$eval(YEAR, input => {
    const list = document.getElementById(input.getAttribute('aria-controls'));
    return {open: !list.hidden, focused: document.activeElement === input, scrollTop: list.scrollTop,
      room: list.scrollHeight - list.clientHeight};
  });
  const seen = await openList(page, YEAR, null);
  const shown = await painted(page, seen);
  assert.ok(shown.thumb, `${JSON.stringify(seen)}\n${JSON.stringify(shown)}`);
  const x = seen.list.left + 1 + seen.clientWidth + Math.floor(shown.strip / 2);
  const y = seen.inner.top + Math.floor((shown.thumb.top + shown.thumb.bottom) / 2);
  // The thumb a little down: the list a little down, and the thumb drawn lower.
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.mouse.move(x, y + 40, {steps: 4});
  await page.mouse.up();
  // Away from the thumb, which is drawn darker under the mouse.
  await page.mouse.move(seen.list.left + 10, seen.inner.top + 10);
  const dragged = await state();
  assert.deepEqual([dragged.open, dragged.focused], [true, true], JSON.stringify(dragged));
  assert.ok(dragged.scrollTop > 0 && dragged.scrollTop < dragged.room, JSON.stringify(dragged));
  const moved = await painted(page, await readList(page, YEAR));
  assert.ok(moved.thumb && moved.thumb.top > shown.thumb.top, JSON.stringify(moved));
  await page.keyboard.press('Escape');
  await page.close();
});
