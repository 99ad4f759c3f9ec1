// The README's screenshot of the web build: both windows, a result shown.
// usage: node shot.js <site> <png>
'use strict';
const path = require('node:path');
const {serve, launch} = require('./session');

(async () => {
  const [site, png] = process.argv.slice(2);
  const server = await serve(path.resolve(site));
  const {browser, close} = await launch();
  try {
    const page = await browser.newPage();
    await page.setViewport({width: 1160, height: 720});
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    await page.waitForSelector('.wf-window:not([hidden])');
    for (const [name, keys] of [['День рождения', '19'], ['Месяц рождения', 'н'], ['Год рождения', '1987']]) {
      const selector = `input[aria-label="${name}"]`;
      await page.click(selector);
      await page.$eval(selector, e => e.select());
      await page.keyboard.type(keys);
    }
    await page.click('button.wf-control');
    // The result window beside the main one, dragged by its title bar.
    const bar = await page.$('xpath///div[contains(@class, "wf-window")][.//span[text()="Form2"]]/div[@class="wf-titlebar"]');
    const box = await bar.boundingBox();
    await page.mouse.move(box.x + 60, box.y + 15);
    await page.mouse.down();
    await page.mouse.move(box.x + 60 + 300, box.y + 15 + 130, {steps: 5});
    await page.mouse.up();
    await page.screenshot({path: png});
  } finally {
    await close();
    server.close();
  }
})();
