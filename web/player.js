// The player page: a playlist of DSM and MOD files the listener opens or drops (several at once,
// or a folder), that ?song=PATH names on this site, or the intro's own song, played one after
// the other on the virtual PC's card or through the high-quality mixer. The page shows the
// song's header, time, meters and pattern rows, and takes buttons, touches, clicks and the
// terminal's keys. A file that is not a playable module gets dsmplay's message, and the song
// that plays goes on.
import {muteButton} from './mute_button.js';
import {openSound} from './sound.js';
import {loadStarfield} from './starfield_module.js';

const page = document.documentElement;
const $ = (id) => document.getElementById(id);
// The keys as a terminal sends them, so that dsmplay's own key reader serves the page too.
const kTerminalKeys = {
  ArrowUp: '\x1b[A',
  ArrowDown: '\x1b[B',
  ArrowRight: '\x1b[C',
  ArrowLeft: '\x1b[D',
  Escape: '\x1b',
};
const kVolumeStep = 16; // what one volume key changes

const {player} = await loadStarfield();
const mute = muteButton($('mute'));
// What the web tests read (web/README.md, "Test hooks").
window.starfieldTest = {sound: null};

let sound = null;
let running = null; // the run's promise while a song plays
let status = null; // the last status shown
let resuming = false; // the song goes on through the other mixer once its run has ended
// The playlist's files: {name, bytes() giving a Uint8Array, key (to know it again), item}.
const entries = [];

$('keys').textContent = player.keyHelp();
$('key-list').replaceChildren(
  ...player.keyLines().map((line) => {
    const item = document.createElement('li');
    item.textContent = line;
    return item;
  }),
);

// What the pattern view's place shows, as the terminal's keys i and h switch it: 'pattern',
// 'samples' (the pattern view gives way to the sample list, which is marked) or 'keys'. The same
// key again goes back to the pattern.
function toggleView(view) {
  const shown = page.dataset.view === view ? 'pattern' : view;
  page.dataset.view = shown;
  $('pattern-view').hidden = shown !== 'pattern';
  $('key-list').hidden = shown !== 'keys';
  if (shown === 'samples') $('samples').scrollIntoView({block: 'nearest'});
}

function showMessage(text) {
  $('message').textContent = text;
  $('message').hidden = text === '';
}

// A query parameter the page does not know gets dsmplay's message; the page plays on.
showMessage(player.configure(location.search));

function showSong(info) {
  $('song-title').textContent = info.title.trim() || '(untitled)';
  $('song-format').textContent = `${info.format}, ${info.length}`;
  // Every sample slot up to the last one used, so that the numbers are the patterns' own.
  const used = info.samples.findLastIndex((name) => name.trim() !== '') + 1;
  $('samples').replaceChildren(
    ...info.samples.slice(0, used).map((name) => {
      const item = document.createElement('li');
      item.textContent = name;
      return item;
    }),
  );
  $('seek').value = 0;
  $('download').disabled = false;
}

function setCurrent(index) {
  entries.forEach((entry, at) => {
    if (at === index) entry.item.setAttribute('aria-current', 'true');
    else entry.item.removeAttribute('aria-current');
  });
}

function showPlaying(playing, paused) {
  const button = document.querySelector('[data-action="play-pause"]');
  const pausing = playing && !paused;
  button.dataset.shows = pausing ? 'pause' : 'play';
  button.setAttribute('aria-label', pausing ? 'Pause' : 'Play');
}

function meter(channel) {
  const element = document.createElement('button');
  element.type = 'button';
  element.className = 'meter';
  element.dataset.channel = String(channel);
  element.setAttribute('aria-label', `Channel ${channel + 1}`);
  element.setAttribute('aria-pressed', 'false');
  const number = document.createElement('small');
  number.textContent = String(channel + 1);
  element.append(document.createElement('span'), number);
  return element;
}

function showMeters(levels, muted) {
  const meters = $('meters');
  while (meters.children.length < levels.length) meters.append(meter(meters.children.length));
  while (meters.children.length > levels.length) meters.lastChild.remove();
  levels.forEach((level, channel) => {
    const element = meters.children[channel];
    element.firstChild.style.setProperty('--level', level.toFixed(3));
    element.setAttribute('aria-pressed', String(muted[channel]));
  });
}

function showRows(rows, currentRow) {
  $('pattern-view').replaceChildren(
    ...rows.map((text, at) => {
      const row = document.createElement('div');
      row.textContent = text;
      if (at === currentRow) row.setAttribute('aria-current', 'true');
      return row;
    }),
  );
}

function showStatus(shown) {
  status = shown;
  $('status').textContent = shown.line;
  $('time').textContent = shown.time;
  const seek = $('seek');
  seek.max = String(Math.max(0, shown.orders - 1));
  if (document.activeElement !== seek) seek.value = String(shown.order);
  if (document.activeElement !== $('volume')) $('volume').value = String(shown.volume);
  showPlaying(true, shown.paused);
  showMeters(shown.levels, shown.muted);
  showRows(shown.rows, shown.currentRow);
}

// Goes to order entry `order` of the song playing, at its first row, as the order keys do.
function seekTo(order) {
  if (!running || !status) return;
  const steps = order - status.order;
  if (steps !== 0) player.press((steps > 0 ? 'n' : 'p').repeat(Math.abs(steps)));
}

async function stop() {
  if (!running) return;
  player.stop();
  await running;
}

function refuse(index, message) {
  showMessage(message);
  entries[index].item.classList.add('refused');
  entries[index].item.title = message;
  page.dataset.state = running ? 'playing' : 'refused';
}

// Plays the entry, after the one playing has stopped; a file that cannot play leaves it playing.
// `advancing`: the playlist moves on by itself, so a refused entry is passed over.
// `start` false: the song is made ready and waits for the play button (the page may start sound
// only after a gesture).
async function playEntry(index, {advancing = false, start = true} = {}) {
  let bytes = null;
  let fault = '';
  try {
    bytes = await entries[index].bytes();
  } catch (error) {
    fault = `${entries[index].name}: ${error.message}`;
  }
  // A file that could not be read is refused as an empty one, with what went wrong.
  const refusal = player.load(index, bytes ?? new Uint8Array(0));
  fault = refusal && (fault || refusal);
  if (fault) {
    refuse(index, fault);
    const next = running ? null : player.next();
    if ((advancing || !running) && next !== null) playEntry(next, {advancing: true});
    return;
  }
  entries[index].item.classList.remove('refused');
  entries[index].item.removeAttribute('title');
  showMessage('');
  showSong(player.songInfo());
  setCurrent(index);
  if (!start) return;
  await stop();
  run(index);
}

async function run(index, {resume = false} = {}) {
  if (!sound) {
    sound = await openSound();
    mute.attach(sound);
    window.starfieldTest.sound = sound;
  }
  if (index !== null) setCurrent(index);
  $('outcome').textContent = '';
  page.dataset.state = 'playing';
  running = player.run({sound, hq: $('hq').checked, showStatus, resume});
  await running;
  running = null;
  showPlaying(false, false);
  $('outcome').textContent = player.outcome();
  if (resuming) {
    resuming = false;
    run(null, {resume: true}); // the same song through the other mixer, from its row and time
    return;
  }
  const next = player.next();
  if (next !== null) playEntry(next, {advancing: true});
  else page.dataset.state = 'stopped';
}

// Adds the files to the playlist, or finds them there when they were opened before, and plays
// the first of them.
function open(files, {start = true} = {}) {
  const indexes = files.map(({name, key, bytes}) => {
    const known = entries.findIndex((entry) => entry.key === key);
    if (known >= 0) return known;
    const item = document.createElement('li');
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = name;
    item.append(button);
    $('playlist').append(item);
    const index = player.add(name);
    button.onclick = () => playEntry(index);
    entries[index] = {name, key, bytes, item};
    return index;
  });
  if (indexes.length > 0) playEntry(indexes[0], {start});
}

const fromFile = (file, path = file.webkitRelativePath || file.name) => ({
  name: path,
  key: `${path}:${file.size}:${file.lastModified}`,
  bytes: async () => new Uint8Array(await file.arrayBuffer()),
});

// Whether a file is a DSM or MOD song by its content, as dsmplay tells a folder's songs from
// its other files. One that cannot be read is kept, so that the list says why it failed.
async function isSong(file) {
  try {
    const head = new Uint8Array(await file.slice(0, player.songHeadBytes()).arrayBuffer());
    return player.looksLikeSong(head, file.size);
  } catch {
    return true;
  }
}

// The songs among a folder's files ({file, path}), in their order.
async function songsAmong(files) {
  const songs = [];
  for (const {file, path} of files) if (await isSong(file)) songs.push(fromFile(file, path));
  return songs;
}

// Every file under a dropped folder ({file, path}), in name order.
async function folderFiles(directory) {
  const reader = directory.createReader();
  const found = [];
  for (let batch = await readEntries(reader); batch.length > 0; batch = await readEntries(reader))
    found.push(...batch);
  found.sort((a, b) => a.fullPath.localeCompare(b.fullPath));
  const files = [];
  for (const entry of found) {
    if (entry.isDirectory) files.push(...(await folderFiles(entry)));
    else
      files.push({
        file: await new Promise((resolve, reject) => entry.file(resolve, reject)),
        path: entry.fullPath.replace(/^\//, ''),
      });
  }
  return files;
}

const readEntries = (reader) =>
  new Promise((resolve, reject) => reader.readEntries(resolve, reject));

async function droppedFiles(transfer) {
  const items = [...transfer.items].filter((item) => item.kind === 'file');
  const files = [];
  for (const item of items) {
    const entry = item.webkitGetAsEntry?.();
    if (entry?.isDirectory) files.push(...(await songsAmong(await folderFiles(entry))));
    else files.push(fromFile(item.getAsFile()));
  }
  return files;
}

const actions = {
  'play-pause': () => {
    if (running) player.press(' ');
    else if (entries.length > 0) run(null);
  },
  stop: () => stop(),
  'prev-order': () => player.press('p'),
  'next-order': () => player.press('n'),
  'prev-song': () => player.press('<'),
  'next-song': () => player.press('>'),
};
for (const button of document.querySelectorAll('[data-action]'))
  button.onclick = () => actions[button.dataset.action]();

$('seek').onchange = () => seekTo(Number($('seek').value));
$('volume').onchange = () => {
  if (!running || !status) return;
  const steps = Math.round((Number($('volume').value) - status.volume) / kVolumeStep);
  if (steps !== 0)
    player.press(
      (steps > 0 ? kTerminalKeys.ArrowUp : kTerminalKeys.ArrowDown).repeat(Math.abs(steps)),
    );
};
// The other mixer takes the song over at the row and time it has reached.
$('hq').onchange = () => {
  if (!running) return;
  resuming = true;
  player.stop();
};
$('meters').onclick = (event) => {
  const channel = event.target.closest('[data-channel]')?.dataset.channel;
  if (channel !== undefined) player.mute(Number(channel));
};
$('download').onclick = () => {
  const hq = $('hq').checked;
  const wav = player.renderWav(hq);
  if (wav.fault) {
    showMessage(wav.fault);
    return;
  }
  const name = (status && entries.find((e) => e.item.hasAttribute('aria-current'))?.name) || 'song';
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([wav.bytes], {type: 'audio/wav'}));
  link.download = `${name.replace(/^.*\//, '').replace(/\.[^.]*$/, '')}${hq ? '-hq' : ''}.wav`;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 0);
};

$('file').onchange = () => open([...$('file').files].map((file) => fromFile(file, file.name)));
$('folder').onchange = async () =>
  open(
    await songsAmong(
      [...$('folder').files]
        .sort((a, b) => a.webkitRelativePath.localeCompare(b.webkitRelativePath))
        .map((file) => ({file, path: file.webkitRelativePath})),
    ),
  );
$('builtin').onclick = () =>
  open([{name: 'intro.dsm', key: 'builtin', bytes: async () => player.builtinSong()}]);

// A file dropped anywhere is taken; the browser never navigates to it.
addEventListener('dragover', (event) => {
  event.preventDefault();
  page.classList.add('dropping');
});
addEventListener('dragleave', (event) => {
  if (event.relatedTarget === null) page.classList.remove('dropping');
});
addEventListener('drop', async (event) => {
  event.preventDefault();
  page.classList.remove('dropping');
  open(await droppedFiles(event.dataTransfer));
});

// The terminal's keys: the player's reach the song playing, the views' work at any time.
addEventListener('keydown', (event) => {
  if (event.ctrlKey || event.altKey || event.metaKey) return;
  // Space and Enter on a control, and the arrows on a slider, are the control's own.
  const onControl = event.target.closest?.('button, input, a, label');
  if (onControl && (event.key === ' ' || event.key === 'Enter')) return;
  if (event.target.closest?.('input') && event.key.startsWith('Arrow')) return;
  const bytes = kTerminalKeys[event.key] ?? (event.key.length === 1 ? event.key : null);
  if (bytes === null) return;
  const views = player.press(bytes);
  views.forEach(toggleView);
  if (running || views.length > 0) event.preventDefault();
});

// ?song=PATH: songs on this site, fetched in order.
const songs = player.querySongs().filter((path) => {
  const url = new URL(path, location.href);
  return url.origin === location.origin;
});
page.dataset.state = 'ready';
open(
  songs.map((path) => ({
    name: decodeURIComponent(path.replace(/^.*\//, '')),
    key: `song:${path}`,
    bytes: async () => {
      const response = await fetch(new URL(path, location.href));
      if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
      return new Uint8Array(await response.arrayBuffer());
    },
  })),
  {start: false},
);
