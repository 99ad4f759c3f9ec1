// Opens the page and saves a screenshot: node shot.js <site> <png> [width height]
'use strict';
const {serve, launch} = require('./session');
(async () => {
  const [site, png, width = '1024', height = '700'] = process.argv.slice(2);
  const server = await serve(require('node:path').resolve(site));
  const {browser, close} = await launch();
  const page = await browser.newPage();
  page.on('console', m => console.log('console:', m.text()));
  page.on('pageerror', e => console.log('pageerror:', e.message));
  await page.setViewport({width: Number(width), height: Number(height)});
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  await page.waitForSelector('.wf-window:not([hidden])');
  await new Promise(r => setTimeout(r, 300));
  await page.screenshot({path: png});
  await close();
  server.close();
})();
