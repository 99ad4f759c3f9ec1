// The main window's geometry, the same in every engine: what the layer lays out from the fonts' metrics
// and not from an engine's own line. Expectations come from the rule: Tahoma's line is its win ascent and
// descent (2049 and 423 of 2048 units), each rounded to whole pixels; a picker is that line and twice a border of 1 and a
// padding of 3; a row of the open list is one line; an open list shows whole rows and nothing beside them.
'use strict';

const assert = require('node:assert/strict');
const {test} = require('./session');
const program = require('./program');

const {DAY, MONTH, YEAR} = program;
const site = program.siteForTests();
const line = size => Math.round(size * 2049 / 2048) + Math.round(size * 423 / 2048);
const PICKER_LINE = line(24);

// The field, its list and the list's rows on the page, once the list is open; at its end after End.
async function openList(page, selector, key) {
  await page.click(`${selector} + .wf-combobox-arrow`);
  if (key) await page.keyboard.press(key);
  return page.$eval(selector, input => {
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
      rows: shown.map(box), count: rows.length,
    };
  });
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
        // The row reaches the list's border: no strip of a scroll bar beside it.
        assert.equal(row.width, seen.list.width - 2, where);
      }
      assert.equal(seen.clientWidth, seen.list.width - 2, where);
      await page.keyboard.press('Escape');
    }
  }
  await page.close();
});
