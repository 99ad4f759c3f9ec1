// Time to the first paint of the main window and the bytes transferred, gzip-compressed, for the web
// build and for a plain HTML page with the same content, side by side in one headless Chromium.
// usage: node first-paint.js <site> <plain-site> [runs]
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

// Runs in the page before anything else: the time of the first frame painted once `ready()` holds.
function watch(ready) {
  // Chromium reports the first contentful paint a little after the frame; it may come later than ours.
  window.__contentful = new Promise(resolve => {
    new PerformanceObserver(list => {
      const entry = list.getEntries().find(e => e.name === 'first-contentful-paint');
      if (entry) resolve(entry.startTime);
    }).observe({type: 'paint', buffered: true});
    setTimeout(() => resolve(NaN), 3000);
  });
  window.__painted = new Promise(resolve => {
    const check = () => {
      if (ready()) {
        // The frame after the one the content went into has been painted.
        requestAnimationFrame(() => requestAnimationFrame(() => resolve(performance.now())));
      } else {
        requestAnimationFrame(check);
      }
    };
    requestAnimationFrame(check);
  });
}

const PAGES = {
  web: () => {
    const w = document.querySelector('.wf-window:not([hidden])');
    return w !== null && document.fonts.status === 'loaded';
  },
  plain: () => {
    const img = document.querySelector('img');
    return img !== null && img.complete && document.readyState !== 'loading' && document.fonts.status === 'loaded';
  },
};

async function measure(browser, url, which) {
  const page = await browser.newPage();
  await page.setCacheEnabled(false);
  await page.setViewport({width: 1024, height: 700});
  await page.evaluateOnNewDocument(`(${watch})(${PAGES[which]})`);
  await page.goto(url, {waitUntil: 'load'});
  const painted = await page.evaluate(() => window.__painted);
  const transferred = await page.evaluate(() => performance.getEntriesByType('navigation')
    .concat(performance.getEntriesByType('resource')).reduce((sum, e) => sum + e.transferSize, 0));
  const fcp = await page.evaluate(() => window.__contentful);
  await page.close();
  return {painted, transferred, fcp};
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

(async () => {
  const [site, plainSite, runsText = '15'] = process.argv.slice(2);
  const runs = Number(runsText);
  const servers = {web: await serve(path.resolve(site), gzip), plain: await serve(path.resolve(plainSite), gzip)};
  const {browser, close} = await launch();
  const results = {web: [], plain: []};
  try {
    for (const which of ['web', 'plain']) await measure(browser, `http://127.0.0.1:${servers[which].address().port}/`, which);
    for (let i = 0; i < runs; ++i) {
      for (const which of ['web', 'plain']) {
        results[which].push(await measure(browser, `http://127.0.0.1:${servers[which].address().port}/`, which));
      }
    }
  } finally {
    await close();
    for (const s of Object.values(servers)) s.close();
  }
  const summary = {};
  for (const which of ['web', 'plain']) {
    summary[which] = {
      firstPaintMs: median(results[which].map(r => r.painted)),
      firstContentfulPaintMs: median(results[which].map(r => r.fcp).filter(v => !Number.isNaN(v))) ?? NaN,
      transferredBytes: median(results[which].map(r => r.transferred)),
    };
  }
  console.log(`runs: ${runs} of each, alternating; medians`);
  console.log('page    first paint of the window  first contentful paint  transferred (gzip)');
  for (const which of ['web', 'plain']) {
    const s = summary[which];
    const fcp = Number.isNaN(s.firstContentfulPaintMs) ? '-' : s.firstContentfulPaintMs.toFixed(1);
    console.log(`${which.padEnd(8)}${s.firstPaintMs.toFixed(1).padStart(12)} ms${fcp.padStart(22)} ms` +
      `${String(s.transferredBytes).padStart(16)} B`);
  }
  console.log(`ratio of first paint, web / plain: ${(summary.web.firstPaintMs / summary.plain.firstPaintMs).toFixed(2)}`);
  console.log(`ratio of bytes, web / plain: ${(summary.web.transferredBytes / summary.plain.transferredBytes).toFixed(2)}`);
})().catch(e => {
  console.error(e);
  process.exit(1);
});
