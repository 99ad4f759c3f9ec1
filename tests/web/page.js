// A test page of its own for a control: one of the small programs of tests/web/pages, built into PAGES by
// scripts/build-web, served with the site's styles and fonts and opened in the session's Chromium.
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {serve} = require('./session');

const SITE = path.resolve(process.env.SITE || path.join(__dirname, '../../build-web/site'));
const PAGES = path.resolve(process.env.PAGES || path.join(__dirname, '../../build-web/app/tests/web/pages'));

// Opens the page of program `name` (e.g. 'labels_page') once its first window shows. The page's
// `errors` collects what it threw; `done()` closes it and ends its server.
async function openTestPage(session, name, viewport = {width: 800, height: 600}) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'magicnumber-page-'));
  fs.cpSync(path.join(SITE, 'forms.css'), path.join(folder, 'forms.css'));
  fs.cpSync(path.join(SITE, 'fonts'), path.join(folder, 'fonts'), {recursive: true});
  for (const file of [`${name}.js`, `${name}.wasm`]) fs.cpSync(path.join(PAGES, file), path.join(folder, file));
  fs.cpSync(path.join(__dirname, 'pages', 'start.js'), path.join(folder, 'start.js'));
  fs.writeFileSync(path.join(folder, 'index.html'), `<!DOCTYPE html>
<html lang="ru">
<head>
<meta charset="utf-8">
<title>${name}</title>
<link rel="icon" href="data:,">
<link rel="stylesheet" href="forms.css">
<script src="${name}.js" defer></script>
<script src="start.js" defer></script>
</head>
<body><main id="program"></main></body>
</html>
`);
  const server = await serve(folder);
  const page = await session.browser.newPage();
  page.errors = [];
  page.on('pageerror', e => page.errors.push(e.message));
  page.on('console', m => m.type() === 'error' && page.errors.push(m.text()));
  await page.setViewport(viewport);
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  await page.waitForSelector('.wf-window:not([hidden])');
  page.done = async () => {
    await page.close();
    server.close();
    fs.rmSync(folder, {recursive: true, force: true});
  };
  return page;
}

module.exports = {openTestPage};
