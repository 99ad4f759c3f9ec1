// The harness itself: a test whose browser dies under it says how the browser ended and what it last
// wrote, where the test alone could say only that its connection closed.
'use strict';

const assert = require('node:assert/strict');
const {launch, reportingBrowsers, test} = require('./session');

test('a browser killed under a test is reported with its end and its last lines',
  {skipIn: {webkit: 'each page has a WebKitWebDriver and a MiniBrowser of its own: there is no one browser to kill'}}, async () => {
  const session = await launch();
  try {
    const page = await session.newPage();
    await page.goto('about:blank');
    session.browser.process().kill('SIGKILL');
    await assert.rejects(reportingBrowsers(() => page.evaluate('1 + 1')),
      e => /the browser ended by itself \(signal SIGKILL\); its last lines:\n/.test(e.message));
  } finally {
    await session.close();
  }
});

test('a browser the test closed itself is not reported', async () => {
  const session = await launch();
  const page = await session.newPage();
  await session.close();
  await assert.rejects(reportingBrowsers(() => page.evaluate('1 + 1')), e => !/ended by itself/.test(e.message));
});
