// A top-level window: a frame with its title bar and client area, in which the controls are placed.

// The text of a message: a label that wraps its words and does not act on a click (label.js).
const SELECTABLE_TEXT = '.wf-message:not([role]) > .wf-label-text';
// The control a caption stands for: the one directly beside it on its right, or else the one directly
// below it, no further from it than a line of the caption is high. A caption over several controls heads
// them all and stands for none; so does one on any control it overlaps (a picture behind the window).
function captionedField(caption, controls) {
  const c = caption.bounds;
  const apart = (a, b) => a.left + a.width <= b.left || b.left + b.width <= a.left ||
    a.top + a.height <= b.top || b.top + b.height <= a.top;
  const across = (a, b) => a.left < b.left + b.width && b.left < a.left + a.width;
  const level = (a, b) => a.top < b.top + b.height && b.top < a.top + a.height;
  const fields = controls.filter(f => f !== caption && f.takesCaption() && apart(c, f.bounds));
  const beside = fields.filter(f => level(c, f.bounds) && f.bounds.left >= c.left + c.width &&
    f.bounds.left - (c.left + c.width) <= c.height);
  if (beside.length) return beside.length === 1 ? beside[0] : null;
  const below = fields.filter(f => across(c, f.bounds) && f.bounds.top >= c.top + c.height &&
    f.bounds.top - (c.top + c.height) <= c.height);
  return below.length === 1 ? below[0] : null;
}

class WebForm {
  constructor(forms, target, owner) {
    this.forms = forms;
    this.target = target;
    this.owner = owner;
    this.visible = false;
    this.z = 0;
    this.tabOrder = [];
    this.controls = [];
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
    if (owner) frame.classList.add('wf-owned');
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
    this.closeButton = this.titleButton('wf-close', 'Закрыть', () => forms.dispatch(target, WebEvent.Close));
    this.client = el('div', 'wf-client', frame);
    this.grip = el('div', 'wf-grip', frame);
    this.grip.setAttribute('aria-hidden', 'true');
    frame.style.left = '0px';
    frame.style.top = '0px';

    makeDraggable(forms, title, frame, () => forms.dispatch(target, WebEvent.Moved),
      () => !this.maximised && !forms.narrow);
    title.addEventListener('dblclick', e => {
      if (!e.target.closest('.wf-titlebutton') && !forms.narrow) this.toggleMaximised();
    });
    this.makeResizable();
    frame.addEventListener('pointerdown', e => {
      // A press on the picture or a label leaves the focus in its control, as on the desktop; one on a
      // message's text selects in it, as on a web page.
      const onControl = e.target.closest('input, button:not(.wf-titlebutton)');
      const onText = e.target.closest(SELECTABLE_TEXT);
      if (!onControl && !onText && !onScrollBar(e) && this.frame.contains(document.activeElement) &&
          document.activeElement !== this.frame) {
        e.preventDefault();
      }
      if (forms.active !== this) {
        forms.activate(this, false);
        // A click on the frame or an empty part of the window puts the focus back where it was.
        if (!onControl && !onText) {
          e.preventDefault();
          this.restoreFocus();
        }
        forms.dispatch(target, WebEvent.Activated);
      }
    });
    frame.addEventListener('focusin', e => {
      if (this.tabOrder.some(c => c.focusElement === e.target)) this.lastFocus = e.target;
      if (forms.active !== this) {
        forms.activate(this, false);
        forms.dispatch(target, WebEvent.Activated);
      }
    });
    frame.addEventListener('keydown', e => {
      // Alt+F4 closes the window where the browser lets the page have it.
      if (e.key === 'F4' && e.altKey && !e.ctrlKey && !e.metaKey) {
        e.preventDefault();
        forms.dispatch(target, WebEvent.Close);
        return;
      }
      // Escape closes a window another owns (the result window hides), as a web page's dialog closes; a key
      // a control kept for itself (Escape closing an open list) goes no further.
      if (e.key === 'Escape' && this.owner && !e.defaultPrevented && !e.altKey && !e.ctrlKey && !e.metaKey &&
          !e.shiftKey) {
        e.preventDefault();
        forms.dispatch(target, WebEvent.Close);
        return;
      }
      // Ctrl+A with no control focused selects the window's messages, for Ctrl+C to copy (by the key's
      // place: a Russian layout gives "ф").
      if (e.code === 'KeyA' && (e.ctrlKey || e.metaKey) && !e.altKey && !e.shiftKey &&
          document.activeElement === this.frame) {
        const texts = this.client.querySelectorAll(SELECTABLE_TEXT);
        if (texts.length) {
          e.preventDefault();
          const range = document.createRange();
          range.setStartBefore(texts[0]);
          range.setEndAfter(texts[texts.length - 1]);
          getSelection().removeAllRanges();
          getSelection().addRange(range);
        }
        return;
      }
      // The window menu, for what the title bar does with the pointer: Alt+Space as on Windows, or Alt+-, as
      // for a window inside another there, which browsers leave to the page.
      if ((e.code === 'Space' || e.code === 'Minus') && e.altKey && !e.ctrlKey && !e.metaKey && !e.shiftKey) {
        e.preventDefault();
        openWindowMenu(this);
        return;
      }
      // Tab and Shift+Tab: the form decides where the focus goes (focusControl).
      if (e.key !== 'Tab' || e.altKey || e.ctrlKey || e.metaKey) return;
      e.preventDefault();
      const at = this.tabOrder.findIndex(c => c.focusElement === document.activeElement);
      forms.dispatch(target, WebEvent.Tab, at, e.shiftKey);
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
      const move = ev => this.resizeTo(Math.round(w + (ev.clientX - startX) / this.forms.scale),
        Math.round(h + (ev.clientY - startY) / this.forms.scale));
      const up = () => {
        this.grip.removeEventListener('pointermove', move);
        this.grip.removeEventListener('pointerup', up);
      };
      this.grip.addEventListener('pointermove', move);
      this.grip.addEventListener('pointerup', up);
    });
  }

  // The user's new size of the client area, no narrower than the title bar needs.
  resizeTo(width, height) {
    const w = Math.max(120, width);
    const h = Math.max(0, height);
    this.setClientSize(w, h);
    this.forms.dispatch(this.target, WebEvent.Resized, w, h);
  }

  // The width the viewport must fit: a maximised window counts at its normal size.
  frameWidth() {
    return this.normalWidth() + 2 * FRAME_BORDER;
  }

  normalWidth() {
    return this.maximised ? this.maximised.width : this.clientWidth;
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

  // Adds the element `id` to what describes the window (`on`), or takes it away.
  describedBy(id, on) {
    const ids = (this.frame.getAttribute('aria-describedby') || '').split(' ').filter(i => i && i !== id);
    if (on) ids.push(id);
    if (ids.length) this.frame.setAttribute('aria-describedby', ids.join(' '));
    else this.frame.removeAttribute('aria-describedby');
  }

  setTabOrder(controls) {
    this.tabOrder = controls;
  }

  // The control that had the focus gets it back; where none had it, the window holds the focus until the
  // form gives it to a control (focusControl).
  restoreFocus() {
    if (this.hasFocusedControl()) this.lastFocus.focus({preventScroll: true});
    else this.frame.focus({preventScroll: true});
  }

  hasFocusedControl() {
    return this.lastFocus !== null && this.tabOrder.some(c => c.focusElement === this.lastFocus);
  }

  // Only in the active window: a window shown behind a message box leaves the focus in the box.
  focusControl(control) {
    if (this.forms.active === this) control.focusElement.focus({preventScroll: true});
  }

  show() {
    // Narrow, an owned window lies over the part of the page in view.
    if (!this.visible && this.owner) this.frame.style.setProperty('--wf-top', `${Math.round(window.scrollY)}px`);
    this.visible = true;
    this.frame.hidden = false;
    this.forms.activate(this, true);
    if (!this.owner) this.forms.firstShown(this);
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
      this.forms.dispatch(this.target, WebEvent.Resized, saved.width, saved.height);
    } else {
      const [left, top] = this.frameBounds();
      this.maximised = {left, top, width: this.clientWidth, height: this.clientHeight};
      this.frame.classList.add('wf-maximised');
      const [dx, dy, dw, dh] = this.forms.desktopBounds();
      this.moveFrameTo(dx - FRAME_BORDER, dy - FRAME_BORDER);
      const width = dw;
      const height = dh - TITLE_HEIGHT;
      this.setClientSize(width, height);
      this.forms.dispatch(this.target, WebEvent.Resized, width, height);
    }
  }

  destroy() {
    this.frame.remove();
    this.forms.removeForm(this);
  }

  // A control's element, of a kind some control's file defined.
  createControl(kind, target) {
    const elementClass = controlKinds.get(kind);
    if (!elementClass) throw new Error(`no control of kind ${kind}`);
    const control = new elementClass(this, target);
    this.controls.push(control);
    return control;
  }

  removeControl(control) {
    this.controls = this.controls.filter(c => c !== control);
    this.arrangeColumn();
  }

  // The narrow layout's column reads as the window does (WebControl.placeInColumn), but a caption stays
  // with its field: it comes right before the control it stands for (captionedField).
  arrangeColumn() {
    const placed = this.controls.filter(c => c.bounds);
    for (const control of placed) {
      if (!control.isCaption()) continue;
      const field = captionedField(control, placed);
      control.element.style.setProperty('--wf-order', String(field ? field.columnOrder - 1 : control.columnOrder));
    }
  }
}
