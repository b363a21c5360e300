// The show page. With ?seconds=S it runs headless: as fast as it can to S, then the frame of
// that moment goes into <img id="frame"> and the state report into <pre id="report">, and
// <html data-state="done"> says it is there. Otherwise it waits for a click or a key, then
// plays the show in real time with sound; keys go to the program.
import {runLive, withString} from './module_calls.js';
import {openSound} from './sound.js';
import {createScreen} from './screen.js';

const page = document.documentElement;
const $ = (id) => document.getElementById(id);
const screen = createScreen($('screen'), $('canvas'));
const stats = {};
window.starfield = stats;  // for the tests and the curious

function say(text) {
  $('message').textContent = text;
  $('message').hidden = text === '';
}

// The module's loader; the headless mode takes the build that never yields, which runs faster.
function loadModule(headless) {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = headless ? 'starfield_headless.js' : 'starfield.js';
    script.onload = () => resolve(createStarfield());
    script.onerror = () => reject(new Error(`${script.src} did not load`));
    document.head.append(script);
  });
}

async function main() {
  const params = new URLSearchParams(location.search);
  const module = await loadModule(params.has('seconds'));
  // The query's parameters are the command line's options; a bad one gets intro's message.
  const error = module.ccall('show_configure', 'string', ['string'], [location.search]);
  if (error) {
    say(error);
    page.dataset.state = 'error';
    return;
  }
  if (params.has('seconds')) runHeadless(module);
  else waitForStart(module);
}

// Draws the kept frame whose sound reaches the speaker at `heardSeconds` of virtual time, if
// it is not the one on the canvas already.
function present(module, heardSeconds) {
  if (!module._show_present(heardSeconds)) return;
  const width = module._show_picture_width(), height = module._show_picture_height();
  const start = module._show_picture_rgba();
  screen.draw(new Uint8ClampedArray(module.HEAPU8.buffer, start, width * height * 4), width, height);
}

function runHeadless(module) {
  page.classList.add('headless');
  const started = performance.now();
  module.ccall('show_run_headless', null, [], []);
  stats.headlessRunSeconds = (performance.now() - started) / 1000;
  const fault = module.ccall('show_fault', 'string', [], []);
  if (fault) say(`intro: the program crashed the machine: ${fault}`);
  present(module, Infinity);
  $('frame').src = screen.pngDataUrl();
  $('report').textContent = module.ccall('show_report_json', 'string', [], []);
  page.dataset.state = 'done';
}

function waitForStart(module) {
  say('click or press a key to start');
  page.dataset.state = 'waiting';
  const start = (event) => {
    event.preventDefault();  // the gesture that allows sound is not passed to the program
    removeEventListener('pointerdown', start);
    removeEventListener('keydown', start);
    play(module);
  };
  addEventListener('pointerdown', start);
  addEventListener('keydown', start);
}

async function play(module) {
  say('');
  page.dataset.state = 'running';
  const sound = await openSound();
  sound.setMuted(Boolean(stats.muted));
  stats.sound = sound;
  Object.defineProperties(stats, {
    frames: {get: () => module._show_retraces(), configurable: true},
    virtualSeconds: {get: () => module._show_virtual_seconds(), configurable: true},
  });
  module.playAudio = (bytes, rateHz, speakerOn) => sound.play(bytes, rateHz, speakerOn);
  module.queuedAudioSeconds = () => sound.queuedSeconds();
  const animate = () => {
    present(module, stats.virtualSeconds - sound.queuedSeconds() - sound.outputLatencySeconds());
    if (page.dataset.state === 'running') requestAnimationFrame(animate);
  };
  requestAnimationFrame(animate);
  const onKey = (event) => {
    if (event.target.closest('button')) return;
    event.preventDefault();
    withString(module, event.code, (code) => module._show_press_key(
        code, event.shiftKey ? 1 : 0, event.getModifierState('CapsLock') ? 1 : 0));
  };
  addEventListener('keydown', onKey);
  await runLive(module, 'show_run_live');
  removeEventListener('keydown', onKey);
  page.dataset.state = 'ended';
  present(module, Infinity);
  const fault = module.ccall('show_fault', 'string', [], []);
  if (fault) say(`intro: the program crashed the machine: ${fault}`);
  await sound.close();
  $('again').hidden = false;
  $('again').onclick = () => { $('again').hidden = true; play(module); };
}

function saveScreenshot() {
  const link = document.createElement('a');
  link.href = screen.pngDataUrl();
  link.download = `starfield-${new Date().toISOString().replace(/[:.]/g, '-')}.png`;
  link.click();
}

$('fullscreen').onclick = () => document.fullscreenElement ? document.exitFullscreen()
                                                           : $('screen').requestFullscreen();
$('screenshot').onclick = saveScreenshot;
$('mute').onclick = () => {
  const muted = $('mute').getAttribute('aria-pressed') !== 'true';
  $('mute').setAttribute('aria-pressed', String(muted));
  $('mute').textContent = muted ? 'Unmute' : 'Mute';
  stats.muted = muted;
  if (stats.sound) stats.sound.setMuted(muted);
};
main();
