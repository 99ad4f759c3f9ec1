// The page side of the web backend: windows and controls as HTML elements. The C++ peers create and
// set them; every user action goes back through Module.dispatch(target, kind, a, b), where the
// neutral layer decides what it means (completion, the selected item, closing, the error report).
// Positions are CSS pixels at 96 dpi on a "desktop" element that scales as a whole to fit the viewport.
// A viewport narrower than the widest window (a phone, or a browser zoomed in) shows the same controls in
// one column instead (forms.css, under .wf-narrow), ordered and aligned by where they stand in the window.
// This file holds what every window and control shares and the window manager; window.js, msgbox.js
// and one file per control follow it in the module (platform/web/CMakeLists.txt lists them in order).

const FRAME_BORDER = 1;
const TITLE_HEIGHT = 30;
const MIN_SCALE = 0.25;
// The font size at which a font's line metrics are measured.
const LINE_SAMPLE_SIZE = 1000;

function el(tag, className, parent) {
  const e = document.createElement(tag);
  if (className) e.className = className;
  if (parent) parent.appendChild(e);
  return e;
}

// An icon's bytes as a data: URL: a blob: URL costs the page a round trip to the browser for each one.
function iconUrl(bytes) {
  let binary = '';
  for (const byte of bytes) binary += String.fromCharCode(byte);
  return `data:image/x-icon;base64,${btoa(binary)}`;
}

// The font's size is kept apart as well: the narrow layout shows no text smaller than 16 px. The line is
// the one the layer measured for the font, so that every engine lays out the heights the windows have.
function applyFont(forms, element, font, color) {
  element.style.font = font;
  element.style.lineHeight = `${forms.lineHeight(font)}px`;
  element.style.color = color;
  element.style.setProperty('--wf-size', element.style.fontSize);
}

// Whether a press lands on its target's own scroll bar, beside or below the target's client area (the
// desktop may be scaled). Such a press is the engine's: one whose default is prevented drags no thumb in
// Firefox.
function onScrollBar(e) {
  const target = e.target;
  if (!(target instanceof Element)) return false;
  const box = target.getBoundingClientRect();
  const scale = box.width / target.offsetWidth || 1;
  const x = (e.clientX - box.left) / scale - target.clientLeft;
  const y = (e.clientY - box.top) / scale - target.clientTop;
  const beside = x >= target.clientWidth && x < target.offsetWidth - target.clientLeft;
  const below = y >= target.clientHeight && y < target.offsetHeight - target.clientTop;
  return (beside && target.scrollHeight > target.clientHeight) || (below && target.scrollWidth > target.clientWidth);
}

let nextElementId = 1;
function uniqueId(prefix) {
  return `${prefix}-${nextElementId++}`;
}

// The kinds of user action, by name (`WebEvent.Click`), as the module lists them (web_events.h); set when
// the program starts. An unknown name throws where it is used rather than sending an event nothing handles.
let WebEvent = null;
function eventNames(exported) {
  const names = {};
  // The old minifier of Debian's emscripten cannot take a destructuring for-of.
  for (const name of Object.keys(exported)) {
    if (exported[name] && typeof exported[name].value === 'number') names[name] = exported[name];
  }
  return new Proxy(Object.freeze(names), {
    get(target, name) {
      if (!(name in target)) throw new Error(`no event named ${String(name)}`);
      return target[name];
    },
  });
}

// The controls' element classes by the name their C++ peers create them under (`createControl`).
const controlKinds = new Map();
function defineControl(kind, elementClass) {
  controlKinds.set(kind, elementClass);
}

class WebForms {
  constructor(module, root) {
    this.module = module;
    this.root = root;
    root.textContent = '';
    this.desktop = el('div', 'wf-desktop', root);
    this.forms = [];
    this.active = null;
    this.zCounter = 1;
    this.modal = null;
    this.scale = 1;
    this.narrow = false;
    this.measurer = el('span', 'wf-measure', this.desktop);
    this.lineHeights = new Map();
    this.lineMetrics = new Map();
    this.context = document.createElement('canvas').getContext('2d');
    this.onResize = () => this.fitToViewport(true);
    window.addEventListener('resize', this.onResize);
    // A press anywhere but on an open list or its field closes the list.
    this.openList = null;
    this.onPointerDown = e => {
      if (this.openList && !this.openList.element.contains(e.target) && !this.openList.list.contains(e.target)) {
        this.openList.close();
      }
    };
    document.addEventListener('pointerdown', this.onPointerDown, true);
    this.fitToViewport();
  }

  // `kind` is one of WebEvent's values.
  dispatch(target, kind, a, b) {
    return this.module.dispatch(target, kind, a === undefined ? null : a, b === undefined ? null : b);
  }

  // The windows scale as a whole so that the widest one fits the viewport's width; positions stay in
  // pixels at 96 dpi on the scaled desktop, which is the viewport's size divided by the scale.
  // Narrower than the widest window's client area, the page lays the controls out in a column instead,
  // unscaled: text scaled down to a phone's width cannot be read, nor its controls touched.
  // The viewport's size is read again only when it changes: reading it lays out the page.
  fitToViewport(resized) {
    if (resized || !this.viewport) {
      this.viewport = [document.documentElement.clientWidth || window.innerWidth,
        document.documentElement.clientHeight || window.innerHeight];
    }
    const widest = this.forms.reduce((w, f) => Math.max(w, f.frameWidth()), 0);
    const [width, height] = this.viewport;
    this.narrow = width < this.forms.reduce((w, f) => Math.max(w, f.normalWidth()), 0);
    this.desktop.classList.toggle('wf-narrow', this.narrow);
    this.scale = widest > width && !this.narrow ? Math.max(MIN_SCALE, width / widest) : 1;
    this.desktop.style.transform = this.scale === 1 ? '' : `scale(${this.scale})`;
    this.desktop.style.width = `${width / this.scale}px`;
    this.desktop.style.height = `${height / this.scale}px`;
    // A window that the smaller desktop would cut off moves in as far as it can, as on a screen change.
    const [, , dw, dh] = this.desktopBounds();
    for (const f of this.forms) {
      if (f.maximised) continue;
      const [left, top, w, h] = f.frameBounds();
      const x = Math.max(0, Math.min(left, dw - w));
      const y = Math.max(0, Math.min(top, dh - h));
      if (x !== left || y !== top) f.moveFrameTo(x, y);
    }
  }

  desktopBounds() {
    return [0, 0, Math.floor(parseFloat(this.desktop.style.width)), Math.floor(parseFloat(this.desktop.style.height))];
  }

  // Width and height of one line of `text`, measured on a canvas: laying out the page to measure it
  // would cost a layout each time the windows grow.
  measure(font, text) {
    this.context.font = font;
    const width = text.length ? this.context.measureText(text).width : 0;
    return [Math.ceil(width), this.lineHeight(font)];
  }

  // The height of a line of `font` in px: its ascent and descent, each rounded to whole pixels, as
  // Windows and Chromium lay out a line. An engine's own `line-height: normal` may round them otherwise or
  // add the font's line gap, and a canvas may round a small font's metrics before they are read: they are
  // measured once for each face at a size where that rounding does not count, and scaled. A browser
  // without those measures lays out a sample.
  lineHeight(font) {
    let height = this.lineHeights.get(font);
    if (height !== undefined) return height;
    this.context.font = font;
    const normal = this.context.font;
    const px = /(\d*\.?\d+)px/;
    const size = parseFloat((px.exec(normal) || [])[1]);
    const face = normal.replace(px, `${LINE_SAMPLE_SIZE}px`);
    let metrics = this.lineMetrics.get(face);
    if (metrics === undefined) {
      this.context.font = face;
      const sample = this.context.measureText('Ag');
      metrics = [sample.fontBoundingBoxAscent / LINE_SAMPLE_SIZE, sample.fontBoundingBoxDescent / LINE_SAMPLE_SIZE];
      if (!(metrics[0] + metrics[1] > 0)) {
        this.measurer.style.font = face;
        this.measurer.textContent = 'Ag';
        metrics = [this.measurer.getBoundingClientRect().height / this.scale / LINE_SAMPLE_SIZE, 0];
      }
      this.lineMetrics.set(face, metrics);
    }
    height = Math.round(size * metrics[0]) + Math.round(size * metrics[1]);
    this.lineHeights.set(font, height);
    return height;
  }

  // The first window no other owns has shown: it stands where the page's copy of it stood. What the user
  // did to the copy (Module.takeEarlyInput, given by the page, which stops recording when called) is done
  // on it once the program's task that showed it is over, before any input that came later.
  firstShown(form) {
    const take = this.module.takeEarlyInput;
    if (this.replayed || typeof take !== 'function') return;
    this.replayed = true;
    queueMicrotask(() => replayEarlyInput(take(), form.frame));
  }

  createForm(target, owner) {
    const form = new WebForm(this, target, owner);
    this.forms.push(form);
    return form;
  }

  // Brings the form to the front; an owned form always stays in front of the main one.
  raise(form) {
    form.z = ++this.zCounter;
    for (const f of this.forms) f.frame.style.zIndex = String((f.owner ? 100000 : 0) + f.z);
  }

  activate(form, focusControl) {
    if (this.modal) return;
    if (this.active !== form) {
      if (this.active) this.active.frame.classList.remove('wf-active');
      this.active = form;
      if (form) form.frame.classList.add('wf-active');
    }
    if (!form) return;
    this.raise(form);
    if (focusControl) form.restoreFocus();
  }

  // The window that takes over when the active one is hidden: the most recently raised visible one.
  activateNext(hidden) {
    const candidates = this.forms.filter(f => f !== hidden && f.visible);
    candidates.sort((a, b) => b.z - a.z);
    this.activate(candidates[0] || null, true);
  }

  removeForm(form) {
    this.forms = this.forms.filter(f => f !== form);
    if (this.active === form) this.active = null;
  }

  setAppIcon(bytes) {
    const url = iconUrl(bytes);
    let link = document.querySelector('link[rel="icon"]');
    if (!link) {
      link = el('link', '', document.head);
      link.rel = 'icon';
    }
    link.href = url;
    this.appIconUrl = url;
    for (const f of this.forms) f.showIcon();
  }

  messageBox(caption, text, isError, ownerForm, language, target) {
    showMessageBox(this, caption, text, isError, ownerForm, language, target);
  }

  // The main window closed: the program has ended. The page says so and offers to start it again.
  ended() {
    // A box still open (the report of a start-up that failed) is answered first.
    if (this.modal) {
      this.modal.then = () => this.ended();
      return;
    }
    window.removeEventListener('resize', this.onResize);
    document.removeEventListener('pointerdown', this.onPointerDown, true);
    this.root.textContent = '';
    const note = el('div', 'wf-ended', this.root);
    note.setAttribute('role', 'status');
    const text = el('p', '', note);
    text.textContent = 'Программа завершена.';
    const again = el('button', 'wf-button wf-restart', note);
    again.textContent = 'Запустить снова';
    again.addEventListener('click', () => this.module.restart && this.module.restart());
    again.focus();
  }
}

// Moves a window's frame to (x, y), or as near as keeps its title bar within reach: 40 px of it to take
// hold of at either edge, past the title buttons at the left one (a press on them drags nothing).
function moveWithinReach(forms, frame, x, y) {
  const [, , dw, dh] = forms.desktopBounds();
  let buttons = 0;
  for (const b of frame.querySelectorAll('.wf-titlebar > .wf-titlebutton')) buttons += b.offsetWidth;
  frame.style.left = `${Math.min(dw - 40, Math.max(40 + buttons - frame.offsetWidth, x))}px`;
  frame.style.top = `${Math.min(dh - TITLE_HEIGHT, Math.max(0, y))}px`;
}

function makeDraggable(forms, handle, frame, moved, canDrag) {
  handle.addEventListener('pointerdown', e => {
    if (e.button !== 0 || e.target.closest('.wf-titlebutton') || (canDrag && !canDrag())) return;
    e.preventDefault();
    const startX = e.clientX;
    const startY = e.clientY;
    const left = parseFloat(frame.style.left) || 0;
    const top = parseFloat(frame.style.top) || 0;
    handle.setPointerCapture(e.pointerId);
    const move = ev => moveWithinReach(forms, frame, Math.round(left + (ev.clientX - startX) / forms.scale),
      Math.round(top + (ev.clientY - startY) / forms.scale));
    const up = () => {
      handle.removeEventListener('pointermove', move);
      handle.removeEventListener('pointerup', up);
      handle.removeEventListener('pointercancel', up);
      moved();
    };
    handle.addEventListener('pointermove', move);
    handle.addEventListener('pointerup', up);
    handle.addEventListener('pointercancel', up);
  });
}

Module.startForms = root => {
  WebEvent = eventNames(Module.WebEvent);
  Module.forms = new WebForms(Module, root);
  return Module.forms;
};

// JavaScript's own case mapping, Unicode's and the same in every locale, a character (a code point) at a
// time as the other backends map case: the whole string at once would make a final capital sigma "ς" by
// its context. One call from the module for the whole text.
Module.lowerCase = text => Array.from(text, c => c.toLowerCase()).join('');

// The module's own file name, for the application's title; a query or a fragment is no part of it. A
// module not loaded by a script element has none.
Module.scriptUrl = (typeof _scriptDir === 'string' ? _scriptDir : '').replace(/[?#].*$/, '');

// The page may hold the program's main until the fonts are loaded, while the module itself loads:
// labels take the size of their text, measured in the fonts the windows name. A font that failed holds
// nothing back: its text is measured and drawn in the fallback. The runtime itself (the C++ static
// constructors) starts as soon as the module is instantiated, in the time the page waits.
if (Module.fontsReady) {
  Module.noInitialRun = true;
  Module.onRuntimeInitialized = () => {
    // The browser sets up its text shaping for canvases at the first text measured on one, about a
    // millisecond: here rather than in main, which measures the windows' texts on a canvas. Only a head
    // start: a canvas that cannot measure fails main, where the program reports it.
    try {
      document.createElement('canvas').getContext('2d').measureText('Ag');
    } catch {
      // main meets it again
    }
    const start = () => callMain();
    Module.fontsReady.then(start, start);
  };
}
