// Calls into the WebAssembly module that hand it strings and bytes. While a live run sleeps,
// calls must bypass ccall, which would take them for the sleeping call's own return
// (emscripten 3.1.6), so strings and bytes are copied into the module's memory by hand.
export function withString(module, text, call) {
  const size = module.lengthBytesUTF8(text) + 1;
  const pointer = module._malloc(size);
  module.stringToUTF8(text, pointer, size);
  try {
    return call(pointer);
  } finally {
    module._free(pointer);
  }
}

export function withBytes(module, bytes, call) {
  const pointer = module._malloc(Math.max(1, bytes.length));
  module.HEAPU8.set(bytes, pointer);
  try {
    return call(pointer);
  } finally {
    module._free(pointer);
  }
}

// Runs a live run (which yields to the page as it goes) to its end.
export function runLive(module, name, ...numbers) {
  return module.ccall(name, null, numbers.map(() => 'number'), numbers, {async: true});
}
