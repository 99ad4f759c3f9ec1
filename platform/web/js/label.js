// Text straight on whatever lies behind it. The label says whether it acts as a button (the red "X"):
// to a screen reader it is one then, as in the desktop builds.
class WebLabel extends WebControl {
  constructor(form, target) {
    super(form, target, el('div', 'wf-label'));
    this.text = el('span', 'wf-label-text', this.element);
    this.element.addEventListener('click', () => form.forms.dispatch(target, WebEvent.Click));
  }

  setCaption(text) { this.text.textContent = text; }

  setTextFormat(alignment, wordWrap) {
    const s = this.element.style;
    s.textAlign = ['left', 'center'][alignment];
    s.whiteSpace = wordWrap ? 'pre-wrap' : 'pre';
    // Text that wraps is a message (the result): it can be selected and copied, as a page's text can, and
    // describes its window, so that a screen reader reads it when the window itself takes the focus.
    this.element.classList.toggle('wf-message', wordWrap);
    if (!this.text.id) this.text.id = uniqueId('wf-message');
    this.form.describedBy(this.text.id, wordWrap);
  }

  setAccessibleName(name) {
    if (name) this.element.setAttribute('aria-label', name);
    else this.element.removeAttribute('aria-label');
  }

  setActsAsButton(yes) {
    if (yes) this.element.setAttribute('role', 'button');
    else this.element.removeAttribute('role');
    this.actsAsButton = yes;
    this.form.arrangeColumn();
  }

  // Text may caption a control; a label that acts as a button is a control of its own.
  isCaption() { return !this.actsAsButton; }
  takesCaption() { return false; }

  textExtent() {
    return this.form.forms.measure(this.element.style.font, this.text.textContent);
  }
}

defineControl('Label', WebLabel);
