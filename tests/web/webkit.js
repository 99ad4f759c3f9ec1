// WebKit for the browser tests: Debian's WebKitWebDriver driving MiniBrowser on an Xvfb of its own, over
// plain W3C WebDriver (HTTP and JSON). It gives the tests the part of puppeteer's Page they use on every
// engine: going to a page, running script in it, waiting, the mouse, the keys, screenshots and the
// viewport's size. What WebDriver classic cannot do (events pushed by the browser, request interception,
// touch and phone emulation) throws Unsupported, which names what is missing.
'use strict';

const {spawn} = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const {decodePng} = require('./png');

const MINIBROWSER = process.env.MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const DRIVER = process.env.WEBKIT_WEBDRIVER || 'WebKitWebDriver';
const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';
const START_TIMEOUT_MS = 20000;
const POLL_MS = 50;

class Unsupported extends Error {
  constructor(what) {
    super(`WebKit's WebDriver gives no ${what}`);
    this.name = 'Unsupported';
  }
}

class TimeoutError extends Error {}

const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const {port} = server.address();
      server.close(() => resolve(port));
    });
  });
}

// A child whose output is kept, its last lines for the report of a start that failed.
function child(command, args, options) {
  const started = spawn(command, args, {stdio: ['ignore', 'pipe', 'pipe', ...(options.extra || [])], env: options.env});
  started.lines = [];
  for (const stream of [started.stdout, started.stderr]) {
    stream.setEncoding('utf8');
    stream.on('data', chunk => {
      started.lines.push(...chunk.split('\n').filter(Boolean));
      started.lines.splice(0, started.lines.length - 30);
    });
  }
  started.once('exit', (code, signal) => { started.ended = signal ? `signal ${signal}` : `status ${code}`; });
  // A server a failed test left running does not keep the test process from ending.
  started.unref();
  for (const stream of started.stdio) stream?.unref?.();
  return started;
}

// A private X server: -displayfd has it pick a free display and write its number once it takes clients.
function startXvfb() {
  const xvfb = child('Xvfb', ['-displayfd', '3', '-screen', '0', '1920x1200x24', '-nolisten', 'tcp', '-noreset'],
    {extra: ['pipe'], env: {PATH: process.env.PATH}});
  return new Promise((resolve, reject) => {
    let number = '';
    const timer = setTimeout(() => reject(new Error('Xvfb did not start in time')), START_TIMEOUT_MS);
    xvfb.stdio[3].setEncoding('utf8');
    xvfb.stdio[3].on('data', chunk => {
      number += chunk;
      if (!number.includes('\n')) return;
      clearTimeout(timer);
      resolve({xvfb, display: `:${number.trim()}`});
    });
    xvfb.once('exit', () => {
      clearTimeout(timer);
      reject(new Error(`Xvfb ended as it started (${xvfb.ended}): ${xvfb.lines.join('\n')}`));
    });
  });
}

// One call of the protocol; an error answer throws with WebDriver's error code and message.
async function call(base, method, where, body) {
  const response = await fetch(base + where, {
    method, headers: {'Content-Type': 'application/json; charset=utf-8'},
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const answer = await response.json();
  if (answer.value && answer.value.error) {
    const e = new Error(`${method} ${where}: ${answer.value.error}: ${answer.value.message}`);
    e.code = answer.value.error;
    throw e;
  }
  return answer.value;
}

// Puppeteer's key names as WebDriver's code points.
const KEYS = {
  Enter: '\uE006', NumpadEnter: '\uE007', Escape: '\uE00C', Tab: '\uE004', Backspace: '\uE003', Delete: '\uE017', Space: ' ',
  ArrowDown: '\uE015', ArrowUp: '\uE013', ArrowLeft: '\uE012', ArrowRight: '\uE014', Home: '\uE011', End: '\uE010',
  PageUp: '\uE00E', PageDown: '\uE00F', Shift: '\uE008', Control: '\uE009', Alt: '\uE00A', Meta: '\uE03D',
  F4: '\uE034', Minus: '-',
};
const keyValue = key => KEYS[key] || (/^Key[A-Z]$/.test(key) ? key.slice(3).toLowerCase() : /^Digit\d$/.test(key) ? key.slice(5) : key);

// The page's side of every script: elements found by CSS or puppeteer's `xpath/` selectors, and the errors
// the page's program threw since the last call, which WebDriver would not tell.
const PRELUDE = `
const wfFind = (selector, all) => {
  if (selector.startsWith('xpath/')) {
    const found = document.evaluate(selector.slice(6), document, null, XPathResult.ORDERED_NODE_SNAPSHOT_TYPE, null);
    const nodes = Array.from({length: found.snapshotLength}, (_, i) => found.snapshotItem(i));
    return all ? nodes : nodes[0] || null;
  }
  return all ? [...document.querySelectorAll(selector)] : document.querySelector(selector);
};
if (!window.wfErrors) {
  window.wfErrors = [];
  window.addEventListener('error', e => window.wfErrors.push(e.message));
  window.addEventListener('unhandledrejection', e => window.wfErrors.push(String(e.reason && e.reason.message || e.reason)));
}
`;


class ElementHandle {
  constructor(page, reference) {
    this.page = page;
    this.reference = reference;
  }

  evaluate(fn, ...args) { return this.page.evaluate(fn, this, ...args); }

  async boundingBox() {
    return this.evaluate(e => {
      const r = e.getBoundingClientRect();
      return {x: r.x, y: r.y, width: r.width, height: r.height};
    });
  }

  async click() {
    await this.evaluate(e => e.scrollIntoView({block: 'nearest', inline: 'nearest'}));
    const box = await this.boundingBox();
    await this.page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  }

  async tap() { throw new Unsupported('touch'); }
}

class WebKitPage {
  constructor(browser, base, id) {
    this.browser = browser;
    this.base = base;
    this.id = id;
    this.errors = [];
    this.closed = false;
    this.listeners = new Map();
    this.size = null;
    this.keyboard = {
      down: key => this.keys([{type: 'keyDown', value: keyValue(key)}]),
      up: key => this.keys([{type: 'keyUp', value: keyValue(key)}]),
      press: key => this.keys([{type: 'keyDown', value: keyValue(key)}, {type: 'keyUp', value: keyValue(key)}]),
      type: text => this.keys([...text].flatMap(c => [{type: 'keyDown', value: c}, {type: 'keyUp', value: c}])),
      sendCharacter: text => this.keyboard.type(text),
    };
    this.pointer = {x: 0, y: 0};
    this.mouse = {
      move: async (x, y, options = {}) => {
        const steps = options.steps || 1;
        const from = this.pointer;
        const moves = Array.from({length: steps}, (_, i) => ({
          type: 'pointerMove', origin: 'viewport', duration: 0,
          x: Math.round(from.x + (x - from.x) * (i + 1) / steps), y: Math.round(from.y + (y - from.y) * (i + 1) / steps),
        }));
        this.pointer = {x, y};
        await this.pointerActions(moves);
      },
      down: () => this.pointerActions([{type: 'pointerDown', button: 0}]),
      up: () => this.pointerActions([{type: 'pointerUp', button: 0}]),
      click: async (x, y) => {
        this.pointer = {x, y};
        await this.pointerActions([
          {type: 'pointerMove', origin: 'viewport', duration: 0, x: Math.round(x), y: Math.round(y)},
          {type: 'pointerDown', button: 0}, {type: 'pointerUp', button: 0},
        ]);
      },
      wheel: () => { throw new Unsupported('wheel of the mouse'); },
    };
  }

  session(method, where, body) { return call(this.base, method, `/session/${this.id}${where}`, body); }

  keys(actions) {
    return this.session('POST', '/actions', {actions: [{type: 'key', id: 'keyboard', actions}]});
  }

  pointerActions(actions) {
    return this.session('POST', '/actions', {
      actions: [{type: 'pointer', id: 'mouse', parameters: {pointerType: 'mouse'}, actions}],
    });
  }

  on(name, listener) {
    if (name !== 'pageerror' && name !== 'close' && name !== 'error' && name !== 'console') throw new Unsupported(`'${name}' events`);
    if (!this.listeners.has(name)) this.listeners.set(name, []);
    this.listeners.get(name).push(listener);
    return this;
  }

  once(name, listener) { return this.on(name, listener); }

  async goto(url) {
    await this.session('POST', '/url', {url});
    await this.evaluate(() => true);
  }

  async reload() {
    await this.session('POST', '/refresh', {});
    await this.evaluate(() => true);
  }

  url() { return this.session('GET', '/url'); }
  title() { return this.session('GET', '/title'); }

  // Runs `fn` in the page with `args` (element handles among them) and gives what it returned; an element
  // comes back as a handle. The page's errors since the last call go to page.errors.
  // A string is an expression whose value comes back, or a script of statements (a library to load).
  evaluate(fn, ...args) {
    if (typeof fn === 'function') return this.run(String(fn), args);
    let expression = true;
    try {
      // eslint-disable-next-line no-new-func
      new Function(`return (${fn});`);
    } catch {
      expression = false;
    }
    return this.run(expression ? `() => (${fn})` : `() => { ${fn}\n}`, args);
  }

  // Runs the function whose source is `fn`.
  async run(fn, args) {
    const script = `${PRELUDE}
const wfArgs = [...arguments];
return Promise.resolve().then(() => (${fn})(...wfArgs)).then(value => ({value, errors: window.wfErrors.splice(0)}),
  e => ({thrown: String(e && e.stack || e), errors: window.wfErrors.splice(0)}));`;
    const wire = args.map(a => (a instanceof ElementHandle ? a.reference : a));
    const answer = await this.session('POST', '/execute/sync', {script, args: wire});
    if (answer.errors.length) {
      this.errors.push(...answer.errors);
      for (const listener of this.listeners.get('pageerror') || []) for (const m of answer.errors) listener(new Error(m));
      throw new Error(`the page's program threw: ${answer.errors[0]}`);
    }
    if (answer.thrown !== undefined) throw new Error(`evaluation failed: ${answer.thrown}`);
    const value = answer.value;
    return value && typeof value === 'object' && ELEMENT in value ? new ElementHandle(this, value) : value;
  }

  // An element the page removes as it is found (the page's copy of the window giving way to the live one)
  // is stale before it comes back: it is looked for again.
  async $(selector) {
    for (let attempt = 1; ; ++attempt) {
      try {
        return (await this.evaluate(s => wfFind(s, false), selector)) || null;
      } catch (e) {
        if (e.code !== 'stale element reference' || attempt === 3) throw e;
      }
    }
  }

  async $eval(selector, fn, ...args) {
    const element = await this.$(selector);
    if (!element) throw new Error(`no element matches ${selector}`);
    return element.evaluate(fn, ...args);
  }

  $$eval(selector, fn, ...args) {
    return this.run(`(s, ...a) => (${fn})(wfFind(s, true), ...a)`, [selector, ...args]);
  }

  async waitForFunction(fn, options = {}, ...args) {
    const deadline = Date.now() + (options.timeout ?? 30000);
    for (;;) {
      const value = await this.evaluate(fn, ...args);
      if (value) return value;
      if (Date.now() > deadline) throw new TimeoutError(`waiting for function timed out: ${fn}`);
      await sleep(POLL_MS);
    }
  }

  async waitForSelector(selector, options = {}) {
    const found = await this.waitForFunction((s, visible, hidden) => {
      const e = wfFind(s, false);
      const shown = e && e.getClientRects().length > 0 && getComputedStyle(e).visibility !== 'hidden';
      if (hidden) return !shown;
      return e && (!visible || shown) ? true : false;
    }, options, selector, Boolean(options.visible), Boolean(options.hidden));
    return options.hidden ? null : found && this.$(selector);
  }

  // WebDriver's navigations wait for the load themselves: what is left is a page that has loaded.
  async waitForNavigation(options = {}) {
    await this.waitForFunction(() => document.readyState === 'complete', options);
  }

  async click(selector) {
    const element = await this.$(selector);
    if (!element) throw new Error(`no element matches ${selector}`);
    await element.click();
  }

  async focus(selector) { await this.$eval(selector, e => e.focus()); }

  // The viewport at that size: the window is set, then grown by what its own frame takes of it.
  async setViewport(viewport) {
    if (viewport.isMobile || viewport.hasTouch || (viewport.deviceScaleFactor || 1) !== 1) {
      throw new Unsupported('phone emulation (touch, a mobile viewport, a device scale)');
    }
    let [width, height] = [viewport.width, viewport.height];
    for (let attempt = 0; attempt < 3; ++attempt) {
      await this.session('POST', '/window/rect', {x: 0, y: 0, width, height});
      const [innerWidth, innerHeight] = await this.evaluate(() => [window.innerWidth, window.innerHeight]);
      if (innerWidth === viewport.width && innerHeight === viewport.height) break;
      width += viewport.width - innerWidth;
      height += viewport.height - innerHeight;
    }
    const reached = await this.evaluate(() => [window.innerWidth, window.innerHeight]);
    if (reached[0] !== viewport.width || reached[1] !== viewport.height) {
      throw new Unsupported(`viewport of ${viewport.width} x ${viewport.height}: MiniBrowser's window gives ${reached.join(' x ')}`);
    }
    this.size = {width: viewport.width, height: viewport.height};
  }

  viewport() { return this.size; }

  // The viewport, or the part of it `options.clip` names.
  async screenshot(options = {}) {
    // What the page last changed, painted first.
    await this.evaluate(() => new Promise(resolve => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    let png = Buffer.from(await this.session('GET', '/screenshot'), 'base64');
    if (options.clip) png = crop(png, options.clip);
    if (options.path) fs.writeFileSync(options.path, png);
    return options.encoding === 'base64' ? png.toString('base64') : png;
  }

  async close() {
    if (this.closed) return;
    this.closed = true;
    await this.session('DELETE', '').catch(() => {});
    for (const listener of this.listeners.get('close') || []) listener();
  }

  isClosed() { return this.closed; }

  evaluateOnNewDocument() { throw new Unsupported('script before the page\'s own (evaluateOnNewDocument)'); }
  setRequestInterception() { throw new Unsupported('request interception'); }
  createCDPSession() { throw new Unsupported('DevTools protocol (it is Chromium\'s)'); }
  browserContext() { return this.browser.defaultBrowserContext(); }
}

// The part `clip` of a PNG, as a PNG of 8-bit RGB.
function crop(png, clip) {
  const image = decodePng(png);
  const [left, top] = [Math.round(clip.x), Math.round(clip.y)];
  const width = Math.max(0, Math.min(Math.round(clip.width), image.width - left));
  const height = Math.max(0, Math.min(Math.round(clip.height), image.height - top));
  const raw = Buffer.alloc(height * (1 + 3 * width));
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) raw.set(image.at(left + x, top + y), y * (1 + 3 * width) + 1 + 3 * x);
  }
  const chunk = (type, body) => {
    const length = Buffer.alloc(4);
    length.writeUInt32BE(body.length);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(zlib.crc32(Buffer.concat([Buffer.from(type, 'latin1'), body])) >>> 0);
    return Buffer.concat([length, Buffer.from(type, 'latin1'), body, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}

// The browser: an Xvfb, and for each page a WebKitWebDriver of its own (it drives one session at a time)
// with a new MiniBrowser, so that no page leaves anything (storage, a service worker) to the next.
class WebKitBrowser {
  constructor(xvfb, display, profile) {
    this.xvfb = xvfb;
    this.display = display;
    this.profile = profile;
    this.pages = new Set();
    this.drivers = new Set();
  }

  async newPage() {
    const home = fs.mkdtempSync(path.join(this.profile, 'page-'));
    const {driver, base} = await startDriver(this.display, home);
    this.drivers.add(driver);
    try {
      const answer = await call(base, 'POST', '/session', {
        capabilities: {alwaysMatch: {
          browserName: 'MiniBrowser',
          'webkitgtk:browserOptions': {binary: MINIBROWSER, args: ['--automation']},
        }},
      });
      const page = new WebKitPage(this, base, answer.sessionId);
      this.pages.add(page);
      page.on('close', () => {
        this.pages.delete(page);
        driver.kill('SIGTERM');
        this.drivers.delete(driver);
      });
      return page;
    } catch (e) {
      driver.kill('SIGTERM');
      this.drivers.delete(driver);
      throw e;
    }
  }

  // The X server stands for the browser's process: its end ends every page.
  process() { return this.xvfb; }
  once(name, listener) {
    if (name === 'disconnected') this.xvfb.once('exit', listener);
    return this;
  }
  async version() { return 'WebKit (MiniBrowser)'; }
  createBrowserContext() { throw new Unsupported('browser contexts'); }
  defaultBrowserContext() {
    return {overridePermissions: () => { throw new Unsupported('permissions to grant'); }};
  }

  async close() {
    await Promise.all([...this.pages].map(page => page.close()));
    for (const driver of this.drivers) driver.kill('SIGTERM');
    this.xvfb.kill('SIGTERM');
    fs.rmSync(this.profile, {recursive: true, force: true});
  }
}

// A WebKitWebDriver on a free port, once it answers; MiniBrowser's caches and data in `home`, on that
// display, in no one's locale.
async function startDriver(display, home) {
  const port = await freePort();
  const env = {PATH: process.env.PATH, DISPLAY: display, HOME: home, XDG_CACHE_HOME: path.join(home, 'cache'),
    XDG_DATA_HOME: path.join(home, 'data'), XDG_CONFIG_HOME: path.join(home, 'config'),
    XDG_RUNTIME_DIR: home, LANG: 'C.UTF-8', NO_AT_BRIDGE: '1'};
  const driver = child(DRIVER, [`--port=${port}`], {env});
  const base = `http://127.0.0.1:${port}`;
  const deadline = Date.now() + START_TIMEOUT_MS;
  for (;;) {
    if (driver.ended) throw new Error(`WebKitWebDriver ended as it started (${driver.ended}): ${driver.lines.join('\n')}`);
    try {
      await call(base, 'GET', '/status');
      return {driver, base};
    } catch (e) {
      if (Date.now() > deadline) {
        driver.kill('SIGTERM');
        throw new Error(`WebKitWebDriver did not answer in time: ${e.message}`);
      }
      await sleep(POLL_MS);
    }
  }
}

async function launch() {
  const {xvfb, display} = await startXvfb();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'magicnumber-webkit-'));
  return new WebKitBrowser(xvfb, display, profile);
}

module.exports = {launch, Unsupported, TimeoutError};
