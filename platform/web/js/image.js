// The picture control: a canvas with the decoded pixels, drawn unscaled from the top-left corner.
class WebImage extends WebControl {
  constructor(form, target) {
    // Pending until its picture is drawn: the page's rules give the first window its picture's ground
    // colour meanwhile (scripts/web-snapshot), so that no frame shows the bare window between the page's
    // copy of it and the picture.
    super(form, target, el('div', 'wf-image wf-pending'));
    // Empty until the picture is drawn.
    this.canvas = el('canvas', '', this.element);
    this.canvas.width = 0;
    this.canvas.height = 0;
    this.canvas.setAttribute('aria-hidden', 'true');
    // Behind every other control of the window.
    form.client.insertBefore(this.element, form.client.firstChild);
  }

  // The picture is asked for once the page has painted the window: a frame, then a task after it. The
  // canvas names its resource for the page's copy of the window, which the page draws it into from the
  // file as soon as that comes (start.js).
  decodeLater(name) {
    this.canvas.dataset.picture = name;
    requestAnimationFrame(() => this.decodeNext());
  }

  // The rest of it in a task of its own.
  decodeNext() {
    setTimeout(() => this.form.forms.dispatch(this.target, WebEvent.Decode), 0);
  }

  setPicture(width, height, rgba) {
    this.canvas.width = width;
    this.canvas.height = height;
    this.canvas.style.width = `${width}px`;
    this.canvas.style.height = `${height}px`;
    // A view of the module's memory, copied once, by the canvas.
    const data = new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length), width, height);
    this.canvas.getContext('2d').putImageData(data, 0, 0);
    this.element.classList.remove('wf-pending');
    // A picture that fills the window is its ground: in the narrow layout, where the controls no longer
    // stand on it, the window takes the colour of its corner, so that they keep what they stood on.
    const s = this.element.style;
    const fills = parseInt(s.left, 10) <= 0 && parseInt(s.top, 10) <= 0 &&
      parseInt(s.left, 10) + parseInt(s.width, 10) >= this.form.clientWidth &&
      parseInt(s.top, 10) + parseInt(s.height, 10) >= this.form.clientHeight && rgba.length >= 3;
    const frame = this.form.frame;
    frame.classList.toggle('wf-backdrop', fills);
    if (fills) frame.style.setProperty('--wf-backdrop', `rgb(${rgba[0]}, ${rgba[1]}, ${rgba[2]})`);
  }
}

defineControl('Image', WebImage);
