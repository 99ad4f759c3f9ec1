// A private session for the web build: a static server on 127.0.0.1 for the site folder, and a fresh
// headless Chromium with its own profile, talking to nothing but that server.
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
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
// the same address, or, where it gives null, one that is down and drops every connection.
function serve(site, transform) {
  const server = http.createServer((request, response) => {
    const folder = typeof site === 'function' ? site() : site;
    if (folder === null) {
      request.socket.destroy();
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
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no Chromium on PATH; set CHROMIUM to its executable');
}

async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'magicnumber-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
  ];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: chromiumPath(), headless: true, args, userDataDir: profile});
  const close = async () => {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  };
  return {browser, close};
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
    launched = await launch();
    session.browser = launched.browser;
  });
  after(async () => {
    await launched?.close();
    session.server?.close();
  });
  return session;
}

module.exports = {serve, launch, siteSession};
