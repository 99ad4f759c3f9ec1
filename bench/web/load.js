// The load of the web build and of a plain HTML page with the same content, side by side in one headless
// Chromium: first contentful paint, the first paint of the main window, the picture painted, interactive,
// and the bytes transferred gzip-compressed; then the same on slow networks (Chromium's emulation of the
// network and of a slower CPU) with the first click that works and the presses lost while the page loads;
// the first visit's bytes, the service worker's included; then Lighthouse's mobile audit of both pages.
// usage: node load.js <site> <plain-site> [rounds] [lighthouse-rounds] [slow-rounds] [baseline-site]
// A baseline site (an earlier build) is measured in the same rounds, for before and after.
'use strict';

const path = require('node:path');
const {pathToFileURL} = require('node:url');
const zlib = require('node:zlib');
const {serve, launch} = require('../../tests/web/session');

// The slow networks, as DevTools throttles them (its bytes per second are kilobits times 1024 / 8): the
// first is Lighthouse's mobile profile (its "slow 4G"), the second DevTools' "Fast 3G"; both with the CPU
// four times slower, a mid-range phone's.
const PROFILES = [
  {name: 'slow', title: '150 ms round trip, 1.6 Mbit/s down, 750 kbit/s up, CPU 4 times slower',
    latency: 150, download: 1.6 * 1024 * 1024 / 8, upload: 750 * 1024 / 8, cpu: 4},
  {name: 'fast3g', title: 'Fast 3G: 562.5 ms round trip, 1.44 Mbit/s down, 675 kbit/s up (90 % of each), CPU 4 times slower',
    latency: 562.5, download: 1.44e6 / 8 * 0.9, upload: 0.675e6 / 8 * 0.9, cpu: 4},
];
// How often the clicking user presses the button while the page loads.
const CLICK_PERIOD_MS = 50;

// Compresses what a browser accepts gzip for, once for each file, as a static server that keeps its
// files compressed beforehand would: the time of compressing is no part of the page's.
// The files may be kept and used again once checked with the server, as a static server's files are by
// default: the service worker of the first visit may take what the load fetched from the HTTP cache.
const compressed = new Map();
function gzip(name, body, headers, request) {
  headers['Cache-Control'] = 'no-cache';
  if (!/\bgzip\b/.test(request.headers['accept-encoding'] || '')) return body;
  headers['Content-Encoding'] = 'gzip';
  const key = `${request.socket.localPort}${name}`;
  if (!compressed.has(key)) compressed.set(key, zlib.gzipSync(body, {level: 9}));
  return compressed.get(key);
}

// Runs in the page before anything else. The window is painted in the first frame that draws the prompt
// and the button's caption in their font: the bench marks the two elements as they are made, the same on
// both pages (the lists and the rest of the window go into the same frame), and at the start of each
// frame (requestAnimationFrame) checks whether both are in the page with their font loaded; the time is
// that frame's start, the same on both pages (the browser paints it and shows it a little later). The web
// build's first window is the markup the page holds (.wf-snapshot) until the program takes over; Chromium's
// Element Timing, which would tell when the frame was shown, reports nothing for an element removed so soon
// after its paint. It does for the live window, which answers from then on: its time counts for
// "interactive", on both pages.
// The picture's paint: the frame after the one the picture went into, once `pictured()` holds.
function watch(isPictured) {
  const TEXTS = ['Введите дату своего рождения', 'Узнайте ваше магическое число!'];
  const KINDS = ['snap', 'text'];
  const drawnAt = {};
  const resolvers = {};
  const drawnFirst = kind => new Promise(resolve => { resolvers[kind] = resolve; });
  window.__window = Promise.race(KINDS.map(drawnFirst));
  const drawn = kind => TEXTS.every((_, i) => {
    const element = document.querySelector(`[elementtiming="${kind}${i}"]`);
    if (!element || element.closest('[hidden]')) return false;
    const style = getComputedStyle(element);
    return document.fonts.check(`${style.fontWeight} ${style.fontSize} ${style.fontFamily}`, TEXTS[i]);
  });
  const frame = () => {
    for (const kind of KINDS) {
      if (!(kind in drawnAt) && drawn(kind)) resolvers[kind](drawnAt[kind] = performance.now());
    }
    if (KINDS.some(kind => !(kind in drawnAt))) requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  const times = new Map();
  window.__live = new Promise(resolve => {
    new PerformanceObserver(list => {
      for (const entry of list.getEntries()) times.set(entry.identifier, entry.renderTime || entry.loadTime);
      if (TEXTS.every((_, i) => times.has(`text${i}`))) resolve(Math.max(...TEXTS.map((_, i) => times.get(`text${i}`))));
    }).observe({type: 'element', buffered: true});
  });
  const mark = node => {
    const walker = document.createTreeWalker(node, NodeFilter.SHOW_TEXT);
    for (let text = node.nodeType === Node.TEXT_NODE ? node : walker.nextNode(); text; text = walker.nextNode()) {
      const at = TEXTS.indexOf(text.textContent);
      const element = text.parentElement;
      if (at >= 0 && element) element.setAttribute('elementtiming', `${element.closest('.wf-snapshot') ? 'snap' : 'text'}${at}`);
    }
  };
  new MutationObserver(records => {
    for (const r of records) r.addedNodes.forEach(mark);
  }).observe(document, {subtree: true, childList: true});
  // Chromium reports the first contentful paint a little after the frame; it may come later than ours.
  window.__contentful = new Promise(resolve => {
    new PerformanceObserver(list => {
      const entry = list.getEntries().find(e => e.name === 'first-contentful-paint');
      if (entry) resolve(entry.startTime);
    }).observe({type: 'paint', buffered: true});
    setTimeout(() => resolve(NaN), 3000);
  });
  // Long tasks (over 50 ms) hold the page from answering input; their ends are kept for "interactive".
  window.__longTasks = [];
  new PerformanceObserver(list => {
    for (const entry of list.getEntries()) window.__longTasks.push(entry.startTime + entry.duration);
  }).observe({type: 'longtask', buffered: true});
  window.__pictured = new Promise(resolve => {
    const check = () => {
      if (isPictured()) {
        requestAnimationFrame(() => requestAnimationFrame(() => resolve(performance.now())));
      } else {
        requestAnimationFrame(check);
      }
    };
    requestAnimationFrame(check);
  });
}

// The picture is on the page: the web build's canvas has it, or the plain page's image has loaded (the
// browser decodes it as it paints that frame).
function pictured() {
  const img = document.querySelector('img:not(.wf-icon)');
  if (img === null) return document.querySelector('.wf-window:not([hidden]) .wf-image canvas')?.width > 0;
  return img.complete;
}

// A new tab. Chromium now and then refuses one while the service worker a closed page registered goes
// away (puppeteer: "Session with given id not found"); asked again, it gives one.
async function newPage(browser) {
  for (let attempt = 1; ; ++attempt) {
    try {
      return await browser.newPage();
    } catch (e) {
      if (attempt === 3 || !/Session with given id not found/.test(e.message)) throw e;
      await new Promise(resolve => setTimeout(resolve, 200));
    }
  }
}

// A tab as every round has it: the cache off, the network and the CPU of the profile (none: this machine's).
async function freshPage(browser, profile) {
  const page = await newPage(browser);
  await page.setCacheEnabled(false);
  // Every round from the network, as a first visit: the service worker would serve the site it kept.
  await page.setBypassServiceWorker(true);
  await page.setViewport({width: 1024, height: 700});
  if (profile) {
    await page.emulateNetworkConditions({download: profile.download, upload: profile.upload, latency: profile.latency});
    await page.emulateCPUThrottling(profile.cpu);
  }
  return page;
}

async function measure(browser, url, profile) {
  const page = await freshPage(browser, profile);
  await page.evaluateOnNewDocument(`(${watch})(${pictured})`);
  await page.goto(url, {waitUntil: 'load'});
  const painted = await page.evaluate(() => window.__window);
  const live = await page.evaluate(() => window.__live);
  const picture = await page.evaluate(() => window.__pictured);
  const transferred = await page.evaluate(() => performance.getEntriesByType('navigation')
    .concat(performance.getEntriesByType('resource')).reduce((sum, e) => sum + e.transferSize, 0));
  const fcp = await page.evaluate(() => window.__contentful);
  // Interactive: the live window painted (its controls answer from then on: the plain page's form, the
  // program's windows, which it builds before their first frame), the page's own script run
  // (DOMContentLoaded's handlers, the program's start among them) and no long task after, as Lighthouse
  // takes it but for the network's quiet, which a local server gives at once. Long tasks of the load are
  // over half a second after the picture, the last thing it paints.
  await new Promise(resolve => setTimeout(resolve, 500));
  const interactive = await page.evaluate(live => Math.max(live, window.__longTasks.reduce((a, b) => Math.max(a, b), 0),
    performance.getEntriesByType('navigation')[0].domContentLoadedEventEnd), live);
  await page.close();
  return {painted, pictured: picture, transferred, fcp, interactive};
}

// Runs in the page before anything else, for the clicking user: every click with its time (from the
// navigation's start, when the browser took it), whether a user made it (a page may replay one), whether a
// button was on the screen under it then, and whether it reached a live button (the plain page's, or the
// program's own window's, not the copy the page holds while the module loads). The program's answer to a
// press with no date is its error box.
function watchClicks() {
  const clicks = [];
  let shownAt = Infinity;
  const liveButton = target => target instanceof Element && target.closest('button') !== null &&
    !target.closest('.wf-snapshot, .wf-titlebar, .wf-msgbox');
  // A frame is drawn only once the page's styles are in: the button is on the screen from the first frame
  // that holds one.
  const frame = () => {
    if (document.querySelector('#form button, .wf-button')) shownAt = performance.now();
    else requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  addEventListener('click', e => {
    clicks.push({at: e.timeStamp, trusted: e.isTrusted, shown: e.timeStamp >= shownAt, live: liveButton(e.target),
      copy: document.querySelector('.wf-snapshot') !== null});
  }, true);
  window.__answered = () => document.querySelector('.wf-msgbox') !== null ||
    (document.querySelector('#form button') !== null && clicks.some(c => c.live));
  window.__clicks = () => clicks;
}

// The clicking user: from the navigation on, a click on the button's place every CLICK_PERIOD_MS until the
// page answers. The first working click is the first that the answer came from: one that reached the live
// button, or, where the page replays the clicks made on its copy of the window in their order, the first of
// those; the clicks made on a button on the screen before it are the presses lost.
async function measureClicks(browser, url, profile, point) {
  const page = await freshPage(browser, profile);
  await page.evaluateOnNewDocument(`(${watchClicks})()`);
  const loaded = page.goto(url, {waitUntil: 'load'});
  loaded.catch(() => {});
  const deadline = Date.now() + 30000;
  for (;;) {
    const at = Date.now();
    await page.mouse.click(point.x, point.y).catch(() => {});
    // A page between documents has no __answered yet.
    if (await page.evaluate(() => window.__answered?.() === true).catch(() => false)) break;
    if (Date.now() > deadline) throw new Error(`${url}: no answer to the clicks in 30 s`);
    await new Promise(resolve => setTimeout(resolve, Math.max(0, CLICK_PERIOD_MS - (Date.now() - at))));
  }
  const answeredAt = await page.evaluate(() => performance.now());
  await loaded;
  const clicks = await page.evaluate(() => window.__clicks());
  await page.close();
  const made = clicks.filter(c => c.trusted);
  const first = clicks.find(c => c.live);
  let origin = first;
  if (!first.trusted) {
    // A replay: the first click made on the copy.
    origin = made.find(c => c.shown && c.copy);
  }
  const lost = made.filter(c => c.shown && c.at < origin.at).length;
  return {working: origin.at, answered: answeredAt, lost, shown: made.filter(c => c.shown).length};
}

// Where the page's main button is, as a click aims at it: the middle of the live one.
async function buttonPoint(browser, url) {
  const page = await freshPage(browser);
  await page.goto(url, {waitUntil: 'load'});
  const point = await page.waitForFunction(() => {
    const button = [...document.querySelectorAll('button')].find(b => !b.closest('.wf-snapshot, .wf-titlebar'));
    if (!button) return null;
    const r = button.getBoundingClientRect();
    return {x: r.left + r.width / 2, y: r.top + r.height / 2};
  }).then(handle => handle.jsonValue());
  await page.close();
  return point;
}

// The first visit as a new user makes it, in a browser context of its own with the service worker allowed:
// the bytes the server sent (headers included) until the page, and its service worker once it has kept
// the site, are done, and how often each file was asked for.
async function firstVisit(browser, url, server) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport({width: 1024, height: 700});
    // What the page itself needs: the bytes sent until it registers its worker (the plain page has none).
    let own = null;
    await page.exposeFunction('__beforeWorker', () => { own = server.sent.bytes(); });
    await page.evaluateOnNewDocument(() => {
      const container = navigator.serviceWorker;
      if (!container) return;
      const register = container.register.bind(container);
      container.register = (...args) => window.__beforeWorker().then(() => register(...args));
    });
    server.sent.reset();
    await page.goto(url, {waitUntil: 'load'});
    await page.evaluate(async () => {
      const settle = ms => new Promise(resolve => setTimeout(resolve, ms));
      await settle(1000);
      const registration = await navigator.serviceWorker?.getRegistration();
      if (!registration) return;
      const worker = (await navigator.serviceWorker.ready).active;
      if (worker.state !== 'activated') await new Promise(resolve => worker.addEventListener('statechange', resolve));
      await settle(500);
    });
    const bytes = server.sent.bytes();
    return {bytes, own: own ?? bytes, requests: server.sent.requests()};
  } finally {
    await context.close();
  }
}

// Counts what a server sends: the bytes written on its sockets and the requests for each file since
// the last reset.
function countSent(server) {
  const sockets = new Map();
  let requests = new Map();
  server.on('connection', socket => sockets.set(socket, 0));
  server.on('request', request => {
    const name = new URL(request.url, 'http://x').pathname;
    requests.set(name, (requests.get(name) || 0) + 1);
  });
  server.sent = {
    reset() {
      for (const socket of sockets.keys()) sockets.set(socket, socket.bytesWritten);
      requests = new Map();
    },
    bytes: () => [...sockets].reduce((sum, [socket, from]) => sum + socket.bytesWritten - from, 0),
    requests: () => Object.fromEntries(requests),
  };
}

// Lighthouse's mobile audit of the performance (its defaults: a mid-range phone's screen, its CPU slowed
// four times and a slow 4G network, simulated from a trace of the page's load), in the same Chromium.
// LIGHTHOUSE_CPU_SLOWDOWN=n simulates a CPU n times slower than this machine's instead of 4: the score that
// a slower or busier machine would measure.
async function audit(browser, url) {
  // An ES module, found through NODE_PATH as require finds it (import() alone ignores NODE_PATH).
  const {default: lighthouse} = await import(pathToFileURL(require.resolve('lighthouse')).href);
  const page = await newPage(browser);
  const flags = {output: 'json', logLevel: 'error', onlyCategories: ['performance']};
  const slowdown = Number(process.env.LIGHTHOUSE_CPU_SLOWDOWN);
  if (slowdown > 0) flags.throttling = {cpuSlowdownMultiplier: slowdown};
  const {lhr} = await lighthouse(url, flags, undefined, page);
  await page.close();
  const metric = id => lhr.audits[id]?.numericValue ?? NaN;
  if (lhr.runtimeError) throw new Error(`Lighthouse: ${lhr.runtimeError.message}`);
  return {
    version: lhr.lighthouseVersion, slowdown: lhr.configSettings.throttling.cpuSlowdownMultiplier, score: lhr.categories.performance.score * 100,
    fcp: metric('first-contentful-paint'), lcp: metric('largest-contentful-paint'),
    tbt: metric('total-blocking-time'), si: metric('speed-index'), tti: metric('interactive'),
    cls: metric('cumulative-layout-shift'),
    // 1 where every web font's text shows while the font loads (font-display), 0 where it does not.
    fontDisplay: lhr.audits['font-display']?.score ?? NaN,
  };
}

function median(values) {
  const sorted = [...values].filter(v => !Number.isNaN(v)).sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// The median and the middle half of the values as the spread.
function quartiles(values) {
  const sorted = [...values].filter(v => !Number.isNaN(v)).sort((a, b) => a - b);
  const at = q => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return {median: median(sorted), low: at(0.25), high: at(0.75), min: sorted[0], max: sorted[sorted.length - 1]};
}

(async () => {
  const [site, plainSite, roundsText = '15', auditsText = '5', slowText = '7', baselineSite] = process.argv.slice(2);
  const rounds = Number(roundsText);
  const audits = Number(auditsText);
  const slowRounds = Number(slowText);
  const sites = {web: site, plain: plainSite};
  if (baselineSite) sites.baseline = baselineSite;
  const pages = Object.keys(sites);
  const servers = {};
  for (const which of pages) {
    servers[which] = await serve(path.resolve(sites[which]), gzip);
    countSent(servers[which]);
  }
  const {browser, close} = await launch();
  const results = Object.fromEntries(pages.map(which => [which, []]));
  const slow = Object.fromEntries(PROFILES.map(p => [p.name, Object.fromEntries(pages.map(which => [which, []]))]));
  const visits = {};
  const points = {};
  const lighthouses = Object.fromEntries(pages.map(which => [which, []]));
  const urlOf = which => `http://127.0.0.1:${servers[which].address().port}/`;
  try {
    // One round untimed: the first start of each page's code in this browser.
    for (const which of pages) await measure(browser, urlOf(which));
    for (let i = 0; i < rounds; ++i) {
      for (const which of pages) results[which].push(await measure(browser, urlOf(which)));
    }
    for (const which of pages) visits[which] = await firstVisit(browser, urlOf(which), servers[which]);
    if (slowRounds > 0) {
      for (const which of pages) points[which] = await buttonPoint(browser, urlOf(which));
    }
    for (let i = 0; i < slowRounds; ++i) {
      for (const profile of PROFILES) {
        for (const which of pages) {
          const loaded = await measure(browser, urlOf(which), profile);
          slow[profile.name][which].push({...loaded, ...await measureClicks(browser, urlOf(which), profile, points[which])});
        }
      }
    }
    for (let i = 0; i < audits; ++i) {
      for (const which of pages) lighthouses[which].push(await audit(browser, urlOf(which)));
    }
  } finally {
    await close();
    for (const s of Object.values(servers)) s.close();
  }

  const show = (q, digits = 1) => `${q.median.toFixed(digits)} (${q.low.toFixed(digits)}-${q.high.toFixed(digits)})`;
  const KEYS = [['fcp', 'first contentful paint'], ['painted', 'window painted'], ['pictured', 'picture painted'],
    ['interactive', 'interactive']];
  console.log(`${rounds} rounds of ${pages.join(', ')}, alternating; medians (middle half of the runs) in ms`);
  console.log(`page      ${KEYS.map(([, name]) => name.padEnd(24)).join('')}transferred (gzip)`);
  for (const which of pages) {
    const r = results[which];
    console.log(`${which.padEnd(10)}${KEYS.map(([key]) => show(quartiles(r.map(x => x[key]))).padEnd(24)).join('')}` +
      `${median(r.map(x => x.transferred))} B`);
  }
  // Ratios: of the medians, and the median and middle half of the ratios round by round.
  const medianOf = (which, key) => median(results[which].map(x => x[key]));
  for (const which of pages.filter(p => p !== 'plain')) {
    console.log(`${which} / plain:`);
    for (const [key, name] of KEYS) {
      const each = quartiles(results[which].map((w, i) => w[key] / results.plain[i][key]));
      console.log(`  ${name.padEnd(24)}${(medianOf(which, key) / medianOf('plain', key)).toFixed(2)}` +
        ` (round by round ${show(each, 2)}, ${each.min.toFixed(2)} to ${each.max.toFixed(2)})`);
    }
    console.log(`  ${'bytes transferred'.padEnd(24)}${(medianOf(which, 'transferred') / medianOf('plain', 'transferred')).toFixed(2)}`);
  }

  console.log('\nThe first visit with the service worker allowed: bytes sent (headers included), the files asked for more than once');
  for (const which of pages) {
    const twice = Object.entries(visits[which].requests).filter(([, n]) => n > 1).map(([name, n]) => `${name} ${n}`);
    const v = visits[which];
    console.log(`${which.padEnd(10)}${v.bytes} B in ${Object.values(v.requests).reduce((a, b) => a + b, 0)} requests, ` +
      `${v.own} B before the worker (${(v.bytes / v.own).toFixed(2)} of that)` +
      `${which === 'plain' ? '' : `, ${(v.bytes / visits.plain.bytes).toFixed(2)} of plain`}; ${twice.join(', ') || 'none twice'}`);
  }

  const SLOW = [['fcp', 'first contentful paint'], ['painted', 'window painted'], ['pictured', 'picture painted'],
    ['interactive', 'interactive'], ['working', 'first working click'], ['answered', 'click answered']];
  for (const profile of PROFILES.filter(() => slowRounds > 0)) {
    const r = slow[profile.name];
    console.log(`\n${profile.title}: ${slowRounds} rounds of ${pages.join(', ')}, alternating; medians (middle half) in ms`);
    console.log(`page      ${SLOW.map(([, name]) => name.padEnd(24)).join('')}presses lost (most)`);
    for (const which of pages) {
      console.log(`${which.padEnd(10)}${SLOW.map(([key]) => show(quartiles(r[which].map(x => x[key])), 0).padEnd(24)).join('')}` +
        `${median(r[which].map(x => x.lost))} (${Math.max(...r[which].map(x => x.lost))}) of ${median(r[which].map(x => x.shown))}`);
    }
    for (const which of pages.filter(p => p !== 'plain')) {
      console.log(`${which} / plain:`);
      for (const [key, name] of SLOW) {
        const ratio = median(r[which].map(x => x[key])) / median(r.plain.map(x => x[key]));
        const each = quartiles(r[which].map((w, i) => w[key] / r.plain[i][key]));
        console.log(`  ${name.padEnd(24)}${ratio.toFixed(2)} (round by round ${show(each, 2)}, ${each.min.toFixed(2)} to ${each.max.toFixed(2)})`);
      }
    }
  }
  if (audits > 0) {
    console.log(`\nLighthouse ${lighthouses.web[0].version}, mobile (CPU slowed ${lighthouses.web[0].slowdown} times), ` +
      `${audits} audits of each page; ` +
      'medians (lowest-highest); times in ms');
    const AUDIT = [['score', 'score', 0], ['fcp', 'FCP', 0], ['lcp', 'LCP', 0], ['tbt', 'TBT', 0],
      ['si', 'speed index', 0], ['tti', 'TTI', 0], ['cls', 'CLS', 3], ['fontDisplay', 'font-display', 0]];
    console.log(`page      ${AUDIT.map(([, name]) => name.padEnd(20)).join('')}`);
    for (const which of pages) {
      const r = lighthouses[which];
      console.log(`${which.padEnd(10)}${AUDIT.map(([key, , digits]) => {
        const q = quartiles(r.map(x => x[key]));
        return `${q.median.toFixed(digits)} (${q.min.toFixed(digits)}-${q.max.toFixed(digits)})`.padEnd(20);
      }).join('')}`);
    }
  }
})().catch(e => {
  console.error(e);
  process.exit(1);
});
