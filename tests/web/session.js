// A private session for the web build: a static server on 127.0.0.1 for the site folder, and a fresh
// browser with its own profile, talking to nothing but that server. ENGINE names the browser: chromium
// (the default) and firefox through puppeteer-core, webkit through WebKitWebDriver (webkit.js), which gives
// the part of puppeteer's Page the tests use on every engine.
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const {test: nodeTest} = require('node:test');
const puppeteer = require('puppeteer-core');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.ttf': 'font/ttf',
  '.otf': 'font/otf',
  '.woff2': 'font/woff2',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// Serves the folder `site`; `transform(name, bytes)` may change what goes out (the benchmark compresses).
// `site` may be a function that names the folder at each request: a server that moves to another build on
// the same address, or, where it gives null, one that is down and drops every connection, or, where it
// gives {status, headers}, one that answers so.
function serve(site, transform) {
  const server = http.createServer((request, response) => {
    const folder = typeof site === 'function' ? site(request) : site;
    if (folder === null) {
      request.socket.destroy();
      return;
    }
    if (typeof folder === 'object') {
      response.writeHead(folder.status, folder.headers);
      response.end();
      return;
    }
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(folder, name === '/' ? 'index.html' : name);
    if (!file.startsWith(folder + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    let body = fs.readFileSync(file);
    const headers = {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store'};
    if (transform) body = transform(name, body, headers, request);
    headers['Content-Length'] = body.length;
    response.writeHead(200, headers);
    response.end(body);
  });
  // A server that a failed test left open does not keep the test process from ending.
  server.unref();
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const ENGINES = ['chromium', 'firefox', 'webkit'];
const engine = process.env.ENGINE || 'chromium';
if (!ENGINES.includes(engine)) throw new Error(`ENGINE is ${engine}; it names one of ${ENGINES.join(', ')}`);

// The executable of `variable`, or the first of `names` on PATH.
function executable(variable, names) {
  if (process.env[variable]) return process.env[variable];
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of names) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error(`no ${names[0]} on PATH; set ${variable} to its executable`);
}

// How long one call into a page (a click, a key, an evaluation) may take, as long as a wait: a page's own
// steps take well under a second, and one that does not answer is hung.
const PROTOCOL_TIMEOUT_MS = 30000;
const CLOSE_TIMEOUT_MS = 10000;
// The longest test takes a few seconds.
const TEST_TIMEOUT_MS = 90000;

// Whether an error says that a page did not answer in time.
const ranOut = e => e instanceof puppeteer.TimeoutError || /timed out/.test(e?.message);

// What the page's program threw, from a page's 'pageerror': Firefox tells through it its own reports too
// (a refusal of the page's policy, a font that did not download), which are none of the program's, and
// names a thrown error with its type. Null for such a report.
function programError(e) {
  if (engine !== 'firefox') return e.message;
  if (/^(Content-Security-Policy|downloadable font): /.test(e.message)) return null;
  return e.message.replace(/^\w*Error: /, '');
}

// A page whose waits fail at once, with the cause, when it has died: crashed, closed, or its program threw
// (the module stops there). Its program's errors are collected in page.errors.
function watch(page) {
  page.errors = [];
  let die;
  const death = new Promise((resolve, reject) => { die = reject; });
  death.catch(() => {});
  page.on('pageerror', e => {
    const thrown = programError(e);
    if (thrown === null) return;
    page.errors.push(thrown);
    die(new Error(`the page's program threw: ${thrown}`));
  });
  page.on('error', e => die(new Error(`the page crashed: ${e.message}`)));
  page.on('close', () => die(new Error('the page was closed')));
  for (const name of ['goto', 'waitForSelector', 'waitForFunction', 'waitForNavigation', 'evaluate']) {
    const wait = page[name].bind(page);
    page[name] = (...args) => Promise.race([wait(...args), death]);
  }
  // Puppeteer's WebDriver BiDi knows the space bar only by its character, the keypad's Enter by its code.
  if (engine === 'firefox') {
    for (const name of ['press', 'down', 'up']) {
      const key = page.keyboard[name].bind(page.keyboard);
      page.keyboard[name] = (k, ...rest) => key({Space: ' ', NumpadEnter: '\uE007'}[k] || k, ...rest);
    }
  }
  return page;
}

// What a fresh Firefox asks for of the network on its own, turned off: the tests' pages reach nothing but
// their server.
const FIREFOX_PREFS = {
  'app.update.enabled': false, 'browser.safebrowsing.malware.enabled': false,
  'browser.safebrowsing.phishing.enabled': false, 'network.captive-portal-service.enabled': false,
  'network.connectivity-service.enabled': false, 'extensions.getAddons.cache.enabled': false,
  'datareporting.policy.dataSubmissionEnabled': false, 'toolkit.telemetry.enabled': false,
  'browser.shell.checkDefaultBrowser': false, 'dom.push.enabled': false,
};

function startOptions(profile) {
  if (engine === 'firefox') {
    return {
      browser: 'firefox', executablePath: executable('FIREFOX', ['firefox-esr', 'firefox']), headless: true,
      userDataDir: profile, protocolTimeout: PROTOCOL_TIMEOUT_MS, extraPrefsFirefox: FIREFOX_PREFS,
    };
  }
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
  ];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  // Puppeteer hides a headless Chromium's scroll bars; the pages are tested with the bars a user sees.
  return {
    executablePath: executable('CHROMIUM', ['chromium', 'chromium-browser', 'google-chrome']), headless: true, args,
    ignoreDefaultArgs: ['--hide-scrollbars'], userDataDir: profile, protocolTimeout: PROTOCOL_TIMEOUT_MS,
  };
}

// A fresh browser in a profile of its own. A start that failed (before any test used it) is tried once
// more in a new profile, and says so; puppeteer's error carries what the browser wrote.
async function startBrowser() {
  for (let attempt = 1; ; attempt++) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), `magicnumber-${engine}-`));
    try {
      const browser = engine === 'webkit' ? await require('./webkit').launch() : await puppeteer.launch(startOptions(profile));
      return {browser, profile};
    } catch (e) {
      fs.rmSync(profile, {recursive: true, force: true});
      if (attempt > 1) throw e;
      console.error(`session.js: the browser did not start, trying once more: ${e.message}`);
    }
  }
}

async function launch() {
  const {browser, profile} = await startBrowser();
  const ending = watchBrowser(browser);
  const pages = new Set();
  const newPage = async () => {
    const page = watch(await browser.newPage());
    pages.add(page);
    page.once('close', () => pages.delete(page));
    return page;
  };
  // What a test left open, failed or not: a page left running would go on using the machine.
  const closePages = async () => {
    await Promise.all([...pages].map(page => page.close().catch(() => {})));
    pages.clear();
  };
  // A browser that does not close in time is killed, so that the test process can end.
  const close = async () => {
    ending.expected = true;
    const timer = new Promise(resolve => setTimeout(resolve, CLOSE_TIMEOUT_MS).unref());
    await Promise.race([browser.close().catch(() => {}), timer]);
    browser.process()?.kill('SIGKILL');
    fs.rmSync(profile, {recursive: true, force: true});
  };
  return {browser, newPage, closePages, close};
}

// The browsers running, each with the last lines it wrote and how it ended, for the report of a test that
// fails because its browser went away.
const browsers = new Set();
const BROWSER_LOG_LINES = 30;

function watchBrowser(browser) {
  const state = {lines: [], ended: null, expected: false};
  const child = browser.process();
  // Read on: a pipe no one reads fills, and the browser then blocks on its next line.
  child?.stderr?.setEncoding('utf8');
  child?.stderr?.on('data', chunk => {
    state.lines.push(...chunk.split('\n').filter(Boolean));
    state.lines.splice(0, state.lines.length - BROWSER_LOG_LINES);
  });
  child?.once('exit', (code, signal) => { state.ended = signal ? `signal ${signal}` : `status ${code}`; });
  browsers.add(state);
  browser.once('disconnected', () => setTimeout(() => browsers.delete(state), 60000).unref());
  return state;
}

// What the harness knows of browsers that ended or let go of their pages while no one closed them.
function browserReport() {
  const lost = [...browsers].filter(state => !state.expected && state.ended);
  return lost.map(state => `the browser ended by itself (${state.ended}); its last lines:\n` +
    (state.lines.join('\n') || '(none)')).join('\n');
}

// Runs `fn`; an error it ends with carries the report of any browser that ended by itself, the cause a
// test that died with its browser cannot give.
async function reportingBrowsers(fn) {
  try {
    return await fn();
  } catch (e) {
    // The browser's exit comes a moment after the connection's end.
    await new Promise(resolve => setTimeout(resolve, 200));
    const report = browserReport();
    if (report && e instanceof Error) e.message += `\n${report}`;
    throw e;
  }
}

// Why a test cannot run in this engine: `reasons` by engine, for one test or (skipIn) for every test of the
// file that calls it, whose sessions then start no browser.
let fileSkips = {};
function skipIn(reasons) {
  fileSkips = reasons;
}
const skipped = (reasons = {}) => reasons[engine] || fileSkips[engine];
// The reasons of a test that only Chromium can run: what it needs, which the others' drivers do not give.
const chromiumOnly = why => ({firefox: why, webkit: why});
const CDP = 'Chromium\'s DevTools protocol';
const PHONE = 'a phone emulated (a mobile viewport, touch, a device scale), which only Chromium\'s DevTools protocol does';
const WEBKIT_PHONE = {webkit: 'a phone emulated (a mobile viewport, touch, a device scale), which WebKit\'s WebDriver does not do'};
const SCRIPT_FIRST = {webkit: 'a script run before the page\'s own, which WebDriver classic cannot'};
const CLIPBOARD = 'the clipboard read back, a permission only Chromium grants to a test';

// The test in which a page stopped answering: the tests after it would each wait out their time on the same
// fault, so they fail at once instead.
let stuck;

// node:test's test, with a limit for each test, and none started once a page has stopped answering.
// `options.skipIn` gives the engines it cannot run in, each with the reason, which the skip prints.
function test(name, options, fn) {
  if (typeof options === 'function') [options, fn] = [{}, options];
  const {skipIn: reasons, ...rest} = options;
  const skip = skipped(reasons);
  return nodeTest(name, {timeout: TEST_TIMEOUT_MS, ...rest, ...(skip ? {skip: `${engine}: ${skip}`} : {})}, async t => {
    if (stuck) throw new Error(`not run: a page stopped answering in "${stuck}"`);
    try {
      await reportingBrowsers(() => fn(t));
    } catch (e) {
      if (ranOut(e)) stuck = name;
      throw e;
    }
  });
}

// For a test file: serves `folder` and launches a Chromium before its tests, ends both after them. The
// returned object's `url`, `browser` and `server` are set once the tests run.
function siteSession(folder) {
  const {after, before} = require('node:test');
  const session = {};
  let launched;
  before(async () => {
    session.server = await serve(folder);
    session.url = `http://127.0.0.1:${session.server.address().port}/`;
    if (skipped()) return;
    launched = await launch();
    session.browser = launched.browser;
  });
  after(async () => {
    await launched?.close();
    session.server?.close();
  });
  return session;
}

module.exports = {CDP, CLIPBOARD, PHONE, SCRIPT_FIRST, WEBKIT_PHONE, chromiumOnly, engine, programError, serve, launch, reportingBrowsers, siteSession, skipIn, skipped, test, watch};
