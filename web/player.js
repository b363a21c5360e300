// The player page: a DSM or MOD module from a file the listener opens or drops (or the intro's own
// song) plays through the same player on the virtual PC, or through the high-quality mixer,
// with dsmplay's status line and keys.
// A file that is not a playable module gets dsmplay's message.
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
const {player} = await loadStarfield();
const mute = muteButton($('mute'));
let sound = null;
let playing = null;
// What the web tests read (web/README.md, "Test hooks").
window.starfieldTest = {sound: null};

$('keys').textContent = player.keyHelp();
// A query parameter the page does not know gets dsmplay's message; the page plays on.
showError(player.configure(location.search));

function showError(message) {
  $('error').textContent = message;
  $('error').hidden = message === '';
}

function showStatus(line, levels) {
  $('status').textContent = line;
  const bars = $('levels');
  while (bars.children.length < levels.length) bars.append(document.createElement('span'));
  while (bars.children.length > levels.length) bars.lastChild.remove();
  levels.forEach((level, channel) => {
    bars.children[channel].style.height = `${(level / 64) * 100}%`;
  });
}

async function stop() {
  if (!playing) return;
  player.stop();
  await playing;
}

async function play(name, bytes) {
  await stop();
  showError('');
  $('outcome').textContent = '';
  const fault = player.load(name, bytes);
  if (fault) {
    showError(fault);
    page.dataset.state = 'refused';
    return;
  }
  $('title').textContent = name;
  if (!sound) {
    sound = await openSound();
    mute.attach(sound);
    window.starfieldTest.sound = sound;
  }
  page.dataset.state = 'playing';
  playing = player.run({sound, hq: $('hq').checked, showStatus});
  await playing;
  playing = null;
  $('outcome').textContent = player.outcome();
  page.dataset.state = 'stopped';
}

async function playFile(file) {
  if (file) play(file.name, new Uint8Array(await file.arrayBuffer()));
}

$('file').onchange = () => playFile($('file').files[0]);
$('builtin').onclick = () => play('intro.dsm', player.builtinSong());
const drop = $('drop');
drop.ondragover = (event) => {
  event.preventDefault();
  drop.classList.add('over');
};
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
  player.press(bytes);
});
page.dataset.state = 'ready';
