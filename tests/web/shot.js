// The screenshots of the web build in the README and docs/web.md: on a desktop, both windows with a result shown; with --phone,
// a 390 x 844 phone with touch: the date being picked from an open list beside the result.
// usage: node shot.js [--phone] <site> <png>
'use strict';
const path = require('node:path');
const {serve, launch} = require('./session');
const {openProgram, frameOf, DAY, MONTH, YEAR, BUTTON, RESULT} = require('./program');

async function desktop(browser, url, png) {
  const page = await openProgram(browser, url, {width: 1160, height: 720});
  for (const [selector, keys] of [[DAY, '19'], [MONTH, 'н'], [YEAR, '1987']]) {
    await page.click(selector);
    await page.$eval(selector, e => e.select());
    await page.keyboard.type(keys);
  }
  await page.click(BUTTON);
  // The result window beside the main one, dragged by its title bar.
  const bar = await page.$(`${frameOf(RESULT)}/div[@class="wf-titlebar"]`);
  const box = await bar.boundingBox();
  await page.mouse.move(box.x + 60, box.y + 15);
  await page.mouse.down();
  await page.mouse.move(box.x + 60 + 300, box.y + 15 + 130, {steps: 5});
  await page.mouse.up();
  await page.screenshot({path: png});
}

async function phone(browser, url, png) {
  const viewport = {width: 390, height: 844, isMobile: true, hasTouch: true};
  const page = await openProgram(browser, url, viewport);
  const tapRow = async text => {
    const row = await page.$(`xpath///div[@role="option" and text()="${text}"]`);
    await row.evaluate(r => r.scrollIntoView({block: 'nearest'}));
    await row.tap();
  };
  await (await page.$(`${DAY} + .wf-combobox-arrow`)).tap();
  await tapRow('19');
  await (await page.$(MONTH)).tap();
  await page.$eval(MONTH, e => e.select());
  await page.keyboard.type('н');
  await (await page.$(`${YEAR} + .wf-combobox-arrow`)).tap();
  const year = await page.$(`xpath///div[@role="option" and text()="1987"]`);
  await year.evaluate(r => r.scrollIntoView({block: 'center'}));
  await page.evaluate(() => window.scrollTo(0, 0));
  const picking = await page.screenshot({encoding: 'base64'});
  await tapRow('1987');
  await (await page.$(BUTTON)).tap();
  const result = await page.screenshot({encoding: 'base64'});
  // Side by side, on a page of their own.
  const board = await browser.newPage();
  await board.setViewport({width: 2 * viewport.width + 16, height: viewport.height});
  await board.setContent(`<body style="margin:0;display:flex;gap:16px;background:#fff">
    <img src="data:image/png;base64,${picking}"><img src="data:image/png;base64,${result}"></body>`);
  await board.evaluate(() => Promise.all([...document.images].map(i => i.decode())));
  await board.screenshot({path: png});
}

(async () => {
  const args = process.argv.slice(2);
  const onPhone = args[0] === '--phone';
  const [site, png] = onPhone ? args.slice(1) : args;
  const server = await serve(path.resolve(site));
  const {browser, close} = await launch();
  try {
    await (onPhone ? phone : desktop)(browser, `http://127.0.0.1:${server.address().port}/`, png);
  } finally {
    await close();
    server.close();
  }
})();
