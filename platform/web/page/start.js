// Starts the program, or says on the page why it cannot. This script runs before the module's own script:
// the module's code is fetched and compiled from here while that script and the fonts its windows name are
// still loading.
'use strict';

const SCRIPT_FILE = '@PAGE_MODULE@.js';
const CODE_FILE = '@PAGE_MODULE@.wasm';

// A file of the program that did not arrive: no answer, or an answer that is not the file.
class FileNotLoaded extends Error {
  constructor(file, status, cause) {
    super(`${file}: ${status ? `HTTP ${status}` : `not loaded (${cause})`}`);
    this.file = file;
    this.status = status;
  }
}

function notLoaded(file, status) {
  return `Не удалось загрузить файл программы ${file}${status ? ` (ошибка HTTP ${status})` : ''}.`;
}
const CODE_DAMAGED = `Файл программы ${CODE_FILE} повреждён.`;
const CODE_REFUSED = "Политика безопасности страницы (Content-Security-Policy) запрещает ей выполнять WebAssembly: в script-src нужен источник 'wasm-unsafe-eval'.";
const NO_WEBASSEMBLY = 'Браузер не выполняет WebAssembly: он его не поддерживает или WebAssembly выключен в его настройках.';
const FILE_PAGE = 'Страница открыта как файл с диска. Откройте её с веб-сервера, по адресу http:// или https://.';
const CRASHED = 'Программа аварийно завершилась при запуске.';

// Whether the page may compile no module at all: a policy the server sends without 'wasm-unsafe-eval'
// refuses the smallest valid one too, with the same error as for a damaged file.
function compilingRefused() {
  try {
    new WebAssembly.Module(new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0]));
    return false;
  } catch {
    return true;
  }
}

// What the page says for a failure of the module's code, by its kind.
function codeFailure(error) {
  if (error instanceof FileNotLoaded) return notLoaded(error.file, error.status);
  if (error instanceof WebAssembly.CompileError) return compilingRefused() ? CODE_REFUSED : CODE_DAMAGED;
  return CRASHED;
}

let failed = false;

// Takes the page's place of the program: what went wrong, and a button that loads the page again.
// The first failure is the one shown; the cause goes to the console too. The page's own script takes the
// function's presence for this script's (index.html: a page whose files were not found).
function showFailure(text, cause) {
  if (cause !== undefined) console.error(`The program could not be started: ${cause}`);
  if (failed) return;
  failed = true;
  const root = document.getElementById('program');
  root.textContent = '';
  const note = document.createElement('div');
  note.className = 'wf-ended wf-failed';
  const alert = document.createElement('div');
  alert.setAttribute('role', 'alert');
  for (const line of ['Программа не запустилась.', text]) {
    const p = document.createElement('p');
    p.textContent = line;
    alert.appendChild(p);
  }
  const again = document.createElement('button');
  again.type = 'button';
  again.className = 'wf-button wf-restart';
  again.textContent = 'Попробовать снова';
  again.addEventListener('click', () => location.reload());
  note.append(alert, again);
  root.appendChild(note);
  again.focus();
}

// The first visit hands the module it fetched to the service worker (sw.js), which would download it a
// second time otherwise, and the list of the files the page loaded, which the worker keeps at once (the
// rest, such as the fonts' licences, as they are first asked for): under a cache of this site's scope,
// which the worker removes once it has kept the site. A page the worker serves has its files from it.
const SCOPE = new URL('./', location.href).href;
const HANDED_CACHE = `@PAGE_CACHE_PREFIX@ ${SCOPE} handed`;
const HANDED_LIST = '.loaded';
const handing = 'serviceWorker' in navigator && !navigator.serviceWorker.controller && typeof caches === 'object';
let handedOver = Promise.resolve();
function handOver(file, response) {
  if (!handing) return;
  const before = handedOver;
  handedOver = caches.open(HANDED_CACHE).then(cache => cache.put(file, response)).catch(() => {}).then(() => before);
}
function handOverList() {
  const names = new Set(['index.html']);
  const manifest = document.querySelector('link[rel="manifest"]');
  for (const url of performance.getEntriesByType('resource').map(e => e.name).concat(manifest ? [manifest.href] : [])) {
    if (url.startsWith(SCOPE) && !url.includes('?')) names.add(url.slice(SCOPE.length));
  }
  const list = new Response(JSON.stringify([...names]), {headers: {'Content-Type': 'application/json'}});
  return handedOver.then(() => caches.open(HANDED_CACHE)).then(cache => cache.put(HANDED_LIST, list)).catch(() => {});
}

function fetchCode() {
  const response = fetch(CODE_FILE, {credentials: 'same-origin'}).then(
    r => {
      if (!r.ok) throw new FileNotLoaded(CODE_FILE, r.status);
      handOver(CODE_FILE, r.clone());
      return r;
    },
    error => {
      throw new FileNotLoaded(CODE_FILE, 0, error);
    });
  if (WebAssembly.compileStreaming) return WebAssembly.compileStreaming(response);
  return response.then(r => r.arrayBuffer()).then(bytes => WebAssembly.compile(bytes));
}

// The program's resources (its pictures and icons), files of the site fetched beside the module: by
// resource name, their bytes, which the module takes before its main runs. One that did not come is
// empty, and fails where the program uses it, as a damaged one would.
const RESOURCES = [
  @PAGE_RESOURCES@
];
function fetchResources() {
  return Promise.all(RESOURCES.map(([name, file]) => fetch(file, {credentials: 'same-origin'})
    .then(r => {
      if (!r.ok) throw new FileNotLoaded(file, r.status);
      handOver(file, r.clone());
      return r.arrayBuffer();
    })
    .then(bytes => new Uint8Array(bytes), error => {
      console.error(`The program's file ${file} did not load: ${error.message || error}`);
      return new Uint8Array(0);
    })
    .then(bytes => {
      drawCopyPicture(name, bytes);
      return [name, bytes];
    })))
    .then(Object.fromEntries);
}

// The page's copy of the window shows a picture as soon as its file is here, drawn by the browser: the
// program's window draws its own once the module runs. The copy keeps its ground colour around it (in the
// narrow layout the picture no longer fills the window), as does a file the browser cannot decode.
function drawCopyPicture(name, bytes) {
  if (!bytes.length || typeof createImageBitmap !== 'function') return;
  for (const canvas of document.querySelectorAll('.wf-snapshot .wf-image canvas')) {
    if (canvas.dataset.picture !== name) continue;
    createImageBitmap(new Blob([bytes])).then(bitmap => {
      canvas.width = bitmap.width;
      canvas.height = bitmap.height;
      canvas.style.width = `${bitmap.width}px`;
      canvas.style.height = `${bitmap.height}px`;
      canvas.getContext('2d').drawImage(bitmap, 0, 0);
    }).catch(() => {});
  }
}

let compiledModule = null;
let resourcesLoaded = null;
if (location.protocol === 'file:') {
  // The browser gives a file:// page none of its files to fetch.
  showFailure(FILE_PAGE);
} else if (typeof WebAssembly !== 'object') {
  showFailure(NO_WEBASSEMBLY);
} else {
  compiledModule = fetchCode();
  resourcesLoaded = fetchResources();
  compiledModule.catch(error => showFailure(codeFailure(error), error));
}

// The fonts the windows name, asked for at once. Loaded or failed: a font that does not come leaves its
// text to the system's sans-serif.
const fontsLoaded = Promise.allSettled([
  @PAGE_FONT_LOADS@
]);

// The page holds the first window as the build drew it (scripts/web-snapshot), for the time the module
// takes to load: the program, which replaces it, starts once the browser has painted it in its fonts, a
// frame after they came (at once where nothing is painted: a page not in view).
function snapshotPainted() {
  return fontsLoaded.then(() => new Promise(resolve => {
    if (!document.querySelector('.wf-snapshot') || document.visibilityState !== 'visible') {
      resolve();
      return;
    }
    requestAnimationFrame(() => setTimeout(resolve, 0));
    // A browser that holds its frames back does not hold the program.
    setTimeout(resolve, 100);
  }));
}
const fontsReady = snapshotPainted();

// What the user did to the page's copy of the window before the program ran, recorded by the page's own
// script from its first paint on: the program does it again on its own window once that shows.
const takeEarlyInput = typeof self.takeEarlyInput === 'function' ? self.takeEarlyInput : () => [];

// The program is running once its module is ready and its main has run (a task after the fonts' wait).
let programStarted;
const programRunning = new Promise(resolve => { programStarted = resolve; });

function startProgram() {
  const options = {
    root: document.getElementById('program'),
    restart: startProgram,
    fontsReady,
    takeEarlyInput,
    resources: {},
    instantiateWasm(imports, receive) {
      Promise.all([compiledModule, resourcesLoaded])
        .then(([module, resources]) => WebAssembly.instantiate(module, imports).then(instance => {
          Object.assign(options.resources, resources);
          receive(instance, module);
        }))
        .catch(error => showFailure(codeFailure(error), error));
      return {};
    },
    onAbort: what => showFailure(CRASHED, what),
    // The program's end, or an error that escaped its start-up: only the latter is a failure. The module
    // expects this not to return.
    quit(status, toThrow) {
      if (!(toThrow && toThrow.name === 'ExitStatus')) showFailure(CRASHED, toThrow);
      throw toThrow;
    },
  };
  return @PAGE_EXPORT_NAME@(options).then(() => fontsReady).then(() => setTimeout(programStarted, 0), error => showFailure(CRASHED, error));
}

// The deferred scripts have all run by now, the module's among them, or it failed to load.
document.addEventListener('DOMContentLoaded', () => {
  if (failed) return;
  if (typeof @PAGE_EXPORT_NAME@ === 'function') {
    startProgram();
    return;
  }
  // The status of an answer that was not the script, where the browser tells it.
  const entry = performance.getEntriesByName(new URL(SCRIPT_FILE, location.href).href)[0];
  showFailure(notLoaded(SCRIPT_FILE, entry && entry.responseStatus >= 400 ? entry.responseStatus : 0));
});

// The service worker keeps the site's files for visits with no network (sw.js). It is registered once the
// page has loaded and the program runs, so that its work never holds back the program's start, and it
// takes what the load fetched rather than downloading it again.
if ('serviceWorker' in navigator) {
  // A visit after the site changed is still served the version kept before, while the browser installs
  // the new one. If that takes over before the user has begun, the page loads again at once in the new
  // version; once begun, the new version waits for the next visit. A page that was itself loaded again
  // never does it twice.
  const updating = navigator.serviceWorker.controller !== null &&
    (performance.getEntriesByType('navigation')[0] || {}).type !== 'reload';
  let begun = false;
  for (const type of ['pointerdown', 'keydown']) addEventListener(type, () => { begun = true; }, {capture: true, once: true});
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (updating && !begun) location.reload();
  });
  // A page the worker serves asks it to check on its script once the page has its files (sw.js): the check
  // neither competes with the page's own downloads nor, where the site is gone, takes its files from it.
  const loaded = new Promise(resolve => addEventListener('load', resolve));
  const worker = navigator.serviceWorker.controller;
  if (worker) {
    loaded.then(() => worker.postMessage('check'));
  } else {
    Promise.all([loaded, programRunning]).then(handOverList).then(() => navigator.serviceWorker.register('sw.js'))
      .catch(error => console.warn(`No offline use: ${error}`));
  }
}
