// What the user did to the page's copy of the first window before the module ran (the page records it:
// presses with where they fell on the copy, keys with what they were), done again on the live window, in
// the same order, once it shows: the copy looks ready, and nothing the user did there is lost. A press
// goes to what lies at the same place of the live window; a key to what has the focus by then, with what
// the browser itself would have done with it (a character typed into a field, a button pressed).

// The events a press on an element gives, in their order; the focus moves where the browser would move it.
// (Object.assign: the old minifier of Debian's emscripten cannot take an object spread.)
function replayPress(target, pointerType) {
  const common = {bubbles: true, cancelable: true, composed: true, view: window, button: 0, detail: 1};
  const pointer = Object.assign({pointerId: 1, pointerType, isPrimary: true}, common);
  const pressed = {buttons: 1};
  const down = target.dispatchEvent(new PointerEvent('pointerdown', Object.assign(pressed, pointer))) &&
    target.dispatchEvent(new MouseEvent('mousedown', Object.assign(pressed, common)));
  // A press on a control, or on anything that takes the focus, gives it the focus unless a handler kept it.
  const focusable = target.closest('input, button, [tabindex]');
  if (down && focusable && !focusable.disabled) {
    focusable.focus({preventScroll: true});
  }
  target.dispatchEvent(new PointerEvent('pointerup', pointer));
  target.dispatchEvent(new MouseEvent('mouseup', common));
  target.dispatchEvent(new MouseEvent('click', common));
}

// A text field's own answer to a key that edits it, as typing gives it: the edit asked for first
// (beforeinput, which a handler may take over), then made, then told (input).
function replayEdit(field, inputType, data) {
  if (!field.dispatchEvent(new InputEvent('beforeinput', {bubbles: true, cancelable: true, composed: true, inputType, data}))) {
    return;
  }
  let start = field.selectionStart;
  let end = field.selectionEnd;
  if (start === end) {
    if (inputType === 'deleteContentBackward') start = Math.max(0, start - 1);
    if (inputType === 'deleteContentForward') end = Math.min(field.value.length, end + 1);
  }
  const text = data || '';
  if (start === end && !text) return;
  if (text && field.maxLength >= 0 && field.value.length - (end - start) + text.length > field.maxLength) return;
  field.setRangeText(text, start, end, 'end');
  field.dispatchEvent(new InputEvent('input', {bubbles: true, composed: true, inputType, data}));
}

function replayKey(record) {
  const target = document.activeElement || document.body;
  const init = {
    bubbles: true, cancelable: true, composed: true, view: window, key: record.key, code: record.code,
    location: record.location, repeat: record.repeat, shiftKey: record.shiftKey, ctrlKey: record.ctrlKey,
    altKey: record.altKey, metaKey: record.metaKey,
  };
  const allowed = target.dispatchEvent(new KeyboardEvent('keydown', init));
  const plain = !record.ctrlKey && !record.metaKey && !record.altKey;
  if (allowed && plain) {
    const editable = target instanceof HTMLInputElement && !target.readOnly && !target.disabled;
    if (editable && [...record.key].length === 1) replayEdit(target, 'insertText', record.key);
    else if (editable && record.key === 'Backspace') replayEdit(target, 'deleteContentBackward', null);
    else if (editable && record.key === 'Delete') replayEdit(target, 'deleteContentForward', null);
    else if (target instanceof HTMLButtonElement && (record.key === 'Enter' || record.key === ' ')) target.click();
  }
  target.dispatchEvent(new KeyboardEvent('keyup', init));
}

// `records` in their order: {type: 'press', x, y, pointerType} with the press's place from the copy's
// window's top left corner, or {type: 'key', key, code, location, repeat and the modifiers}. `frame` is the
// live window in the copy's place.
function replayEarlyInput(records, frame) {
  for (const record of records) {
    if (record.type === 'press') {
      const box = frame.getBoundingClientRect();
      const target = document.elementFromPoint(box.left + record.x, box.top + record.y);
      if (target) replayPress(target, record.pointerType || 'mouse');
    } else if (record.type === 'key') {
      replayKey(record);
    }
  }
}
