// A push button. Space and Enter press it as a click does: it is a button element.
class WebButton extends WebControl {
  constructor(form, target) {
    super(form, target, el('button', 'wf-button'));
    this.element.type = 'button';
    this.element.addEventListener('click', () => form.forms.dispatch(target, WebEvent.Click));
  }

  setCaption(text) { this.element.textContent = text; }
}

defineControl('Button', WebButton);
