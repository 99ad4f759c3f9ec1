// axe-core's audit of the page in headless Chromium: every rule it runs by default, in the four states a
// user meets (the start, a list open, the error box, the result), on a desktop and on two phones.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const {describe} = require('node:test');
const {siteForTests, openProgram, MONTH, YEAR, BUTTON, ERROR_BOX, RESULT_X} = require('./program');
const {WEBKIT_PHONE, test} = require('./session');

const AXE = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
const SCREENS = [
  {name: 'desktop', viewport: {width: 1024, height: 700}},
  {name: 'phone 390x844', viewport: {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true},
    skipIn: WEBKIT_PHONE},
  {name: 'phone 320x568', viewport: {width: 320, height: 568, deviceScaleFactor: 2, isMobile: true, hasTouch: true},
    skipIn: WEBKIT_PHONE},
];

const site = siteForTests();

// The rules broken and where, one line each: axe's own report is too long to read in a failure.
async function violations(page) {
  // Evaluated through the DevTools protocol, which the page's Content-Security-Policy does not govern.
  await page.evaluate(AXE);
  const report = await page.evaluate(() => axe.run(document));
  return report.violations.flatMap(v => v.nodes.map(n => `${v.id}: ${n.target.join(' ')}: ${n.failureSummary}`));
}

describe('axe-core', () => {
  for (const {name, viewport, skipIn} of SCREENS) {
    test(`${name}: no violation at the start, with a list open, in the error box and with the result`, {skipIn}, async () => {
      const page = await openProgram(site.browser, site.url, viewport);
      const found = {};
      found.start = await violations(page);
      await page.focus(MONTH);
      await page.keyboard.press('F4');
      assert.equal(await page.$eval(MONTH, i => i.getAttribute('aria-expanded')), 'true');
      found.list = await violations(page);
      await page.keyboard.press('Escape');
      await page.click(BUTTON);
      await page.waitForSelector(ERROR_BOX);
      found.error = await violations(page);
      await page.keyboard.press('Enter');
      await page.focus(YEAR);
      await page.$eval(YEAR, e => e.select());
      await page.keyboard.type('1987');
      await page.click(BUTTON);
      await page.waitForSelector(RESULT_X, {visible: true});
      found.result = await violations(page);
      assert.deepEqual(found, {start: [], list: [], error: [], result: []});
      await page.close();
    });
  }
});
