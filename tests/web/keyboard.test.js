// The program with the keyboard alone, in headless Chromium: what Tab does to a picker, the result window
// taking the focus and giving it back, and the window menu.
'use strict';

const assert = require('node:assert/strict');
const {describe} = require('node:test');
const {openProgram, programSession} = require('./page');
const {CDP, engine, test} = require('./session');

const LEAD_IN = 'Ваше магическое число - ';
const program = programSession();

// The focused element: its name (a picker's or the button's), and a field's text and highlight.
function focused(page) {
  return page.evaluate(() => {
    const e = document.activeElement;
    const frame = e.closest('.wf-window');
    return {
      name: e.getAttribute('aria-label') || e.textContent,
      window: frame && frame.querySelector('.wf-caption').textContent,
      ...(e.tagName === 'INPUT' ? {text: e.value, start: e.selectionStart, end: e.selectionEnd} : {}),
    };
  });
}

async function press(page, key, modifier) {
  if (modifier) await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  if (modifier) await page.keyboard.up(modifier);
}

// From the start, by Tab to the year, «2000» typed over it, and Shift+Tab back to the button.
async function yearAndBackToTheButton(page) {
  for (let i = 0; i < 3; ++i) await press(page, 'Tab');
  await page.keyboard.type('2000');
  await press(page, 'Tab', 'Shift');
}

function resultWindow(page) {
  return page.evaluate(() => {
    const frame = [...document.querySelectorAll('.wf-window')].find(
      f => f.querySelector('.wf-caption')?.textContent === 'Form2');
    return {visible: !frame.hidden, text: frame.querySelector('.wf-label:not([role]) .wf-label-text').textContent};
  });
}

describe('Tab into a picker', () => {
  test('the window\'s first focus highlights the day picker\'s text as Tab does, and a day typed replaces it', async () => {
    const page = await openProgram(program);
    assert.deepEqual(await focused(page), {window: 'Магическое число', name: 'День рождения', text: 'Дата', start: 0, end: 4});
    await page.keyboard.type('19');
    assert.deepEqual(await focused(page), {window: 'Магическое число', name: 'День рождения', text: '19', start: 2, end: 2});
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('highlights its whole text, Tab and Shift+Tab alike, and what is typed replaces it', async () => {
    const page = await openProgram(program);
    // Each step: the key, then the focused control and what its field shows.
    const steps = [
      ['Tab', null, {name: 'Месяц рождения', text: 'Месяц', start: 0, end: 5}],
      // Typed over: «м» completes to the first month, the rest highlighted.
      ['м', null, {name: 'Месяц рождения', text: 'Март', start: 1, end: 4}],
      ['Tab', null, {name: 'Узнайте ваше магическое число!'}],
      ['Tab', null, {name: 'Год рождения', text: 'Год', start: 0, end: 3}],
      ['1987', null, {name: 'Год рождения', text: '1987', start: 4, end: 4}],
      ['Tab', null, {name: 'День рождения', text: 'Дата', start: 0, end: 4}],
      ['3', null, {name: 'День рождения', text: '3', start: 1, end: 1}],
      ['Tab', 'Shift', {name: 'Год рождения', text: '1987', start: 0, end: 4}],
      ['Tab', 'Shift', {name: 'Узнайте ваше магическое число!'}],
      ['Tab', 'Shift', {name: 'Месяц рождения', text: 'Март', start: 0, end: 4}],
    ];
    for (const [key, modifier, expected] of steps) {
      if (key === 'Tab') await press(page, key, modifier);
      else await page.keyboard.type(key);
      assert.deepEqual(await focused(page), {window: 'Магическое число', ...expected}, `${modifier || ''} ${key}`);
    }
    // The date the keys entered: 3 Март 1987 gives 3 + 3 + (1 + 9 + 8 + 7) = 31, then 4.
    await press(page, 'Tab');
    await press(page, 'Space');
    assert.ok((await resultWindow(page)).text.startsWith(`${LEAD_IN}4.`));
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

describe('the result window', () => {
  // How the button is pressed, and where the focus is when the result comes.
  const ways = [
    {name: 'Space on the button', press: page => press(page, 'Space')},
    {name: 'a click on the button', press: page => page.click('button.wf-button.wf-control')},
  ];
  for (const way of ways) {
    test(`takes the focus when ${way.name} shows it; Escape hides it and the focus goes back`, async t => {
      const page = await openProgram(program);
      await yearAndBackToTheButton(page);
      assert.equal((await focused(page)).name, 'Узнайте ваше магическое число!');
      await way.press(page);
      assert.equal((await resultWindow(page)).visible, true);
      assert.equal((await focused(page)).window, 'Form2');
      // What a screen reader hears of the window that took the focus: the dialog, its caption and its message.
      if (engine === 'chromium') {
        const frame = await page.evaluateHandle(() => document.activeElement);
        const heard = await page.accessibility.snapshot({root: frame, interestingOnly: false});
        assert.deepEqual({role: heard.role, name: heard.name, description: heard.description},
          {role: 'dialog', name: 'Form2', description: (await resultWindow(page)).text});
      } else {
        t.diagnostic(`${engine}: what a screen reader hears is not checked: the accessibility tree comes only over ${CDP}`);
      }
      // Tab and Enter leave it where it is: it has nothing to go to.
      await press(page, 'Tab');
      await press(page, 'Enter');
      assert.equal((await focused(page)).window, 'Form2');
      await press(page, 'Escape');
      assert.equal((await resultWindow(page)).visible, false);
      assert.deepEqual(await focused(page), {name: 'Узнайте ваше магическое число!', window: 'Магическое число'});
      // Shown again, it takes the focus again.
      await press(page, 'Space');
      assert.equal((await focused(page)).window, 'Form2');
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }

  test('Escape in the main window hides nothing; with a list open it closes the list alone', async () => {
    const page = await openProgram(program);
    await yearAndBackToTheButton(page);
    await press(page, 'Space');
    // Back in the main window with the result still shown (which lies over the year picker): the year
    // picker, its list opened.
    await page.focus('input[aria-label="Год рождения"]');
    await press(page, 'F4');
    await press(page, 'Escape');
    const list = await page.$eval('input[aria-label="Год рождения"]', i => i.getAttribute('aria-expanded'));
    assert.equal(list, 'false');
    await press(page, 'Escape');
    assert.equal((await resultWindow(page)).visible, true);
    assert.equal((await focused(page)).name, 'Год рождения');
    await page.close();
  });
});

describe('the window menu', () => {
  // A window's frame and client area on the page, by its caption.
  function windowNamed(page, caption) {
    return page.evaluate(c => {
      const f = [...document.querySelectorAll('.wf-window')].find(w => w.querySelector('.wf-caption').textContent === c);
      const r = f.getBoundingClientRect();
      const client = f.querySelector('.wf-client').getBoundingClientRect();
      return {visible: !f.hidden, left: r.left, top: r.top, height: r.height, width: client.width,
        clientHeight: client.height};
    }, caption);
  }

  // Opens the active window's menu, picks `item` with the arrow keys, and says what the menu offered.
  async function fromMenu(page, item, opener = 'Space') {
    await press(page, opener, 'Alt');
    const offered = await page.$$eval('[role="menu"] [role="menuitem"]', rows => rows.map(
      r => [r.firstChild.textContent, r.getAttribute('aria-disabled') !== 'true']));
    for (let i = 0; i < offered.length && (await page.evaluate(() => document.activeElement.firstChild?.textContent)) !== item; ++i) {
      await press(page, 'ArrowDown');
    }
    assert.equal(await page.evaluate(() => document.activeElement.firstChild.textContent), item);
    await press(page, 'Enter');
    return offered;
  }

  test('Alt+Space and Alt+- open it; it maximises, restores, minimises and restores the window', async () => {
    const page = await openProgram(program);
    const before = await windowNamed(page, 'Магическое число');
    const offered = await fromMenu(page, 'Развернуть');
    assert.deepEqual(offered, [['Восстановить', false], ['Переместить', true], ['Размер', false],
      ['Свернуть', true], ['Развернуть', true], ['Закрыть', true]]);
    // Maximised, the client area is the viewport's less the title bar; the focus is back in the day picker.
    assert.deepEqual(await windowNamed(page, 'Магическое число'),
      {visible: true, left: -1, top: -1, height: 700 + 2, width: 1024, clientHeight: 700 - 30});
    assert.equal((await focused(page)).name, 'День рождения');
    const restoring = await fromMenu(page, 'Восстановить', 'Minus');
    assert.deepEqual(restoring.map(r => r[1]), [true, false, false, true, false, true]);
    assert.deepEqual(await windowNamed(page, 'Магическое число'), before);
    await fromMenu(page, 'Свернуть');
    assert.equal((await windowNamed(page, 'Магическое число')).height, 32);
    await fromMenu(page, 'Восстановить');
    assert.deepEqual(await windowNamed(page, 'Магическое число'), before);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('Move and Size go by the arrow keys; Enter keeps, Escape puts back', async () => {
    const page = await openProgram(program, {width: 1400, height: 900});
    await page.focus('input[aria-label="Год рождения"]');
    await page.$eval('input[aria-label="Год рождения"]', e => e.select());
    await page.keyboard.type('2000');
    await press(page, 'Tab', 'Shift');
    await press(page, 'Space');
    const start = await windowNamed(page, 'Form2');
    await fromMenu(page, 'Переместить');
    for (const key of ['ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowDown', 'ArrowDown']) await press(page, key);
    await press(page, 'Enter');
    const moved = await windowNamed(page, 'Form2');
    assert.deepEqual([moved.left, moved.top], [start.left + 30, start.top + 20]);
    await fromMenu(page, 'Переместить');
    await press(page, 'ArrowLeft');
    await press(page, 'Escape');
    assert.deepEqual(await windowNamed(page, 'Form2'), moved);
    // The result window is sizeable: Size is offered, and Escape leaves the window where it was.
    await fromMenu(page, 'Размер');
    for (const key of ['ArrowRight', 'ArrowRight', 'ArrowDown']) await press(page, key);
    assert.deepEqual([(await windowNamed(page, 'Form2')).width, (await windowNamed(page, 'Form2')).clientHeight],
      [521 + 20, 395 + 10]);
    await press(page, 'Escape');
    assert.deepEqual(await windowNamed(page, 'Form2'), moved);
    assert.equal((await focused(page)).window, 'Form2');
    // Close hides the result window; the focus goes back to the button.
    await fromMenu(page, 'Закрыть');
    assert.equal((await windowNamed(page, 'Form2')).visible, false);
    assert.deepEqual(await focused(page), {name: 'Узнайте ваше магическое число!', window: 'Магическое число'});
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('Escape closes the menu alone and the focus goes back where it was', async () => {
    const page = await openProgram(program);
    await press(page, 'Tab');
    await press(page, 'Space', 'Alt');
    assert.equal(await page.$$eval('[role="menu"]', m => m.length), 1);
    await press(page, 'Escape');
    assert.equal(await page.$$eval('[role="menu"]', m => m.length), 0);
    assert.equal((await focused(page)).name, 'Месяц рождения');
    await page.close();
  });
});
