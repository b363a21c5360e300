// The Mute button of both pages: it says whether it is pressed (aria-pressed, its label) and
// mutes the page's sound, which may open after the button was pressed.
//
//     const mute = muteButton(document.getElementById('mute'));
//     mute.attach(sound);   // each time the page opens a sound
export function muteButton(button) {
  let muted = false;
  let sound = null;
  button.onclick = () => {
    muted = !muted;
    button.setAttribute('aria-pressed', String(muted));
    button.textContent = muted ? 'Unmute' : 'Mute';
    sound?.setMuted(muted);
  };
  return {
    attach(opened) {
      sound = opened;
      sound.setMuted(muted);
    },
  };
}
