// The program's page as the Chromium tests see it: its controls by the names a screen reader gives them,
// the page opened and ready, and the magic number by the rule.
'use strict';

const picker = name => `input[role="combobox"][aria-label="${name}"]`;

const MAIN = 'Магическое число';
const RESULT = 'Form2';
const LEAD_IN = 'Ваше магическое число - ';

// The magic number by the rule: day and month terms by position, the year's digits, reduced to one digit.
function magicNumber(day, month, year) {
  const term = v => (v > 9 ? Math.trunc(v / 10) + (v % 10) : v);
  let s = term(day) + term(month) + (year % 10) + (Math.trunc(year / 10) % 10) + (Math.trunc(year / 100) % 10) +
    Math.trunc(year / 1000);
  while (s > 9) s = Math.trunc(s / 10) + (s % 10);
  return s;
}

// A new page at `viewport`, once the main window and its picture are shown; uncaught errors in page.errors.
async function openProgram(browser, url, viewport) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', e => errors.push(e.message));
  await page.setViewport(viewport);
  await page.goto(url);
  await page.waitForSelector('.wf-window:not([hidden])');
  // The picture comes a frame after the window, as a page's images do.
  await page.waitForFunction(() => document.querySelector('.wf-image canvas')?.width > 0);
  page.errors = errors;
  return page;
}

// The frame of the window with that caption, for page.$ and friends.
function frameOf(caption) {
  return `xpath///div[contains(@class, "wf-window")][.//span[@class="wf-caption" and text()="${caption}"]]`;
}

module.exports = {
  MAIN, RESULT, LEAD_IN, magicNumber, openProgram, frameOf,
  DAY: picker('День рождения'),
  MONTH: picker('Месяц рождения'),
  YEAR: picker('Год рождения'),
  BUTTON: 'button.wf-button.wf-control',
  MAIN_X: '[role="button"][aria-label="Закрыть программу"]',
  RESULT_X: '[role="button"][aria-label="Скрыть результат"]',
  ERROR_BOX: '[role="alertdialog"]',
};
