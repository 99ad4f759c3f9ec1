// The window menu: the keyboard's way to all that the title bar and the frame do with the pointer, after
// Windows' system menu. Up and Down choose, Enter or Space acts, Escape closes it. Move and Size then go by
// the arrow keys, a step at a time; Enter keeps the new place or size, Escape puts back the old one.
const KEY_STEP = 10;

function openWindowMenu(form) {
  if (form.menu) return;
  // The narrow layout's column shows no place, size or state of a window: there only Close acts.
  const framed = !form.forms.narrow;
  const restore = !!(form.maximised || form.minimised) && framed;
  const items = [
    ['Восстановить', restore, () => (form.minimised ? form.toggleMinimised() : form.toggleMaximised())],
    ['Переместить', !form.maximised && framed, () => startKeyboardMove(form)],
    ['Размер', form.sizeable && !form.maximised && !form.minimised && framed, () => startKeyboardSize(form)],
    ['Свернуть', !form.minimised && framed, () => form.toggleMinimised()],
    ['Развернуть', !form.maximised && framed, () => form.toggleMaximised()],
    ['Закрыть', true, () => form.forms.dispatch(form.target, WebEvent.Close)],
  ];
  const menu = el('div', 'wf-menu', form.frame);
  menu.setAttribute('role', 'menu');
  menu.setAttribute('aria-label', form.caption.textContent);
  const rows = items.map(([label, enabled, action]) => {
    const row = el('div', 'wf-menuitem', menu);
    row.setAttribute('role', 'menuitem');
    row.tabIndex = -1;
    row.textContent = label;
    if (label === 'Закрыть') el('span', 'wf-menukey', row).textContent = 'Alt+F4';
    if (!enabled) row.setAttribute('aria-disabled', 'true');
    row.action = enabled ? action : null;
    return row;
  });
  const enabledRows = rows.filter(row => row.action);
  form.menu = menu;

  const close = refocus => {
    if (form.menu !== menu) return;
    form.menu = null;
    menu.remove();
    if (refocus) form.restoreFocus();
  };
  const choose = row => {
    close(true);
    row.action();
  };
  menu.addEventListener('keydown', e => {
    const at = enabledRows.indexOf(document.activeElement);
    let next = null;
    if (e.key === 'ArrowDown') next = (at + 1) % enabledRows.length;
    else if (e.key === 'ArrowUp') next = (at - 1 + enabledRows.length) % enabledRows.length;
    else if (e.key === 'Home') next = 0;
    else if (e.key === 'End') next = enabledRows.length - 1;
    else if (e.key === 'Enter' || e.key === ' ') choose(enabledRows[Math.max(0, at)]);
    else if (e.key === 'Escape' || e.key === 'Alt' || e.key === 'Tab') close(true);
    else return;
    // Nothing of the menu's keys reaches the window (Escape would close it).
    e.preventDefault();
    e.stopPropagation();
    if (next !== null) enabledRows[next].focus({preventScroll: true});
  });
  menu.addEventListener('click', e => {
    const row = e.target.closest('.wf-menuitem');
    if (row && row.action) choose(row);
  });
  menu.addEventListener('pointerdown', e => e.stopPropagation());
  menu.addEventListener('focusout', e => {
    if (!menu.contains(e.relatedTarget)) close(false);
  });
  enabledRows[0].focus({preventScroll: true});
}

// While the arrow keys move or size a window, every key goes to that and nothing else; a press of the
// pointer anywhere keeps what the keys did.
function keyboardMode(form, className, step, undo, done) {
  form.frame.classList.add(className);
  const end = keep => {
    document.removeEventListener('keydown', onKey, true);
    document.removeEventListener('pointerdown', onPointer, true);
    form.frame.classList.remove(className);
    if (!keep) undo();
    done();
    form.restoreFocus();
  };
  const onKey = e => {
    e.preventDefault();
    e.stopPropagation();
    const moves = {ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1]};
    if (moves[e.key]) step(moves[e.key][0] * KEY_STEP, moves[e.key][1] * KEY_STEP);
    else if (e.key === 'Enter') end(true);
    else if (e.key === 'Escape') end(false);
  };
  const onPointer = () => end(true);
  document.addEventListener('keydown', onKey, true);
  document.addEventListener('pointerdown', onPointer, true);
}

function startKeyboardMove(form) {
  const [left, top] = form.frameBounds();
  keyboardMode(form, 'wf-moving',
    (dx, dy) => {
      const [x, y] = form.frameBounds();
      moveWithinReach(form.forms, form.frame, x + dx, y + dy);
    },
    () => form.moveFrameTo(left, top),
    () => form.forms.dispatch(form.target, WebEvent.Moved));
}

function startKeyboardSize(form) {
  const width = form.clientWidth;
  const height = form.clientHeight;
  keyboardMode(form, 'wf-sizing',
    (dx, dy) => form.resizeTo(form.clientWidth + dx, form.clientHeight + dy),
    () => form.resizeTo(width, height),
    () => {});
}
