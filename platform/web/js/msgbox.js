// The message box: modal over every window, with the stop (or information) icon, the text and one OK
// button. Focus stays in it until it is answered; then it goes back to the window that owns it.
// `language`: the text's, when it is not the page's (the error report's is English). `target` hears of the
// answer, once, after the focus has gone back.
function showMessageBox(forms, caption, text, isError, ownerForm, language, target) {
  const overlay = el('div', 'wf-modal-overlay', forms.desktop);
  const box = el('div', 'wf-window wf-active wf-msgbox', overlay);
  const captionId = uniqueId('wf-caption');
  const textId = uniqueId('wf-text');
  box.setAttribute('role', 'alertdialog');
  box.setAttribute('aria-modal', 'true');
  box.setAttribute('aria-labelledby', captionId);
  box.setAttribute('aria-describedby', textId);
  // A click on the box's text or caption focuses the box itself, whose keys still answer it.
  box.tabIndex = -1;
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
  if (language) textEl.lang = language;
  const buttons = el('div', 'wf-msgbox-buttons', box);
  const ok = el('button', 'wf-button wf-msgbox-ok', buttons);
  ok.textContent = 'OK';
  const previous = forms.active;
  forms.modal = {overlay, box};
  let answered = false;
  const dismiss = () => {
    if (answered) return;
    answered = true;
    overlay.remove();
    const then = forms.modal.then;
    forms.modal = null;
    if (then) {
      then();
    } else {
      const back = ownerForm && ownerForm.visible ? ownerForm : previous && previous.visible ? previous : null;
      if (back) forms.activate(back, true);
    }
    forms.dispatch(target, WebEvent.Dismissed);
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
  const [dx, dy, dw, dh] = forms.desktopBounds();
  const w = box.offsetWidth;
  const h = box.offsetHeight;
  box.style.left = `${Math.max(dx, Math.trunc(dw / 2) + dx - Math.trunc(w / 2))}px`;
  box.style.top = `${Math.max(dy, Math.trunc(dh / 2) + dy - Math.trunc(h / 2))}px`;
  makeDraggable(forms, title, box, () => {}, () => !forms.narrow);
  ok.focus();
}
