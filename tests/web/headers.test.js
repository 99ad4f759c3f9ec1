// The page's Content-Security-Policy, and the response headers docs/web.md gives for nginx, Apache and
// Caddy: the same policy with what only a header can carry (frame-ancestors), checked against the built
// page, then the program run under them and framed by a page of another origin.
// SITE names the folder scripts/build-web made.
'use strict';

const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {after, before, describe} = require('node:test');
const {SCRIPT_FIRST, serve, launch, test} = require('./session');

const SITE = path.resolve(process.env.SITE || path.join(__dirname, '../../build-web/site'));
const GUIDE = fs.readFileSync(path.join(__dirname, '../../docs/web.md'), 'utf8');
const PAGE = fs.readFileSync(path.join(SITE, 'index.html'), 'utf8');
const YEAR = 'input[role="combobox"][aria-label="Год рождения"]';

// A policy as its directives, each with its sources in their order.
function directives(policy) {
  return Object.fromEntries(policy.split(';').map(d => d.trim().split(/\s+/)).filter(d => d[0]).map(([name, ...sources]) => [name, sources]));
}

const pagePolicy = directives(/<meta http-equiv="Content-Security-Policy" content="([^"]*)">/.exec(PAGE)[1]);

// The headers that docs/web.md's lines for a server set.
const SERVERS = {
  nginx: /^ {4}add_header (\S+) "([^"]*)" always;$/gm,
  Apache: /^ {4}Header always set (\S+) "([^"]*)"$/gm,
  Caddy: /^ {4}header (\S+) "([^"]*)"$/gm,
};
const headersFor = server => Object.fromEntries([...GUIDE.matchAll(SERVERS[server])].map(m => [m[1], m[2]]));

let session;
const servers = [];
before(async () => {
  session = await launch();
});
after(async () => {
  await session?.close();
  for (const server of servers) server.close();
});

async function served(folder, headers = {}) {
  const server = await serve(folder, (name, body, sent) => {
    Object.assign(sent, headers);
    return body;
  });
  servers.push(server);
  return `http://127.0.0.1:${server.address().port}/`;
}

// Whether the page of `framer` shows `url` in its frame.
async function framed(framer, url) {
  const page = await session.newPage();
  await page.goto(framer);
  await page.$eval('iframe', (frame, src) => new Promise(resolve => {
    frame.addEventListener('load', resolve, {once: true});
    frame.src = src;
  }), url);
  const frame = page.frames().find(f => f.parentFrame());
  const shown = await frame.evaluate(() => Boolean(document.getElementById('program'))).catch(() => false);
  await page.close();
  return shown;
}

describe('the policy', () => {
  test("the page's: its own files only, its inline script and styles by their hashes, no base and no form", () => {
    const hashesOf = element => [...PAGE.matchAll(new RegExp(`<${element}>([\\s\\S]*?)</${element}>`, 'g'))]
      .map(m => `'sha256-${crypto.createHash('sha256').update(m[1]).digest('base64')}'`);
    const hashes = hashesOf('script');
    const styleHashes = hashesOf('style');
    assert.equal(hashes.length, 1);
    assert.equal(styleHashes.length, 1);
    assert.deepEqual(pagePolicy['style-src'], ["'self'", ...styleHashes]);
    assert.deepEqual(pagePolicy['default-src'], ["'none'"]);
    assert.deepEqual(pagePolicy['base-uri'], ["'none'"]);
    assert.deepEqual(pagePolicy['form-action'], ["'none'"]);
    assert.deepEqual(pagePolicy['script-src'], ["'self'", "'wasm-unsafe-eval'", ...hashes]);
    for (const [name, sources] of Object.entries(pagePolicy)) {
      for (const source of sources) {
        assert.ok(["'self'", "'none'", "'wasm-unsafe-eval'", ...hashes, ...styleHashes].includes(source) ||
          (name === 'img-src' && source === 'data:'),
          `${name} ${source}`);
      }
    }
  });

  for (const server of Object.keys(SERVERS)) {
    test(`the headers of docs/web.md for ${server}: the page's policy with frame-ancestors 'none', and nosniff`, () => {
      const headers = headersFor(server);
      assert.deepEqual(Object.keys(headers).sort(), ['Content-Security-Policy', 'X-Content-Type-Options']);
      assert.deepEqual(directives(headers['Content-Security-Policy']), {...pagePolicy, 'frame-ancestors': ["'none'"]});
      assert.equal(headers['X-Content-Type-Options'], 'nosniff');
    });
  }
});

describe('served with those headers', () => {
  test('the program works and its page refuses nothing; no page of another origin can frame it', {skipIn: SCRIPT_FIRST}, async () => {
    const url = await served(SITE, headersFor('nginx'));
    const page = await session.newPage();
    await page.evaluateOnNewDocument(() => {
      window.refused = [];
      document.addEventListener('securitypolicyviolation', e => window.refused.push(`${e.violatedDirective} ${e.blockedURI}`));
    });
    await page.goto(url);
    await page.waitForSelector('.wf-desktop:not(.wf-snapshot) > .wf-window:not([hidden])');
    await page.waitForFunction(() => document.querySelector('.wf-image canvas')?.width > 0);
    await page.click(YEAR);
    await page.$eval(YEAR, e => e.select());
    await page.keyboard.type('1975');
    await page.click('button.wf-button.wf-control');
    // 1 + 9 + 7 + 5 = 22, 2 + 2 = 4.
    assert.ok(await page.$$eval('.wf-window:not([hidden]) .wf-label-text', labels =>
      labels.some(l => l.textContent.startsWith('Ваше магическое число - 4.'))));
    assert.deepEqual(await page.evaluate(() => window.refused), []);
    assert.deepEqual(page.errors, []);
    await page.close();

    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'magicnumber-framer-'));
    after(() => fs.rmSync(folder, {recursive: true, force: true}));
    fs.writeFileSync(path.join(folder, 'index.html'), '<!DOCTYPE html><title>framer</title><iframe></iframe>');
    const framer = await served(folder);
    assert.equal(await framed(framer, url), false);
    // The same page without the headers is framed: the check sees a frame where there is one.
    assert.equal(await framed(framer, await served(SITE)), true);
  });
});
