// The machine's screen on a canvas: the frame at its own size (320 x 200 or 640 x 400), shown
// at 4:3 with sharp scaling, as large as the box allows, in whole multiples of the width where
// they fit, centred with black bars.
export function createScreen(box, canvas) {
  const context = canvas.getContext('2d');
  let size = null;

  function layout() {
    if (!size) return;
    const boxWidth = box.clientWidth, boxHeight = box.clientHeight;
    // Compare width * 3 with height * 4 so that no rounding decides which side gets bars.
    let width = boxWidth * 3 > boxHeight * 4 ? Math.floor(boxHeight * 4 / 3) : boxWidth;
    if (width >= size.width) width -= width % size.width;
    canvas.style.width = `${width}px`;
    canvas.style.height = `${Math.floor(width * 3 / 4)}px`;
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
    pngDataUrl() { return canvas.toDataURL('image/png'); },
  };
}
