// The show page. With ?seconds=S it runs headless: as fast as it can to S, then the frame of
// that moment goes into <img id="frame"> and the state report into <pre id="report">, and
// <html data-state="done"> says it is there. Otherwise it waits for a click or a key, then
// plays the show in real time with sound; keys go to the program.
import {muteButton} from './mute_button.js';
import {createScreen} from './screen.js';
import {openSound} from './sound.js';
import {loadStarfield} from './starfield_module.js';

const page = document.documentElement;
const $ = (id) => document.getElementById(id);
const mute = muteButton($('mute'));
// What the web tests and the benchmark read (web/README.md, "Test hooks").
window.starfieldTest = {
  sound: null,
  retraces: () => 0,
  virtualSeconds: () => 0,
  headlessRunSeconds: 0,
  drawnFrames: 0,
};

function say(text) {
  $('message').textContent = text;
  $('message').hidden = text === '';
}

async function main() {
  const params = new URLSearchParams(location.search);
  const {show} = await loadStarfield({headless: params.has('seconds')});
  const screen = createScreen($('screen'), $('canvas'), show.letterbox);
  $('screenshot').onclick = () => saveScreenshot(screen);
  // The query's parameters are the command line's options; a bad one gets intro's message.
  const error = show.configure(location.search);
  if (error) {
    say(error);
    page.dataset.state = 'error';
    return;
  }
  if (params.has('seconds')) runHeadless(show, screen);
  else waitForStart(show, screen);
}

// Draws the kept frame whose sound reaches the speaker at `heardSeconds` of virtual time, if
// it does not look as the canvas does already.
function present(show, screen, heardSeconds) {
  const picture = show.present(heardSeconds);
  if (!picture) return;
  screen.draw(picture.rgba, picture.width, picture.height);
  ++window.starfieldTest.drawnFrames;
}

function sayFault(show) {
  const fault = show.fault();
  if (fault) say(`intro: the program crashed the machine: ${fault}`);
  page.classList.toggle('failed', fault !== '');
}

// The keys the browser needs keep their meaning and never reach the program: Tab, F5, F11,
// F12, and Ctrl or Cmd with a key; so does Esc in fullscreen, which leaves it.
function browserKey(event) {
  if (event.key === 'Escape' && document.fullscreenElement) return true;
  return event.ctrlKey || event.metaKey || ['Tab', 'F5', 'F11', 'F12'].includes(event.key);
}

function runHeadless(show, screen) {
  page.classList.add('headless');
  const started = performance.now();
  show.runHeadless();
  window.starfieldTest.headlessRunSeconds = (performance.now() - started) / 1000;
  sayFault(show);
  present(show, screen, Infinity);
  $('frame').src = screen.pngDataUrl();
  $('report').textContent = show.reportJson();
  page.dataset.state = 'done';
}

function waitForStart(show, screen) {
  say('click or press a key to start');
  page.dataset.state = 'waiting';
  const start = (event) => {
    if (event.type === 'keydown' && browserKey(event)) return;
    event.preventDefault(); // the gesture that allows sound is not passed to the program
    removeEventListener('pointerdown', start);
    removeEventListener('keydown', start);
    play(show, screen);
  };
  addEventListener('pointerdown', start);
  addEventListener('keydown', start);
}

async function play(show, screen) {
  say('');
  page.dataset.state = 'running';
  // Until this run's sound and clock exist, the test hooks tell of no run, not of the last one.
  Object.assign(window.starfieldTest, {sound: null, retraces: () => 0, virtualSeconds: () => 0});
  const sound = await openSound();
  mute.attach(sound);
  Object.assign(window.starfieldTest, {
    sound,
    retraces: show.retraces,
    virtualSeconds: show.virtualSeconds,
  });
  // Drawn as the machine's retraces come rather than at every animation frame: the page then
  // wakes only when the module does, and the browser paints only what changed.
  const frameKept = () => {
    const ahead = sound.queuedSeconds() + sound.outputLatencySeconds();
    present(show, screen, show.virtualSeconds() - ahead);
  };
  const onKey = (event) => {
    if (event.target.closest('button') || browserKey(event)) return;
    event.preventDefault();
    show.pressKey(event.code, event.shiftKey, event.getModifierState('CapsLock'));
  };
  addEventListener('keydown', onKey);
  await show.runLive(sound, frameKept);
  removeEventListener('keydown', onKey);
  page.dataset.state = 'ended';
  present(show, screen, Infinity);
  sayFault(show);
  await sound.close();
  $('again').hidden = false;
  $('again').onclick = () => {
    $('again').hidden = true;
    play(show, screen);
  };
}

function saveScreenshot(screen) {
  const link = document.createElement('a');
  link.href = screen.pngDataUrl();
  link.download = `starfield-${new Date().toISOString().replace(/[:.]/g, '-')}.png`;
  link.click();
}

// Fullscreen holds the page's controls too: they show on a mouse move or a touch, and Esc (or
// the button) leaves it.
const kControlsShownSeconds = 2.5;
let hideControls = null;
function showControls() {
  page.classList.add('controls-shown');
  clearTimeout(hideControls);
  hideControls = setTimeout(
    () => page.classList.remove('controls-shown'),
    kControlsShownSeconds * 1000,
  );
}
addEventListener('keydown', (event) => {
  if (event.key === 'Escape' && document.fullscreenElement) document.exitFullscreen();
});
addEventListener('pointermove', showControls);
addEventListener('pointerdown', showControls);
document.addEventListener('fullscreenchange', () => {
  $('fullscreen').textContent = document.fullscreenElement
    ? 'Leave fullscreen (Esc)'
    : 'Fullscreen';
  if (document.fullscreenElement) showControls();
});
$('fullscreen').onclick = () =>
  document.fullscreenElement ? document.exitFullscreen() : document.body.requestFullscreen();
main();
