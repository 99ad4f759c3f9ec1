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

  // The focus came by Tab or Shift+Tab: what that does is the control's rule (a field highlights its text).
  focusedByTab() { this.form.forms.dispatch(this.target, WebEvent.FocusedByTab); }

  destroy() { this.element.remove(); }
}
