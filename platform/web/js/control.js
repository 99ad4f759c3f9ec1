// What every control's element does alike: a box placed in its window's client area.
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
    this.placeInColumn(this.element, left, top, width, height);
  }

  // The control's place in the narrow layout's column: the order in which the window's layout reads,
  // row by row and left to right by the control's centre, and the side of the window it stands on.
  placeInColumn(element, left, top, width, height) {
    const clamp = v => Math.max(0, Math.min(32767, Math.floor(v)));
    const x = clamp(left + width / 2);
    const third = this.form.normalWidth() / 3;
    element.style.setProperty('--wf-order', String(clamp(top + height / 2) * 65536 + x));
    element.style.setProperty('--wf-align', x < third ? 'flex-start' : x > 2 * third ? 'flex-end' : 'center');
  }

  setVisible(visible) { this.element.hidden = !visible; }

  setFont(font, color) {
    applyFont(this.element, font, color);
  }

  setAccessibleName(name) {
    if (name) this.focusElement.setAttribute('aria-label', name);
    else this.focusElement.removeAttribute('aria-label');
  }

  // The focus came by Tab or Shift+Tab: what that does is the control's rule (a field highlights its text).

  destroy() { this.element.remove(); }
}
