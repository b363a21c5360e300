// The show page. With ?seconds=S it runs headless: as fast as it can to S, then the frame of
// that moment goes into <img id="frame"> and the state report into <pre id="report">, and
// <html data-state="done"> says it is there. Otherwise it waits for a click or a key, then
// plays the show in real time with sound; keys go to the program.
import {runLive, withString} from './module_calls.js';
import {openSound} from './sound.js';
import {createScreen} from './screen.js';

// The query parameters that mirror the command line, and whether each takes a value.
const kOptions = {'clock': true, 'sb': true, 'no-sound-card': false, 'memory': true,
                  'speed': true, 'key-at': true, 'seconds': true};
const kFrameHistory = 16;  // frames kept to show each when its sound is heard

function commandLine(params) {
  const args = [];
  for (const [name, value] of params) {
    if (!(name in kOptions)) continue;
    args.push(`--${name}`);
    if (kOptions[name]) args.push(value);
  }
  return args;
}

const page = document.documentElement;
const $ = (id) => document.getElementById(id);
const screen = createScreen($('screen'), $('canvas'));
const stats = {frames: 0, virtualSeconds: 0};
window.starfield = stats;  // for the tests and the curious

function say(text) {
  $('message').textContent = text;
  $('message').hidden = text === '';
}

async function main() {
  const params = new URLSearchParams(location.search);
  const module = await createStarfield();
  const error = module.ccall('show_configure', 'string', ['string'], [commandLine(params).join('\n')]);
  if (error) {
    say(`intro: ${error}`);
    page.dataset.state = 'error';
    return;
  }
  if (params.has('seconds')) runHeadless(module);
  else waitForStart(module);
}

function lastFrame(module) {
  const width = module._show_frame_width(), height = module._show_frame_height();
  const rgb = module._show_frame_rgb();
  return {rgb: module.HEAPU8.subarray(rgb, rgb + width * height * 3), width, height};
}

function runHeadless(module) {
  page.classList.add('headless');
  module.ccall('show_run_headless', null, [], []);
  const fault = module.ccall('show_fault', 'string', [], []);
  if (fault) say(`intro: the program crashed the machine: ${fault}`);
  const frame = lastFrame(module);
  screen.draw(frame.rgb, frame.width, frame.height);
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
  const frames = [];
  module.showFrame = (rgb, width, height, number, seconds) => {
    if (frames.length === kFrameHistory) frames.shift();
    frames.push({rgb: rgb.slice(), width, height, seconds});
    stats.frames += 1;
    stats.virtualSeconds = seconds;
  };
  module.playAudio = (bytes, rateHz, speakerOn) => sound.play(bytes, rateHz, speakerOn);
  module.queuedAudioSeconds = () => sound.queuedSeconds();
  let shownSeconds = -1;
  const present = () => {
    // The frame whose sound reaches the speaker now, never an older one than before.
    const heard = stats.virtualSeconds - sound.queuedSeconds() - sound.outputLatencySeconds();
    let chosen = null;
    for (const frame of frames) if (frame.seconds <= heard || !chosen) chosen = frame;
    if (chosen && chosen.seconds > shownSeconds) {
      screen.draw(chosen.rgb, chosen.width, chosen.height);
      shownSeconds = chosen.seconds;
    }
    if (page.dataset.state === 'running') requestAnimationFrame(present);
  };
  requestAnimationFrame(present);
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
  const frame = frames[frames.length - 1];
  if (frame) screen.draw(frame.rgb, frame.width, frame.height);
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
