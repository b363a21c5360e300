// The machine's screen on a canvas: the frame at its own size (320 x 200 or 640 x 400), shown
// at 4:3 with sharp scaling, as large as the box allows, in whole multiples of the width where
// they fit, centred with black bars.
export function createScreen(box, canvas) {
  const context = canvas.getContext('2d');
  let image = null;

  function layout() {
    if (!image) return;
    const boxWidth = box.clientWidth, boxHeight = box.clientHeight;
    // Compare width * 3 with height * 4 so that no rounding decides which side gets bars.
    let width = boxWidth * 3 > boxHeight * 4 ? Math.floor(boxHeight * 4 / 3) : boxWidth;
    if (width >= image.width) width -= width % image.width;
    canvas.style.width = `${width}px`;
    canvas.style.height = `${Math.floor(width * 3 / 4)}px`;
  }
  new ResizeObserver(layout).observe(box);

  return {
    // `rgb`: width * height triples, top row first.
    draw(rgb, width, height) {
      if (!image || image.width !== width || image.height !== height) {
        image = new ImageData(width, height);
        canvas.width = width;
        canvas.height = height;
        layout();
      }
      const rgba = image.data;
      for (let i = 0, j = 0; i < rgb.length; i += 3, j += 4) {
        rgba[j] = rgb[i];
        rgba[j + 1] = rgb[i + 1];
        rgba[j + 2] = rgb[i + 2];
        rgba[j + 3] = 255;
      }
      context.putImageData(image, 0, 0);
    },
    pngDataUrl() { return canvas.toDataURL('image/png'); },
  };
}
