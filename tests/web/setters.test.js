// What the program sets in an editable list comes back as no user's change, and leaves the caret at the end
// of the field with nothing highlighted, unless the setter says otherwise (platform/forms/backend.h): the
// table of platform/tests/combobox_test.cpp (ComboBoxSetters), on the web's test page of its own.
'use strict';

const assert = require('node:assert/strict');
const {after, before, describe} = require('node:test');
const {launch, test} = require('./session');
const {openTestPage} = require('./page');

let session;
let page;

before(async () => {
  session = await launch();
  page = await openTestPage(session, 'setters_page');
});

after(async () => {
  await page?.done();
  await session?.close();
});

// A key by its name, with the modifiers before a '+' held while it goes down and up ("Control+KeyA").
async function press(keys) {
  const parts = keys.split('+');
  const key = parts.pop();
  for (const modifier of parts) await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  for (const modifier of parts.reverse()) await page.keyboard.up(modifier);
}

// Each row types into an empty list of the months first; `set` calls the program's setters on the page's
// module (tests/web/pages/setters_page.cpp); `after` shows where the caret is.
const rows = [
  {name: 'new text puts the caret at the end', type: 'xyz', keys: ['Home'],
    set: m => m.setState(-1, 'Май'), text: 'Май', controlItem: -1, shownItem: -1, selStart: 3, selLength: 0},
  {name: 'an item is not taken for the user\'s choice', type: '', keys: [],
    set: m => m.setState(4, 'Май'), text: 'Май', controlItem: -1, shownItem: 4, selStart: 3, selLength: 0},
  {name: 'the control\'s item index leaves nothing highlighted', type: 'x', keys: [],
    set: m => m.setItemIndex(8), text: 'Сентябрь', controlItem: 8, shownItem: 8, selStart: 8, selLength: 0},
  {name: 'the same text keeps the caret', type: 'xyz', keys: ['ArrowLeft'],
    set: m => m.setState(-1, 'xyz'), text: 'xyz', controlItem: -1, shownItem: -1, selStart: 2, selLength: 0},
  {name: 'the same text keeps the highlight', type: 'xyz', keys: ['Control+KeyA'],
    set: m => m.setState(-1, 'xyz'), text: 'xyz', controlItem: -1, shownItem: -1, selStart: 0, selLength: 3},
  {name: 'new items empty the field', type: 'x', keys: [],
    set: m => m.setItems(), text: '', controlItem: -1, shownItem: -1, selStart: 0, selLength: 0},
  {name: 'font and bounds leave the caret and the highlight', type: 'xyz', keys: ['Shift+ArrowLeft'],
    set: m => m.setFontAndBounds(), text: 'xyz', controlItem: -1, shownItem: -1, selStart: 2, selLength: 1},
  // Shift+Right moves the caret one further: from the highlight's end it grows the highlight.
  {name: 'a highlight ends at the caret', type: 'xyz', keys: [],
    set: m => m.setSelection(0, 2), after: ['Shift+ArrowRight'],
    text: 'xyz', controlItem: -1, shownItem: -1, selStart: 0, selLength: 3},
];

describe('the setters of an editable list', () => {
  for (const row of rows) {
    test(row.name, async () => {
      await page.evaluate(() => window.testPage.reset());
      await page.focus('.wf-combobox-input');
      if (row.type) await page.keyboard.type(row.type);
      for (const keys of row.keys) await press(keys);
      await page.evaluate(`(${row.set})(window.testPage)`);
      for (const keys of row.after || []) await press(keys);
      const shown = await page.$eval('.wf-combobox-input', input => ({
        text: input.value,
        selStart: input.selectionStart,
        selLength: input.selectionEnd - input.selectionStart,
      }));
      const items = await page.evaluate(() => ({
        controlItem: window.testPage.itemIndex(),
        shownItem: window.testPage.shownItem(),
      }));
      assert.deepEqual({...shown, ...items}, {
        text: row.text, selStart: row.selStart, selLength: row.selLength,
        controlItem: row.controlItem, shownItem: row.shownItem,
      });
      assert.deepEqual(page.errors, []);
    });
  }
});
