// The one way the pages' script and the C++ module meet. The calls in are the module's entry
// points (show_exports.cpp, player_exports.cpp), wrapped here with strings and bytes; the calls
// out (browser.cpp) reach the page only during a run, through the hooks the run is given here.
//
//     const {show, player} = await loadStarfield({headless: false});
//     show.configure(location.search);   // '' or the command line's message
//     await show.runLive(sound, frameKept);  // sound.js's sound, or null for none
//     const entry = player.add(name);
//     if (!player.load(entry, bytes)) await player.run({sound, hq, showStatus});
//
// While a run sleeps, calls must bypass ccall, which would take them for the sleeping call's own
// return (emscripten 3.1.6), so strings and bytes are copied into the module's memory by hand.

// The hooks between runs: no sound, no status, nothing to draw, no stop.
const noRun = {sound: null, showStatus: () => {}, frameKept: () => {}, stopAsked: false};

// The module's loader; the headless build never yields, which makes it faster.
function createModule(headless) {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = headless ? 'starfield_headless.js' : 'starfield.js';
    script.onload = () => resolve(createStarfield({page: noRun}));
    script.onerror = () => reject(new Error(`${script.src} did not load`));
    document.head.append(script);
  });
}

export async function loadStarfield({headless = false} = {}) {
  const module = await createModule(headless);
  const text = (pointer) => module.UTF8ToString(pointer);

  function withString(string, call) {
    const size = module.lengthBytesUTF8(string) + 1;
    const pointer = module._malloc(size);
    module.stringToUTF8(string, pointer, size);
    try {
      return call(pointer);
    } finally {
      module._free(pointer);
    }
  }

  function withBytes(bytes, call) {
    const pointer = module._malloc(Math.max(1, bytes.length));
    module.HEAPU8.set(bytes, pointer);
    try {
      return call(pointer);
    } finally {
      module._free(pointer);
    }
  }

  // A run that yields to the page as it goes, with its hooks, to its end.
  async function run(hooks, name, ...numbers) {
    module.page = {...noRun, ...hooks};
    try {
      const types = numbers.map(() => 'number');
      await module.ccall(name, null, types, numbers, {async: true});
    } finally {
      module.page = noRun;
    }
  }

  const show = {
    // The page's query (location.search): '' when it is good, else intro's message for it.
    configure: (query) => withString(query, (pointer) => text(module._show_configure(pointer))),
    runHeadless: () => module._show_run_headless(),
    // Until the program has returned to DOS; `frameKept()` is called at every retrace, after
    // its frame was kept, which is when the page draws.
    runLive: (sound, frameKept) => run({sound, frameKept}, 'show_run_live'),
    // A key by its KeyboardEvent.code.
    pressKey: (code, shifted, capsLock) =>
      withString(code, (pointer) =>
        module._show_press_key(pointer, shifted ? 1 : 0, capsLock ? 1 : 0),
      ),
    // The kept frame whose sound reaches the speaker at `heardSeconds` of virtual time, or null
    // when it is the one presented before: rgba, a view of the module's memory valid until the
    // next call, width and height.
    present(heardSeconds) {
      if (!module._show_present(heardSeconds)) return null;
      const width = module._show_picture_width();
      const height = module._show_picture_height();
      const start = module._show_picture_rgba();
      const rgba = new Uint8ClampedArray(module.HEAPU8.buffer, start, width * height * 4);
      return {rgba, width, height};
    },
    retraces: () => module._show_retraces(),
    virtualSeconds: () => module._show_virtual_seconds(),
    reportJson: () => text(module._show_report_json()),
    // '' after a clean run, else how the program crashed the machine.
    fault: () => text(module._show_fault()),
    // The canvas's size in a box of `boxWidth` x `boxHeight` for a picture `pictureWidth` wide.
    letterbox(boxWidth, boxHeight, pictureWidth) {
      const at = module._show_letterbox(boxWidth, boxHeight, pictureWidth) >> 2; // x, y, width, height
      return {width: module.HEAP32[at + 2], height: module.HEAP32[at + 3]};
    },
  };

  const lines = (pointer) => {
    const joined = text(pointer);
    return joined === '' ? [] : joined.split('\n');
  };

  const player = {
    // The page's query (location.search): '' when it is good, else dsmplay's message for it.
    configure: (query) => withString(query, (pointer) => text(module._player_configure(pointer))),
    // The paths the query's `song` parameters named, in order.
    querySongs: () => lines(module._player_query_songs()),
    // Whether a file of `size` bytes that begins with `head` (its first songHeadBytes()) is a
    // DSM or MOD song by its content, as dsmplay tells a folder's songs.
    looksLikeSong: (head, size) =>
      withBytes(head, (pointer) => module._player_looks_like_song(pointer, head.length, size)) !==
      0,
    songHeadBytes: () => module._player_song_head_bytes(),
    // A file at the end of the playlist: its entry's number.
    add: (name) => withString(name, (pointer) => module._player_add(pointer)),
    // '' when the entry's file can play (the next run plays it), else dsmplay's message for
    // it; the song that plays goes on either way.
    load: (entry, bytes) =>
      withBytes(bytes, (pointer) => text(module._player_load(entry, pointer, bytes.length))),
    // The loaded song: {title, format, length, samples}, or null before any.
    songInfo() {
      const [title, format, length, ...samples] = lines(module._player_song_info());
      return title === undefined ? null : {title, format, length, samples};
    },
    // The intro's own song, as `intro --dump-module` writes it.
    builtinSong() {
      const start = module._player_builtin_song();
      return module.HEAPU8.slice(start, start + module._player_builtin_song_size());
    },
    // The loaded song until it ends or stop() is called; `hq`: through the high-quality mixer
    // at the sound's rate; `showStatus(status)` gets the song's status as it plays (browser.h's
    // PageStatus: line, time, order, orders, volume, paused, levels, muted, rows,
    // currentRow); `resume`: the last song goes on from the row and time it had reached.
    run: ({sound, hq, showStatus, resume = false}) =>
      hq
        ? run({sound, showStatus}, 'player_run_live_hq', sound.rateHz, resume ? 1 : 0)
        : run({sound, showStatus}, 'player_run_live', resume ? 1 : 0),
    // The entry the playlist goes to after the song that ended, or null.
    next() {
      const entry = module._player_next();
      return entry < 0 ? null : entry;
    },
    // Asks the running song to end; its run() then resolves.
    stop() {
      if (module.page !== noRun) module.page.stopAsked = true;
    },
    // The keys as a terminal sends them; gives the views the page shows for those it acts on
    // itself: 'samples' (the sample list for the pattern view, or back) and 'keys' (the keys).
    press: (terminalBytes) =>
      withString(terminalBytes, (pointer) => lines(module._player_press(pointer))),
    // Mutes or unmutes channel `channel` (from 0) of the song playing.
    mute: (channel) => module._player_mute(channel),
    // The loaded song's WAV file as `dsmplay --render` (`--hq`) writes it: {bytes} or {fault}.
    renderWav(hq) {
      const fault = text(module._player_render_wav(hq ? 1 : 0));
      if (fault) return {fault};
      const start = module._player_wav_bytes();
      return {bytes: module.HEAPU8.slice(start, start + module._player_wav_size())};
    },
    // "NAME: played S s", or why it could not play.
    outcome: () => text(module._player_outcome()),
    keyHelp: () => text(module._player_key_help()),
    // The keys, one line each, as the terminal's help screen shows them.
    keyLines: () => lines(module._player_key_lines()),
  };

  return {show, player};
}
