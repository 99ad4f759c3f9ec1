// Controls on test pages of their own (tests/web/pages), in headless Chromium.
'use strict';

const assert = require('node:assert/strict');
const {after, before, describe} = require('node:test');
const {launch, test} = require('./session');
const {openTestPage} = require('./page');

let session;

before(async () => {
  session = await launch();
});

after(async () => {
  await session?.close();
});

// The label's box, the width of its text and the height of its line as the browser lays them out (the
// glyphs' own box may be a fraction higher or lower than the line, as the engine rounds the font's metrics).
function labelAndText(page) {
  return page.$eval('.wf-label', label => {
    const range = document.createRange();
    range.selectNodeContents(label.querySelector('.wf-label-text'));
    const text = range.getBoundingClientRect();
    return {caption: label.textContent, width: label.offsetWidth, height: label.offsetHeight,
      textWidth: text.width, textHeight: label.querySelector('.wf-label-text').getBoundingClientRect().height};
  });
}

describe('labels and buttons', () => {
  test('an auto-sized label takes the size of each caption the buttons give it; Tab follows TabOrder', async () => {
    const page = await openTestPage(session, 'labels_page');
    const focused = () => page.evaluate(() => document.activeElement.textContent);
    // The form's first control in tab order has the focus, the one made last.
    assert.equal(await focused(), 'Короче');
    await page.keyboard.press('Tab');
    assert.equal(await focused(), 'Длиннее');
    const fits = (label, caption) => {
      assert.equal(label.caption, caption);
      // One line, as wide as its text (rounded up to whole pixels) and never cut.
      assert.ok(label.width >= label.textWidth && label.width < label.textWidth + 1, JSON.stringify(label));
      assert.ok(label.height >= label.textHeight && label.height < label.textHeight + 1, JSON.stringify(label));
    };
    fits(await labelAndText(page), 'Нажмите кнопку');
    await page.keyboard.press('Space');
    fits(await labelAndText(page), 'Подпись стала заметно длиннее, чем была');
    await page.click('xpath///button[text()="Короче"]');
    fits(await labelAndText(page), 'Коротко');
    assert.deepEqual(page.errors, []);
    await page.done();
  });
});

describe('a window owned by another', () => {
  test('takes the focus when shown; Escape closes its open list first, then hides it', async () => {
    const page = await openTestPage(session, 'owned_page');
    const state = () => page.evaluate(() => {
      const e = document.activeElement;
      const owned = [...document.querySelectorAll('.wf-window')].find(f => f.querySelector('.wf-caption').textContent === 'Owned');
      const input = owned.querySelector('input');
      return {focus: e.getAttribute('aria-label') || e.textContent, owned: !owned.hidden,
        field: [input.value, input.selectionStart, input.selectionEnd], open: input.getAttribute('aria-expanded')};
    });
    assert.equal((await state()).focus, 'Открыть');
    await page.keyboard.press('Space');
    // Its first focus highlights the list's text, as Tab does.
    assert.deepEqual(await state(), {focus: 'Цвет', owned: true, field: ['Цвет', 0, 4], open: 'false'});
    // The list is the window's only control: Tab comes back to it, its text highlighted, and typing replaces it.
    await page.keyboard.press('End');
    await page.keyboard.press('Tab');
    assert.deepEqual((await state()).field, ['Цвет', 0, 4]);
    await page.keyboard.type('з');
    await page.keyboard.press('F4');
    assert.deepEqual(await state(), {focus: 'Цвет', owned: true, field: ['Зелёный', 1, 7], open: 'true'});
    await page.keyboard.press('Escape');
    assert.deepEqual(await state(), {focus: 'Цвет', owned: true, field: ['Зелёный', 1, 7], open: 'false'});
    await page.keyboard.press('Escape');
    assert.deepEqual(await state(), {focus: 'Открыть', owned: false, field: ['Зелёный', 1, 7], open: 'false'});
    assert.deepEqual(page.errors, []);
    await page.done();
  });
});

describe('visibility', () => {
  test('a hidden label or drop-down list is not drawn, and is drawn again once shown', async () => {
    const page = await openTestPage(session, 'visibility_page');
    // Its server ends with the page, whatever the test finds.
    try {
      const drawn = () => page.evaluate(() => ['.wf-label', '.wf-combobox'].map(
        s => document.querySelector(s).getClientRects().length > 0));
      assert.deepEqual(await drawn(), [true, true]);
      await page.click('xpath///button[text()="Скрыть"]');
      assert.deepEqual(await drawn(), [false, false]);
      await page.click('xpath///button[text()="Скрыть"]');
      assert.deepEqual(await drawn(), [true, true]);
      assert.deepEqual(page.errors, []);
    } finally {
      await page.done();
    }
  });
});

describe('the narrow layout', () => {
  test('shows no text smaller than 16 px, and larger text at its own size',
    {skipIn: {webkit: 'a viewport of 400 px: MiniBrowser\'s window is 447 px at the narrowest'}}, async () => {
    const page = await openTestPage(session, 'small_fonts_page');
    try {
      // The font size each control's text is drawn in; the list's rows once it is open.
      const sizes = async () => {
        await page.click('.wf-combobox-arrow');
        const seen = await page.evaluate(() => {
          const size = e => parseFloat(getComputedStyle(e).fontSize);
          const label = text => [...document.querySelectorAll('.wf-label-text')].find(e => e.textContent === text);
          return {small: size(label('Мелко')), large: size(label('Крупно')),
            field: size(document.querySelector('.wf-combobox-input')), row: size(document.querySelector('.wf-option')),
            button: size(document.querySelector('.wf-button'))};
        });
        await page.keyboard.press('Escape');
        return seen;
      };
      assert.deepEqual(await sizes(), {small: 11, large: 24, field: 13, row: 13, button: 11});
      // Narrower than the window's 600 px: one column.
      await page.setViewport({width: 400, height: 700});
      await page.waitForFunction(() => document.querySelector('.wf-desktop.wf-narrow'));
      assert.deepEqual(await sizes(), {small: 16, large: 24, field: 16, row: 16, button: 16});
      await page.setViewport({width: 800, height: 600});
      await page.waitForFunction(() => !document.querySelector('.wf-desktop.wf-narrow'));
      assert.deepEqual(await sizes(), {small: 11, large: 24, field: 13, row: 13, button: 11});
      assert.deepEqual(page.errors, []);
    } finally {
      await page.done();
    }
  });
});

describe('the message box', () => {
  test('its completion runs once the box is answered, by OK, Enter, Escape or its close button, once each',
    async () => {
      const page = await openTestPage(session, 'msgbox_page');
      try {
        const answers = () => page.$eval('.wf-label-text', e => e.textContent);
        const boxShown = () => page.$$eval('[role="alertdialog"]', boxes => boxes.length);
        const ways = [
          ['OK', () => page.click('.wf-msgbox-ok')],
          ['Enter', () => page.keyboard.press('Enter')],
          ['Escape', () => page.keyboard.press('Escape')],
          ['close button', () => page.click('.wf-msgbox .wf-close')],
        ];
        for (const [index, [way, answer]] of ways.entries()) {
          await page.click('xpath///button[text()="Сообщить"]');
          assert.equal(await boxShown(), 1, way);
          // The page has had its turn: nothing answered the box yet.
          await page.evaluate(() => new Promise(requestAnimationFrame));
          assert.equal(await answers(), `Ответов: ${index}`, way);
          await answer();
          assert.equal(await boxShown(), 0, way);
          assert.equal(await answers(), `Ответов: ${index + 1}`, way);
        }
        // Nothing more came after the last answer.
        await page.evaluate(() => new Promise(requestAnimationFrame));
        assert.equal(await answers(), `Ответов: ${ways.length}`);
        assert.deepEqual(page.errors, []);
      } finally {
        await page.done();
      }
    });
});
