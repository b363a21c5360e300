// The player page: a DSM or MOD module from a file the listener opens or drops (or the intro's own
// song) plays through the same player on the virtual PC, or through the high-quality mixer,
// with dsmplay's status line and keys.
// A file that is not a playable module gets dsmplay's message.
import {runLive, withBytes, withString} from './module_calls.js';
import {openSound} from './sound.js';

const page = document.documentElement;
const $ = (id) => document.getElementById(id);
// The keys as a terminal sends them, so that dsmplay's own key reader serves the page too.
const kTerminalKeys = {ArrowUp: '\x1b[A', ArrowDown: '\x1b[B', ArrowRight: '\x1b[C',
                       ArrowLeft: '\x1b[D', Escape: '\x1b'};
const module = await createStarfield();
let sound = null, playing = null, muted = false;
window.player = {};  // for the tests and the curious

$('keys').textContent = module.UTF8ToString(module._player_key_help());

function showStatus(line, levels) {
  $('status').textContent = line;
  const bars = $('levels');
  while (bars.children.length < levels.length) bars.append(document.createElement('span'));
  while (bars.children.length > levels.length) bars.lastChild.remove();
  levels.forEach((level, channel) => { bars.children[channel].style.height = `${level / 64 * 100}%`; });
  window.player.status = line;
}

async function stop() {
  if (!playing) return;
  module.stopAsked = true;
  await playing;
  module.stopAsked = false;
}

async function play(name, bytes) {
  await stop();
  $('error').hidden = true;
  $('outcome').textContent = '';
  const fault = withString(module, name, (namePointer) => withBytes(module, bytes,
      (pointer) => module.UTF8ToString(module._player_load(namePointer, pointer, bytes.length))));
  if (fault) {
    $('error').textContent = fault;
    $('error').hidden = false;
    page.dataset.state = 'refused';
    return;
  }
  $('title').textContent = name;
  sound ??= await openSound();
  sound.setMuted(muted);
  window.player.sound = sound;
  module.playAudio = (chunk, rateHz, speakerOn) => sound.play(chunk, rateHz, speakerOn);
  module.playFrames = (frames, rateHz) => sound.playFrames(frames, rateHz);
  module.queuedAudioSeconds = () => sound.queuedSeconds();
  module.showStatus = showStatus;
  page.dataset.state = 'playing';
  playing = $('hq').checked ? runLive(module, 'player_run_live_hq', sound.rateHz)
                            : runLive(module, 'player_run_live');
  await playing;
  playing = null;
  $('outcome').textContent = module.UTF8ToString(module._player_outcome());
  page.dataset.state = 'stopped';
}

async function playFile(file) {
  if (file) play(file.name, new Uint8Array(await file.arrayBuffer()));
}

$('file').onchange = () => playFile($('file').files[0]);
$('builtin').onclick = () => {
  const start = module._player_builtin_song(), size = module._player_builtin_song_size();
  play('intro.dsm', module.HEAPU8.slice(start, start + size));
};
const drop = $('drop');
drop.ondragover = (event) => { event.preventDefault(); drop.classList.add('over'); };
drop.ondragleave = () => drop.classList.remove('over');
drop.ondrop = (event) => {
  event.preventDefault();
  drop.classList.remove('over');
  playFile(event.dataTransfer.files[0]);
};
addEventListener('keydown', (event) => {
  if (!playing || event.ctrlKey || event.altKey || event.metaKey) return;
  const bytes = kTerminalKeys[event.key] ?? (event.key.length === 1 ? event.key : null);
  if (bytes === null) return;
  event.preventDefault();
  withString(module, bytes, (pointer) => module._player_press(pointer));
});
$('mute').onclick = () => {
  muted = !muted;
  $('mute').setAttribute('aria-pressed', String(muted));
  $('mute').textContent = muted ? 'Unmute' : 'Mute';
  sound?.setMuted(muted);
};
page.dataset.state = 'ready';
