// The page side of the web backend: windows and controls as HTML elements. The C++ peers create and
// set them; every user action goes back through Module.dispatch(target, kind, a, b), where the
// neutral layer decides what it means (completion, the selected item, closing, the error report).
// Positions are CSS pixels at 96 dpi on a "desktop" element that scales as a whole to fit the viewport.

const FRAME_BORDER = 1;
const TITLE_HEIGHT = 30;
const MIN_SCALE = 0.25;

function fontCss(name, height, bold, italic) {
  return `${italic ? 'italic ' : ''}${bold ? 'bold ' : ''}${height}px "${name}"`;
}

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

let nextElementId = 1;
function uniqueId(prefix) {
  return `${prefix}-${nextElementId++}`;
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
    this.measurer = el('span', 'wf-measure', this.desktop);
    this.lineHeights = new Map();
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

  dispatch(target, kind, a, b) {
    return this.module.dispatch(target, kind, a === undefined ? null : a, b === undefined ? null : b);
  }

  // The windows scale as a whole so that the widest one fits the viewport's width; positions stay in
  // pixels at 96 dpi on the scaled desktop, which is the viewport's size divided by the scale.
  // The viewport's size is read again only when it changes: reading it lays out the page.
  fitToViewport(resized) {
    if (resized || !this.viewport) {
      this.viewport = [document.documentElement.clientWidth || window.innerWidth,
        document.documentElement.clientHeight || window.innerHeight];
    }
    const widest = this.forms.reduce((w, f) => Math.max(w, f.frameWidth()), 0);
    const [width, height] = this.viewport;
    this.scale = widest > width ? Math.max(MIN_SCALE, width / widest) : 1;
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
  // would cost a layout each time the windows grow. The line's height is the font's ascent and descent,
  // as a line of the page has it; a browser without those measures lays out a sample once for each font.
  measure(font, text) {
    this.context.font = font;
    const metrics = this.context.measureText(text);
    let height = metrics.fontBoundingBoxAscent + metrics.fontBoundingBoxDescent;
    if (!(height > 0)) {
      height = this.lineHeights.get(font);
      if (height === undefined) {
        this.measurer.style.font = font;
        this.measurer.textContent = 'Ag';
        height = this.measurer.getBoundingClientRect().height / this.scale;
        this.lineHeights.set(font, height);
      }
    }
    return [Math.ceil(text.length ? metrics.width : 0), Math.ceil(height)];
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

  // A modal box over every window: the stop (or information) icon, the text, one OK button.
  messageBox(caption, text, isError, ownerForm) {
    const overlay = el('div', 'wf-modal-overlay', this.desktop);
    const box = el('div', 'wf-window wf-active wf-msgbox', overlay);
    const captionId = uniqueId('wf-caption');
    const textId = uniqueId('wf-text');
    box.setAttribute('role', 'alertdialog');
    box.setAttribute('aria-modal', 'true');
    box.setAttribute('aria-labelledby', captionId);
    box.setAttribute('aria-describedby', textId);
    const title = el('div', 'wf-titlebar', box);
    const captionEl = el('span', 'wf-caption', title);
    captionEl.id = captionId;
    captionEl.textContent = caption;
    const closeButton = el('button', 'wf-titlebutton wf-close', title);
    closeButton.tabIndex = -1;
    closeButton.setAttribute('aria-label', 'Закрыть');
    const body = el('div', 'wf-msgbox-body', box);
    const icon = el('div', isError ? 'wf-icon-stop' : 'wf-icon-info', body);
    icon.setAttribute('aria-hidden', 'true');
    const textEl = el('div', 'wf-msgbox-text', body);
    textEl.id = textId;
    textEl.textContent = text;
    const buttons = el('div', 'wf-msgbox-buttons', box);
    const ok = el('button', 'wf-button wf-msgbox-ok', buttons);
    ok.textContent = 'OK';
    const previous = this.active;
    this.modal = {overlay, box};
    const dismiss = () => {
      overlay.remove();
      const then = this.modal.then;
      this.modal = null;
      if (then) {
        then();
        return;
      }
      const back = ownerForm && ownerForm.visible ? ownerForm : previous && previous.visible ? previous : null;
      if (back) this.activate(back, true);
    };
    ok.addEventListener('click', dismiss);
    closeButton.addEventListener('click', dismiss);
    box.addEventListener('keydown', e => {
      if (e.key === 'Escape' || e.key === 'Enter') {
        e.preventDefault();
        dismiss();
      } else if (e.key === 'Tab') {
        e.preventDefault();
        ok.focus();
      }
    });
    // Clicks beside the box reach no window; focus stays in the box.
    overlay.addEventListener('pointerdown', e => {
      if (!box.contains(e.target)) {
        e.preventDefault();
        ok.focus();
      }
    });
    // Centred on the desktop, like the windows.
    const [dx, dy, dw, dh] = this.desktopBounds();
    const w = box.offsetWidth;
    const h = box.offsetHeight;
    box.style.left = `${Math.max(dx, Math.trunc(dw / 2) + dx - Math.trunc(w / 2))}px`;
    box.style.top = `${Math.max(dy, Math.trunc(dh / 2) + dy - Math.trunc(h / 2))}px`;
    makeDraggable(this, title, box, () => {});
    ok.focus();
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

function makeDraggable(forms, handle, frame, moved, canDrag) {
  handle.addEventListener('pointerdown', e => {
    if (e.button !== 0 || e.target.closest('.wf-titlebutton') || (canDrag && !canDrag())) return;
    e.preventDefault();
    const startX = e.clientX;
    const startY = e.clientY;
    const left = parseFloat(frame.style.left) || 0;
    const top = parseFloat(frame.style.top) || 0;
    handle.setPointerCapture(e.pointerId);
    const move = ev => {
      const [, , dw, dh] = forms.desktopBounds();
      // The title bar stays within reach.
      const x = Math.min(dw - 40, Math.max(40 - frame.offsetWidth, Math.round(left + (ev.clientX - startX) / forms.scale)));
      const y = Math.min(dh - TITLE_HEIGHT, Math.max(0, Math.round(top + (ev.clientY - startY) / forms.scale)));
      frame.style.left = `${x}px`;
      frame.style.top = `${y}px`;
    };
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

class WebForm {
  constructor(forms, target, owner) {
    this.forms = forms;
    this.target = target;
    this.owner = owner;
    this.visible = false;
    this.z = 0;
    this.tabOrder = [];
    this.lastFocus = null;
    this.sizeable = true;
    this.maximised = null;
    this.minimised = false;
    this.clientWidth = 0;
    this.clientHeight = 0;
    const frame = el('div', 'wf-window', forms.desktop);
    frame.setAttribute('role', 'dialog');
    frame.tabIndex = -1;
    frame.hidden = true;
    this.frame = frame;
    const title = el('div', 'wf-titlebar', frame);
    this.titleBar = title;
    this.icon = el('img', 'wf-icon', title);
    this.icon.alt = '';
    this.icon.draggable = false;
    this.ownIcon = null;
    this.showIcon();
    this.caption = el('span', 'wf-caption', title);
    this.caption.id = uniqueId('wf-caption');
    frame.setAttribute('aria-labelledby', this.caption.id);
    this.minButton = this.titleButton('wf-minimise', 'Свернуть', () => this.toggleMinimised());
    this.maxButton = this.titleButton('wf-maximise', 'Развернуть', () => this.toggleMaximised());
    this.closeButton = this.titleButton('wf-close', 'Закрыть', () => forms.dispatch(target, 'close'));
    this.client = el('div', 'wf-client', frame);
    this.grip = el('div', 'wf-grip', frame);
    this.grip.setAttribute('aria-hidden', 'true');
    frame.style.left = '0px';
    frame.style.top = '0px';

    makeDraggable(forms, title, frame, () => forms.dispatch(target, 'moved'), () => !this.maximised);
    title.addEventListener('dblclick', e => {
      if (!e.target.closest('.wf-titlebutton')) this.toggleMaximised();
    });
    this.makeResizable();
    frame.addEventListener('pointerdown', e => {
      // A press on the picture or a label leaves the focus in its control, as on the desktop.
      const onControl = e.target.closest('input, button:not(.wf-titlebutton)');
      if (!onControl && this.frame.contains(document.activeElement) && document.activeElement !== this.frame) {
        e.preventDefault();
      }
      if (forms.active !== this) {
        forms.activate(this, false);
        // A click on the frame or an empty part of the window puts the focus back where it was.
        if (!e.target.closest('input, button:not(.wf-titlebutton)')) {
          e.preventDefault();
          this.restoreFocus();
        }
        forms.dispatch(target, 'activated');
      }
    });
    frame.addEventListener('focusin', e => {
      if (this.tabOrder.some(c => c.focusElement === e.target)) this.lastFocus = e.target;
      if (forms.active !== this) {
        forms.activate(this, false);
        forms.dispatch(target, 'activated');
      }
    });
    frame.addEventListener('keydown', e => {
      // Alt+F4 closes the window where the browser lets the page have it.
      if (e.key === 'F4' && e.altKey && !e.ctrlKey && !e.metaKey) {
        e.preventDefault();
        forms.dispatch(target, 'close');
        return;
      }
      if (e.key !== 'Tab' || e.altKey || e.ctrlKey || e.metaKey) return;
      e.preventDefault();
      const order = this.tabOrder.map(c => c.focusElement).filter(f => !f.closest('[hidden]'));
      if (!order.length) return;
      const at = order.indexOf(document.activeElement);
      const step = e.shiftKey ? -1 : 1;
      const next = at < 0 ? (e.shiftKey ? order.length - 1 : 0) : (at + step + order.length) % order.length;
      order[next].focus();
    });
  }

  titleButton(className, label, action) {
    const b = el('button', `wf-titlebutton ${className}`, this.titleBar);
    b.tabIndex = -1;
    b.setAttribute('aria-label', label);
    b.addEventListener('click', action);
    b.addEventListener('pointerdown', e => e.stopPropagation());
    return b;
  }

  makeResizable() {
    this.grip.addEventListener('pointerdown', e => {
      if (!this.sizeable || this.maximised || e.button !== 0) return;
      e.preventDefault();
      e.stopPropagation();
      const startX = e.clientX;
      const startY = e.clientY;
      const w = this.clientWidth;
      const h = this.clientHeight;
      this.grip.setPointerCapture(e.pointerId);
      const move = ev => {
        const nw = Math.max(120, Math.round(w + (ev.clientX - startX) / this.forms.scale));
        const nh = Math.max(0, Math.round(h + (ev.clientY - startY) / this.forms.scale));
        this.setClientSize(nw, nh);
        this.forms.dispatch(this.target, 'resized', nw, nh);
      };
      const up = () => {
        this.grip.removeEventListener('pointermove', move);
        this.grip.removeEventListener('pointerup', up);
      };
      this.grip.addEventListener('pointermove', move);
      this.grip.addEventListener('pointerup', up);
    });
  }

  // The width the viewport must fit: a maximised window counts at its normal size.
  frameWidth() {
    return (this.maximised ? this.maximised.width : this.clientWidth) + 2 * FRAME_BORDER;
  }

  setCaption(text) {
    this.caption.textContent = text;
    if (!this.owner) document.title = text;
  }

  setClientSize(width, height) {
    this.clientWidth = width;
    this.clientHeight = height;
    this.client.style.width = `${width}px`;
    this.client.style.height = `${height}px`;
    this.forms.fitToViewport();
  }

  setColor(css) {
    this.client.style.background = css;
  }

  setSizeable(sizeable) {
    this.sizeable = sizeable;
    this.frame.classList.toggle('wf-sizeable', sizeable);
  }

  setIcon(bytes) {
    this.ownIcon = iconUrl(bytes);
    this.showIcon();
  }

  // A window without an icon of its own shows the application's.
  showIcon() {
    const url = this.ownIcon || this.forms.appIconUrl;
    if (url) this.icon.src = url;
  }

  setTabOrder(controls) {
    this.tabOrder = controls;
  }

  restoreFocus() {
    const order = this.tabOrder.map(c => c.focusElement);
    const target = this.lastFocus && order.includes(this.lastFocus) ? this.lastFocus : order[0];
    (target || this.frame).focus({preventScroll: true});
  }

  show() {
    this.visible = true;
    this.frame.hidden = false;
    this.forms.activate(this, true);
  }

  hide() {
    this.visible = false;
    this.frame.hidden = true;
    if (this.forms.active === this) this.forms.activateNext(this);
  }

  isActive() {
    return this.visible && this.forms.active === this;
  }

  frameBounds() {
    const title = this.minimised ? 0 : this.clientHeight;
    return [parseInt(this.frame.style.left, 10), parseInt(this.frame.style.top, 10),
      this.clientWidth + 2 * FRAME_BORDER, title + TITLE_HEIGHT + 2 * FRAME_BORDER];
  }

  moveFrameTo(x, y) {
    this.frame.style.left = `${x}px`;
    this.frame.style.top = `${y}px`;
  }

  toggleMinimised() {
    this.minimised = !this.minimised;
    this.frame.classList.toggle('wf-minimised', this.minimised);
    if (this.minimised && this.frame.contains(document.activeElement)) this.frame.focus({preventScroll: true});
  }

  // Maximised, the client area fills the desktop: the controls keep their places.
  toggleMaximised() {
    if (this.minimised) this.toggleMinimised();
    if (this.maximised) {
      const saved = this.maximised;
      this.maximised = null;
      this.frame.classList.remove('wf-maximised');
      this.moveFrameTo(saved.left, saved.top);
      this.setClientSize(saved.width, saved.height);
      this.forms.dispatch(this.target, 'resized', saved.width, saved.height);
    } else {
      const [left, top] = this.frameBounds();
      this.maximised = {left, top, width: this.clientWidth, height: this.clientHeight};
      this.frame.classList.add('wf-maximised');
      const [dx, dy, dw, dh] = this.forms.desktopBounds();
      this.moveFrameTo(dx - FRAME_BORDER, dy - FRAME_BORDER);
      const width = dw;
      const height = dh - TITLE_HEIGHT;
      this.setClientSize(width, height);
      this.forms.dispatch(this.target, 'resized', width, height);
    }
  }

  destroy() {
    this.frame.remove();
    this.forms.removeForm(this);
  }

  // Controls.
  createLabel(target) { return new WebLabel(this, target); }
  createButton(target) { return new WebButton(this, target); }
  createImage(target) { return new WebImage(this, target); }
  createComboBox(target) { return new WebComboBox(this, target); }
}

class WebControl {
  constructor(form, target, element) {
    this.form = form;
    this.target = target;
    this.element = element;
    this.focusElement = element;
    element.classList.add('wf-control');
    form.client.appendChild(element);
  }

  setBounds(left, top, width, height) {
    const s = this.element.style;
    s.left = `${left}px`;
    s.top = `${top}px`;
    s.width = `${width}px`;
    s.height = `${height}px`;
  }

  setVisible(visible) { this.element.hidden = !visible; }

  setFont(font, color) {
    this.element.style.font = font;
    this.element.style.color = color;
  }

  setAccessibleName(name) {
    if (name) this.focusElement.setAttribute('aria-label', name);
    else this.focusElement.removeAttribute('aria-label');
  }

  destroy() { this.element.remove(); }
}

// Text straight on whatever lies behind it. A label with a name of its own acts on a click (the red
// "X"): to a screen reader it is a button, as in the desktop builds.
class WebLabel extends WebControl {
  constructor(form, target) {
    super(form, target, el('div', 'wf-label'));
    this.text = el('span', 'wf-label-text', this.element);
    this.element.addEventListener('click', () => form.forms.dispatch(target, 'click'));
  }

  setCaption(text) { this.text.textContent = text; }

  setTextFormat(alignment, layout, wordWrap) {
    const s = this.element.style;
    s.textAlign = ['left', 'center', 'right'][alignment];
    s.justifyContent = ['flex-start', 'center', 'flex-end'][layout];
    s.whiteSpace = wordWrap ? 'pre-wrap' : 'pre';
  }

  setAccessibleName(name) {
    if (name) {
      this.element.setAttribute('role', 'button');
      this.element.setAttribute('aria-label', name);
    } else {
      this.element.removeAttribute('role');
      this.element.removeAttribute('aria-label');
    }
  }

  textExtent() {
    return this.form.forms.measure(this.element.style.font, this.text.textContent);
  }
}

class WebButton extends WebControl {
  constructor(form, target) {
    super(form, target, el('button', 'wf-button'));
    this.element.type = 'button';
    this.element.addEventListener('click', () => form.forms.dispatch(target, 'click'));
  }

  setCaption(text) { this.element.textContent = text; }
}

class WebImage extends WebControl {
  constructor(form, target) {
    super(form, target, el('div', 'wf-image'));
    // Empty until the picture is drawn.
    this.canvas = el('canvas', '', this.element);
    this.canvas.width = 0;
    this.canvas.height = 0;
    this.canvas.setAttribute('aria-hidden', 'true');
    // Behind every other control of the window.
    form.client.insertBefore(this.element, form.client.firstChild);
  }

  // The picture is asked for once the page has painted the window: a frame, then a task after it.
  decodeLater() {
    requestAnimationFrame(() => setTimeout(() => this.form.forms.dispatch(this.target, 'decode'), 0));
  }

  setPicture(width, height, rgba) {
    this.canvas.width = width;
    this.canvas.height = height;
    this.canvas.style.width = `${width}px`;
    this.canvas.style.height = `${height}px`;
    // A view of the module's memory, copied once, by the canvas.
    const data = new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length), width, height);
    this.canvas.getContext('2d').putImageData(data, 0, 0);
  }
}

// An editable drop-down list, after the ARIA combobox pattern: a text field, an arrow button and a
// list that opens below the field. What a key or a choice does to the field is decided by TComboBox.
class WebComboBox extends WebControl {
  constructor(form, target) {
    super(form, target, el('div', 'wf-combobox'));
    const forms = form.forms;
    this.forms = forms;
    this.items = [];
    this.rows = 8;
    this.itemIndex = -1;
    this.highlighted = -1;
    const input = el('input', 'wf-combobox-input', this.element);
    input.type = 'text';
    input.autocomplete = 'off';
    input.spellcheck = false;
    input.setAttribute('role', 'combobox');
    input.setAttribute('aria-autocomplete', 'inline');
    input.setAttribute('aria-expanded', 'false');
    this.input = input;
    this.focusElement = input;
    const arrow = el('div', 'wf-combobox-arrow', this.element);
    arrow.setAttribute('aria-hidden', 'true');
    this.arrow = arrow;
    const list = el('div', 'wf-combobox-list', form.client);
    list.id = uniqueId('wf-list');
    list.setAttribute('role', 'listbox');
    list.hidden = true;
    list.tabIndex = -1;
    this.list = list;
    input.setAttribute('aria-controls', list.id);

    input.addEventListener('beforeinput', e => {
      if (e.inputType !== 'insertText' || !e.data || e.isComposing) return;
      const before = input.value.slice(0, input.selectionStart);
      if (forms.dispatch(target, 'typed', before, e.data)) e.preventDefault();
    });
    input.addEventListener('input', e => {
      if (e.isComposing) return;
      forms.dispatch(target, 'edited', input.value);
    });
    // An input method (a phone's keyboard, for one) commits its text at the end of a composition: it
    // counts as typed, and completes as keys do.
    input.addEventListener('compositionend', e => {
      const typed = e.data || '';
      const before = input.value.slice(0, Math.max(0, input.selectionStart - typed.length));
      if (!typed || !forms.dispatch(target, 'typed', before, typed)) forms.dispatch(target, 'edited', input.value);
    });
    input.addEventListener('keydown', e => this.keyDown(e));
    input.addEventListener('blur', () => this.close());
    arrow.addEventListener('pointerdown', e => {
      e.preventDefault();
      input.focus();
      if (this.list.hidden) this.open();
      else this.close();
    });
    // A press on a row chooses it; the field keeps the focus.
    list.addEventListener('pointerdown', e => e.preventDefault());
    list.addEventListener('click', e => {
      const row = e.target.closest('[role="option"]');
      if (!row) return;
      this.choose(Number(row.dataset.index));
      this.close();
    });
    list.addEventListener('pointermove', e => {
      const row = e.target.closest('[role="option"]');
      if (row) this.highlight(Number(row.dataset.index), false);
    });
  }

  setBounds(left, top, width, height) {
    super.setBounds(left, top, width, height);
    this.list.style.left = `${left}px`;
    this.list.style.top = `${top + height}px`;
    this.list.style.width = `${width}px`;
  }

  setFont(font, color) {
    this.input.style.font = font;
    this.input.style.color = color;
    this.list.style.font = font;
    this.list.style.color = color;
    this.layoutList();
  }

  // `texts` holds the items one after another, `ends` where each one ends. The rows are made when the
  // list first opens: the page shows sooner without them.
  setItems(texts, ends) {
    let start = 0;
    this.items = Array.from(ends, end => texts.slice(start, start = end));
    this.list.textContent = '';
    this.rowsMade = false;
    this.layoutList();
  }

  makeRows() {
    if (this.rowsMade) return;
    this.rowsMade = true;
    const rows = document.createDocumentFragment();
    this.items.forEach((text, i) => {
      const row = el('div', 'wf-option', rows);
      row.id = `${this.list.id}-${i}`;
      row.setAttribute('role', 'option');
      row.setAttribute('aria-selected', String(i === this.itemIndex));
      row.dataset.index = String(i);
      row.textContent = text;
    });
    this.list.appendChild(rows);
  }

  setDropDownCount(rows) {
    this.rows = rows;
    this.layoutList();
  }

  rowHeight() {
    return this.forms.measure(this.list.style.font || '16px sans-serif', 'Ag')[1];
  }

  layoutList() {
    const rows = Math.min(this.rows, Math.max(1, this.items.length));
    this.list.style.height = `${rows * this.rowHeight() + 2}px`;
  }

  setState(index, text) {
    if (this.input.value !== text) this.input.value = text;
    this.itemIndex = index;
    const old = this.list.querySelector('[aria-selected="true"]');
    if (old) old.setAttribute('aria-selected', 'false');
    if (index >= 0 && this.list.children[index]) this.list.children[index].setAttribute('aria-selected', 'true');
    if (!this.list.hidden) this.highlight(index, true);
  }

  setSelection(start, length) {
    this.input.setSelectionRange(start, start + length);
  }

  text() { return this.input.value; }
  selStart() { return this.input.selectionStart; }
  selLength() { return this.input.selectionEnd - this.input.selectionStart; }
  height() { return this.forms.measure(this.input.style.font, 'Ag')[1] + 8; }

  setAccessibleName(name) {
    super.setAccessibleName(name);
    if (name) this.list.setAttribute('aria-label', name);
  }

  open() {
    if (!this.list.hidden || !this.items.length) return;
    this.makeRows();
    if (this.forms.openList && this.forms.openList !== this) this.forms.openList.close();
    this.forms.openList = this;
    this.list.hidden = false;
    this.input.setAttribute('aria-expanded', 'true');
    this.highlight(this.itemIndex, true);
  }

  close() {
    if (this.list.hidden) return;
    if (this.forms.openList === this) this.forms.openList = null;
    this.list.hidden = true;
    this.input.setAttribute('aria-expanded', 'false');
    this.input.removeAttribute('aria-activedescendant');
    this.highlight(-1, false);
  }

  highlight(index, scroll) {
    const old = this.list.querySelector('.wf-highlighted');
    if (old) old.classList.remove('wf-highlighted');
    this.highlighted = index;
    const row = index >= 0 ? this.list.children[index] : null;
    if (!row) {
      this.input.removeAttribute('aria-activedescendant');
      return;
    }
    row.classList.add('wf-highlighted');
    if (!this.list.hidden) this.input.setAttribute('aria-activedescendant', row.id);
    if (scroll) {
      const top = row.offsetTop;
      const bottom = top + row.offsetHeight;
      if (top < this.list.scrollTop) this.list.scrollTop = top;
      else if (bottom > this.list.scrollTop + this.list.clientHeight) this.list.scrollTop = bottom - this.list.clientHeight;
    }
  }

  choose(index) {
    this.forms.dispatch(this.target, 'chosen', index);
    this.input.select();
  }

  // The desktop's keys: Alt+Down or F4 open and close the list; Up, Down, Page Up, Page Down, Home and
  // End step through the items, open or not; Enter and Escape close an open list. Enter never reaches
  // a button.
  keyDown(e) {
    const open = !this.list.hidden;
    const count = this.items.length;
    const at = open ? this.highlighted : this.itemIndex;
    let next = null;
    if ((e.key === 'ArrowDown' || e.key === 'ArrowUp') && e.altKey || e.key === 'F4' && !e.altKey) {
      if (open) this.close();
      else this.open();
    } else if (e.key === 'ArrowDown') {
      next = at < 0 ? 0 : Math.min(count - 1, at + 1);
    } else if (e.key === 'ArrowUp') {
      next = at < 0 ? 0 : Math.max(0, at - 1);
    } else if (e.key === 'PageDown') {
      next = Math.min(count - 1, Math.max(0, at) + this.rows - 1);
    } else if (e.key === 'PageUp') {
      next = Math.max(0, Math.max(0, at) - this.rows + 1);
    } else if ((e.key === 'Home' || e.key === 'End') && open) {
      next = e.key === 'Home' ? 0 : count - 1;
    } else if (e.key === 'Enter' || e.key === 'Escape') {
      if (open) this.close();
      if (e.key === 'Enter') e.preventDefault();
      if (!open) return;
    } else {
      return;
    }
    e.preventDefault();
    if (next !== null && count) {
      this.choose(next);
      if (open) this.highlight(next, true);
    }
  }

  destroy() {
    super.destroy();
    this.list.remove();
  }
}

Module.startForms = root => {
  Module.forms = new WebForms(Module, root);
  return Module.forms;
};

// The module's own file name, for the application's title; a query or a fragment is no part of it.
Module.scriptUrl = (typeof _scriptDir === 'string' && _scriptDir ? _scriptDir : 'magicnumber.js').replace(/[?#].*$/, '');

// The page may hold the program's start until the fonts are loaded, while the module itself loads:
// labels take the size of their text, measured in the fonts the windows name.
if (Module.fontsReady) {
  Module.preRun = [].concat(Module.preRun || [], () => {
    addRunDependency('fonts');
    Module.fontsReady.then(() => removeRunDependency('fonts'));
  });
}
