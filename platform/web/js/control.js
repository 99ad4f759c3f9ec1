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
    this.bounds = {left, top, width, height};
    this.columnOrder = this.placeInColumn(this.element, left, top, width, height);
    this.form.arrangeColumn();
  }

  // The control's place in the narrow layout's column: the order in which the window's layout reads,
  // row by row and left to right by the control's centre, and the side of the window it stands on. The
  // order is even: a caption takes the odd one before its field's (WebForm.arrangeColumn).
  placeInColumn(element, left, top, width, height) {
    const clamp = v => Math.max(0, Math.min(32767, Math.floor(v)));
    const x = clamp(left + width / 2);
    const third = this.form.normalWidth() / 3;
    const order = clamp(top + height / 2) * 65536 + x * 2;
    element.style.setProperty('--wf-order', String(order));
    element.style.setProperty('--wf-align', x < third ? 'flex-start' : x > 2 * third ? 'flex-end' : 'center');
    return order;
  }

  // Whether the control is text that may caption the control beside or below it (a label), and whether it
  // is one a caption may stand for.
  isCaption() { return false; }
  takesCaption() { return true; }

  setVisible(visible) { this.element.hidden = !visible; }

  setFont(font, color) {
    applyFont(this.form.forms, this.element, font, color);
  }

  setAccessibleName(name) {
    if (name) this.focusElement.setAttribute('aria-label', name);
    else this.focusElement.removeAttribute('aria-label');
  }

  // The focus came by Tab or Shift+Tab: what that does is the control's rule (a field highlights its text).

  destroy() {
    this.element.remove();
    this.form.removeControl(this);
  }
}
