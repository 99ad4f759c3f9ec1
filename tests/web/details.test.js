// The page's smaller promises, in headless Chromium: the result text selected and copied, a keyboard of
// digits for the day and the year, the error text's language, the page's description.
'use strict';

const assert = require('node:assert/strict');
const {describe} = require('node:test');
const {openProgram, programSession} = require('./page');
const {CLIPBOARD, WEBKIT_PHONE, chromiumOnly, test} = require('./session');

const picker = name => `input[role="combobox"][aria-label="${name}"]`;
const DAY = picker('День рождения');
const MONTH = picker('Месяц рождения');
const YEAR = picker('Год рождения');
const BUTTON = 'button.wf-button.wf-control';
// The result window's message: its label that is no button.
const MESSAGE = 'xpath///div[contains(@class, "wf-window")][.//span[@class="wf-caption" and text()="Form2"]]' +
  '//div[contains(@class, "wf-label") and not(@role)]/span';

// The clipboard may be read back: Ctrl+C is checked by what it holds.
const program = programSession(['clipboard-read', 'clipboard-write']);

async function showResult(page, year) {
  await page.focus(YEAR);
  await page.$eval(YEAR, e => e.select());
  await page.keyboard.type(year);
  await page.click(BUTTON);
  await page.waitForSelector(MESSAGE);
}

async function withControl(page, action) {
  await page.keyboard.down('Control');
  await action();
  await page.keyboard.up('Control');
}

describe('the result text', () => {
  test('the mouse selects in it, Ctrl+A selects it whole and Ctrl+C copies it', {skipIn: chromiumOnly(CLIPBOARD)}, async () => {
    const page = await openProgram(program);
    await showResult(page, '2000');
    const message = await (await page.$(MESSAGE)).evaluate(e => e.textContent);
    assert.ok(message.startsWith('Ваше магическое число - 2.'));
    // A drag across the first line, starting on the window while it is inactive (the result window lies
    // over the day picker: the focus is put there, not clicked).
    await page.focus(DAY);
    const box = await (await page.$(MESSAGE)).boundingBox();
    await page.mouse.move(box.x + 2, box.y + 5);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width - 2, box.y + 8, {steps: 5});
    await page.mouse.up();
    const dragged = await page.evaluate(() => getSelection().toString());
    assert.ok(dragged.length > 10 && message.includes(dragged.trim()), JSON.stringify(dragged));

    await withControl(page, () => page.keyboard.press('KeyA'));
    assert.equal(await page.evaluate(() => getSelection().toString()), message);
    await withControl(page, () => page.keyboard.press('KeyC', {commands: ['copy']}));
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), message);
    await page.close();
  });

  test('the red X and the prompt are no text to select', {skipIn: chromiumOnly(CLIPBOARD)}, async () => {
    const page = await openProgram(program);
    await showResult(page, '2000');
    const selectable = await page.$$eval('.wf-label', labels => labels.map(
      l => [l.getAttribute('aria-label') || l.textContent.slice(0, 12), getComputedStyle(l.firstChild).userSelect]));
    assert.deepEqual(selectable, [
      ['Введите дату', 'none'], ['Закрыть программу', 'none'], ['Ваше магичес', 'text'], ['Скрыть результат', 'none'],
    ]);
    await page.close();
  });
});

test('the day and the year, lists of numbers, ask a phone for its keyboard of digits; the month does not', {skipIn: WEBKIT_PHONE}, async () => {
  const page = await openProgram(program, {width: 390, height: 844, isMobile: true, hasTouch: true});
  const modes = [];
  for (const selector of [DAY, MONTH, YEAR]) modes.push(await page.$eval(selector, e => e.inputMode));
  assert.deepEqual(modes, ['numeric', '', 'numeric']);
  await page.close();
});

test('the error box\'s English text is marked as English in the Russian page', async () => {
  const page = await openProgram(program);
  await page.click(BUTTON);
  const languages = await page.$eval('[role="alertdialog"]', box => {
    const text = document.getElementById(box.getAttribute('aria-describedby'));
    const caption = document.getElementById(box.getAttribute('aria-labelledby'));
    return {text: [text.textContent, text.closest('[lang]').lang], caption: caption.closest('[lang]').lang};
  });
  assert.deepEqual(languages, {text: ["'''' is not a valid integer value.", 'en'], caption: 'ru'});
  await page.close();
});

test('the page describes itself to search engines and link previews, in Russian', async () => {
  const page = await openProgram(program);
  const description = await page.$eval('meta[name="description"]', m => m.content);
  // Long enough to say something, short enough for a result page's snippet.
  assert.ok(description.length >= 50 && description.length <= 160, description);
  assert.match(description, /^[А-Яа-яЁё0-9 ,.\-–—!?]+$/);
  await page.close();
});
