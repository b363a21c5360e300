// The machine's screen on a canvas: the frame at its own size (320 x 200 or 640 x 400), shown
// at 4:3 with sharp scaling, centred with black bars; `letterbox(boxWidth, boxHeight,
// pictureWidth)` (the module's, through starfield_module.js) says how large. Text mode never
// shrinks below its own size: in a narrower box it scrolls.
const kTextModeWidth = 640;

export function createScreen(box, canvas, letterbox) {
  // Opaque: the compositor draws the canvas without blending it over what lies beneath.
  const context = canvas.getContext('2d', {alpha: false});
  let size = null;

  function layout() {
    if (!size) return;
    let {width, height} = letterbox(box.clientWidth, box.clientHeight, size.width);
    // Text mode's glyphs stay legible in a narrow box: at least one screen pixel per picture
    // pixel, in the same 4:3 shape, and the box scrolls.
    if (size.width >= kTextModeWidth && width < size.width) {
      width = size.width;
      height = (size.width * 3) / 4;
    }
    canvas.style.width = `${width}px`;
    canvas.style.height = `${height}px`;
  }
  new ResizeObserver(layout).observe(box);

  return {
    // `rgba`: width * height pixels of red, green, blue and alpha, top row first.
    draw(rgba, width, height) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
        size = {width, height};
        layout();
      }
      context.putImageData(new ImageData(rgba, width, height), 0, 0);
    },
    pngDataUrl() {
      return canvas.toDataURL('image/png');
    },
  };
}
