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
      if (forms.dispatch(target, WebEvent.Typed, before, e.data)) e.preventDefault();
    });
    input.addEventListener('input', e => {
      if (e.isComposing) return;
      forms.dispatch(target, WebEvent.Edited, input.value);
    });
    // An input method (a phone's keyboard, for one) commits its text at the end of a composition: it
    // counts as typed, and completes as keys do.
    input.addEventListener('compositionend', e => {
      const typed = e.data || '';
      const before = input.value.slice(0, Math.max(0, input.selectionStart - typed.length));
      if (!typed || !forms.dispatch(target, WebEvent.Typed, before, typed)) forms.dispatch(target, WebEvent.Edited, input.value);
    });
    input.addEventListener('keydown', e => this.keyDown(e));
    input.addEventListener('blur', e => {
      if (e.relatedTarget === list) return;
      this.close();
      this.keyboard(true);
    });
    // A tap on the arrow gives the field the focus, so keys and a screen reader go on as on the desktop,
    // but asks a phone for no keyboard over the list it opens: inputmode "none" keeps the field editable
    // and its role as it is, where readonly would announce it read-only. A tap on the text asks for the
    // keyboard again.
    input.addEventListener('pointerdown', () => this.keyboard(true));
    arrow.addEventListener('pointerdown', e => {
      e.preventDefault();
      if (e.pointerType !== 'mouse') this.keyboard(false);
      input.focus();
      if (this.list.hidden) this.open();
      else this.close();
    });
    // A press on a row chooses it; the field keeps the focus. A press on the scroll bar drags its thumb or
    // pages: the engine moves the focus to the list, which gives it straight back (at once, so the drag goes
    // on).
    list.addEventListener('pointerdown', e => {
      if (!onScrollBar(e)) e.preventDefault();
    });
    list.addEventListener('focus', () => input.focus({preventScroll: true}));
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
    // Right below its field in the column too.
    this.placeInColumn(this.list, left, top, width, height);
  }

  setFont(font, color) {
    applyFont(this.forms, this.input, font, color);
    applyFont(this.forms, this.list, font, color);
    this.layoutList();
  }

  // `texts` holds the items one after another, `ends` where each one ends. The rows are made when the
  // list first opens: the page shows sooner without them.
  // New items leave the field empty with no item selected, as on every backend.
  setItems(texts, ends) {
    let start = 0;
    this.items = Array.from(ends, end => texts.slice(start, start = end));
    this.list.textContent = '';
    this.rowsMade = false;
    this.layoutList();
    this.input.value = '';
    this.itemIndex = -1;
    this.highlight(-1, false);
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

  // A phone shows its keyboard of digits for the field.
  setNumeric(numeric) {
    this.numeric = numeric;
    this.keyboard(this.input.inputMode !== 'none');
  }

  keyboard(wanted) {
    if (!wanted) this.input.inputMode = 'none';
    else if (this.numeric) this.input.inputMode = 'numeric';
    else this.input.removeAttribute('inputmode');
  }

  // The browser cuts a paste to what fits, and types nothing beyond it.
  setMaxLength(length) {
    this.input.maxLength = length;
  }

  setDropDownCount(rows) {
    this.rows = rows;
    this.layoutList();
  }

  rowHeight() {
    return this.forms.lineHeight(this.list.style.font);
  }

  // The list's height is laid out once its font is set (setFont): a row measured in a font no control
  // uses would cost the browser that font's set-up.
  layoutList() {
    if (!this.list.style.font) return;
    const rows = Math.min(this.rows, Math.max(1, this.items.length));
    this.list.style.height = `${rows * this.rowHeight() + 2}px`;
    this.list.style.setProperty('--wf-rows', String(rows));
  }

  // A new value puts the caret at its end with nothing selected (the browser does so); the same one keeps
  // both where the user had them.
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
  lineHeight() { return this.forms.lineHeight(this.input.style.font); }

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
    this.forms.dispatch(this.target, WebEvent.Chosen, index);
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

defineControl('ComboBox', WebComboBox);
