// Time to the first paint of the main window and the bytes transferred, gzip-compressed, for the web
// build and for a plain HTML page with the same content, side by side in one headless Chromium.
// usage: node first-paint.js <site> <plain-site> [runs] [baseline-site]
// A baseline site (an earlier build) is measured in the same rounds, for before and after.
'use strict';

const path = require('node:path');
const zlib = require('node:zlib');
const {serve, launch} = require('../../tests/web/session');

// Compresses what a browser accepts gzip for, once for each file, as a static server that keeps its
// files compressed beforehand would: the time of compressing is no part of the page's.
const compressed = new Map();
function gzip(name, body, headers, request) {
  if (!/\bgzip\b/.test(request.headers['accept-encoding'] || '')) return body;
  headers['Content-Encoding'] = 'gzip';
  const key = `${request.socket.localPort}${name}`;
  if (!compressed.has(key)) compressed.set(key, zlib.gzipSync(body, {level: 9}));
  return compressed.get(key);
}

// Runs in the page before anything else. The first paint of the window is when the browser shows the
// frame with the prompt and the button's caption in their font (Element Timing: the bench marks the two
// elements as they are made, the same on both pages; the lists and the rest of the window go into the same
// frame). The picture's paint: the frame after the one the picture went into, once `pictured()` holds.
function watch(isPictured) {
  const TEXTS = ['Введите дату своего рождения', 'Узнайте ваше магическое число!'];
  const times = new Map();
  window.__window = new Promise(resolve => {
    new PerformanceObserver(list => {
      for (const entry of list.getEntries()) times.set(entry.identifier, entry.renderTime || entry.loadTime);
      if (TEXTS.every((_, i) => times.has(`text${i}`))) resolve(Math.max(...TEXTS.map((_, i) => times.get(`text${i}`))));
    }).observe({type: 'element', buffered: true});
  });
  const mark = node => {
    const walker = document.createTreeWalker(node, NodeFilter.SHOW_TEXT);
    for (let text = node.nodeType === Node.TEXT_NODE ? node : walker.nextNode(); text; text = walker.nextNode()) {
      const at = TEXTS.indexOf(text.textContent);
      if (at >= 0 && text.parentElement) text.parentElement.setAttribute('elementtiming', `text${at}`);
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

async function measure(browser, url) {
  const page = await browser.newPage();
  await page.setCacheEnabled(false);
  // Every round from the network, as a first visit: the service worker would serve the site it kept.
  await page.setBypassServiceWorker(true);
  await page.setViewport({width: 1024, height: 700});
  await page.evaluateOnNewDocument(`(${watch})(${pictured})`);
  await page.goto(url, {waitUntil: 'load'});
  const painted = await page.evaluate(() => window.__window);
  const picture = await page.evaluate(() => window.__pictured);
  const transferred = await page.evaluate(() => performance.getEntriesByType('navigation')
    .concat(performance.getEntriesByType('resource')).reduce((sum, e) => sum + e.transferSize, 0));
  const fcp = await page.evaluate(() => window.__contentful);
  await page.close();
  return {painted, pictured: picture, transferred, fcp};
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

(async () => {
  const [site, plainSite, runsText = '15', baselineSite] = process.argv.slice(2);
  const runs = Number(runsText);
  const sites = {web: site, plain: plainSite};
  if (baselineSite) sites.baseline = baselineSite;
  const pages = Object.keys(sites);
  const servers = {};
  for (const which of pages) servers[which] = await serve(path.resolve(sites[which]), gzip);
  const {browser, close} = await launch();
  const results = Object.fromEntries(pages.map(which => [which, []]));
  const urlOf = which => `http://127.0.0.1:${servers[which].address().port}/`;
  try {
    for (const which of pages) await measure(browser, urlOf(which));
    for (let i = 0; i < runs; ++i) {
      for (const which of pages) results[which].push(await measure(browser, urlOf(which)));
    }
  } finally {
    await close();
    for (const s of Object.values(servers)) s.close();
  }
  // Medians, and the middle half of the runs as the spread.
  const quartiles = values => {
    const sorted = [...values].filter(v => !Number.isNaN(v)).sort((a, b) => a - b);
    const at = q => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
    return {median: median(sorted), low: at(0.25), high: at(0.75)};
  };
  const show = q => `${q.median.toFixed(1)} (${q.low.toFixed(1)}-${q.high.toFixed(1)})`;
  console.log(`runs: ${runs} rounds of ${pages.join(', ')}, alternating; medians (middle half of the runs) in ms`);
  console.log('page    first paint of the window  picture painted        first contentful paint  transferred (gzip)');
  for (const which of pages) {
    const r = results[which];
    console.log(`${which.padEnd(8)}${show(quartiles(r.map(x => x.painted))).padEnd(27)}` +
      `${show(quartiles(r.map(x => x.pictured))).padEnd(23)}${show(quartiles(r.map(x => x.fcp))).padEnd(24)}` +
      `${median(r.map(x => x.transferred))} B`);
  }
  const ratio = (which, key) => quartiles(results[which].map((w, i) => w[key] / results.plain[i][key]));
  const showRatio = q => `${q.median.toFixed(2)} (${q.low.toFixed(2)}-${q.high.toFixed(2)})`;
  const medianOf = (which, key) => median(results[which].map(x => x[key]));
  for (const which of pages.filter(p => p !== 'plain')) {
    console.log(`${which} / plain, first paint of the window: ${(medianOf(which, 'painted') / medianOf('plain', 'painted')).toFixed(2)} ` +
      `(of each round: ${showRatio(ratio(which, 'painted'))}); picture painted: ` +
      `${(medianOf(which, 'pictured') / medianOf('plain', 'pictured')).toFixed(2)} (of each round: ${showRatio(ratio(which, 'pictured'))}); ` +
      `bytes: ${(medianOf(which, 'transferred') / medianOf('plain', 'transferred')).toFixed(2)}`);
  }
})().catch(e => {
  console.error(e);
  process.exit(1);
});
