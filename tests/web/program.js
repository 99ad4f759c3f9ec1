// The program's page as the Chromium tests see it: the site served for a test file, its controls by the
// names a screen reader gives them, the page opened and ready, and the magic number by the rule.
// SITE names the folder scripts/build-web made.
'use strict';

const path = require('node:path');
const {after, before} = require('node:test');
const {engine, serve, launch, skipped, watch} = require('./session');

const SITE = path.resolve(process.env.SITE || path.join(__dirname, '../../build-web/site'));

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

// The site served and a fresh Chromium for the test file that calls this: started before its tests and
// ended after them. The object returned has `browser` and `url` from then on.
function siteForTests(folder = SITE) {
  const site = {};
  let server;
  let session;
  before(async () => {
    server = await serve(folder);
    site.url = `http://127.0.0.1:${server.address().port}/`;
    if (skipped()) return;
    session = await launch();
    site.browser = session.browser;
  });
  after(async () => {
    await session?.close();
    server?.close();
  });
  return site;
}

// A new page at `viewport`, once the main window and its picture are shown; what it threw in page.errors,
// what it asked for in page.requests.
async function openProgram(browser, url, viewport) {
  const page = watch(await browser.newPage());
  // WebDriver classic tells nothing of the page's requests, as puppeteer does.
  const requests = engine === 'webkit' ? null : [];
  // Firefox tells of data: URLs too, which fetch nothing.
  if (requests) page.on('request', r => r.url().startsWith('data:') || requests.push(r.url()));
  await page.setViewport(viewport);
  await page.goto(url);
  await page.waitForSelector('.wf-desktop:not(.wf-snapshot) > .wf-window:not([hidden])');
  // The picture comes a frame after the window, as a page's images do.
  await page.waitForFunction(() => document.querySelector('.wf-image canvas')?.width > 0);
  // What WebKit fetched for the page, as the page itself tells.
  page.requests = requests || await page.evaluate(() => [location.href, ...performance.getEntriesByType('resource').map(e => e.name)]);
  return page;
}

// The frame of the window with that caption, for page.$ and friends.
function frameOf(caption) {
  return `xpath///div[contains(@class, "wf-window")][.//span[@class="wf-caption" and text()="${caption}"]]`;
}

module.exports = {
  SITE, MAIN, RESULT, LEAD_IN, magicNumber, siteForTests, openProgram, frameOf,
  DAY: picker('День рождения'),
  MONTH: picker('Месяц рождения'),
  YEAR: picker('Год рождения'),
  BUTTON: 'button.wf-button.wf-control',
  MAIN_X: '[role="button"][aria-label="Закрыть программу"]',
  RESULT_X: '[role="button"][aria-label="Скрыть результат"]',
  ERROR_BOX: '[role="alertdialog"]',
};
