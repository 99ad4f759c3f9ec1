// Pages opened in the session's Chromium: the program's own, and the test page of a control, one of the
// small programs of tests/web/pages built into PAGES by scripts/build-web, served with the site's styles
// and fonts.
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {after, afterEach, before} = require('node:test');
const {engine, launch, serve, skipped} = require('./session');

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
  const page = await session.newPage();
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

// For the tests of one file: the program's site served on 127.0.0.1 and a Chromium of its own, from the
// first test to the last, with the browser's `permissions` granted to the site.
function programSession(permissions = []) {
  const program = {};
  before(async () => {
    program.server = await serve(SITE);
    program.url = `http://127.0.0.1:${program.server.address().port}/`;
    if (skipped()) return;
    program.session = await launch();
    // Only Chromium grants them to a test (its tests that need them say so).
    if (permissions.length && engine === 'chromium') {
      await program.session.browser.defaultBrowserContext().overridePermissions(program.url, permissions);
    }
  });
  // A failed test leaves its pages open; the next test starts with none.
  afterEach(async () => {
    await program.session?.closePages();
  });
  after(async () => {
    await program.session?.close();
    program.server?.close();
  });
  return program;
}

// Opens the program's page of a programSession once its main window and picture are shown.
async function openProgram({session, url}, viewport = {width: 1024, height: 700}) {
  const page = await session.newPage();
  await page.setViewport(viewport);
  await page.goto(url);
  await page.waitForSelector('.wf-window:not([hidden])');
  await page.waitForFunction(() => document.querySelector('.wf-image canvas')?.width > 0);
  return page;
}

module.exports = {openProgram, openTestPage, programSession};
