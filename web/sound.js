// The page's sound: an AudioWorklet that plays the card's bytes (card_worklet.js), a gain for
// the mute button, and the account of what is queued that paces the virtual clock.
//
//     const sound = await openSound();      // inside a click or key handler
//     sound.play(bytes, rateHz, speakerOn);   // or sound.playFrames(stereo16, rateHz)
//     sound.queuedSeconds();                // handed over and not yet played
export async function openSound() {
  const context = new AudioContext({latencyHint: 'interactive'});
  await context.audioWorklet.addModule('card_worklet.js');
  const node = new AudioWorkletNode(context, 'card-output', {
    numberOfInputs: 0,
    outputChannelCount: [2],
  });
  const gain = context.createGain();
  node.connect(gain).connect(context.destination);
  await context.resume();

  // The worklet says what it has played every few quanta; in between, playing goes on at the
  // audio clock's pace unless the worklet had run dry.
  let sentSeconds = 0;
  let played = {seconds: 0, at: 0, dry: true};
  let pendingTally = null;
  let changing = Promise.resolve(); // the last suspend or resume asked for
  node.port.onmessage = (event) => {
    if (event.data.type === 'played') played = event.data;
    if (event.data.type === 'tally' && pendingTally)
      (pendingTally(event.data), (pendingTally = null));
  };
  return {
    play(bytes, rateHz, speakerOn) {
      sentSeconds += bytes.length / rateHz;
      node.port.postMessage({bytes, rateHz, speakerOn}, [bytes.buffer]);
    },
    // Interleaved left and right 16-bit frames (the player page's high-quality mix).
    playFrames(frames, rateHz) {
      sentSeconds += frames.length / 2 / rateHz;
      node.port.postMessage({frames, rateHz}, [frames.buffer]);
    },
    rateHz: context.sampleRate,
    queuedSeconds() {
      const since = played.dry ? 0 : Math.max(0, context.currentTime - played.at);
      return Math.max(0, sentSeconds - played.seconds - since);
    },
    // What reaches the speaker after the worklet: the context's own buffering.
    outputLatencySeconds() {
      return (context.outputLatency || 0) + context.baseLatency;
    },
    setMuted(muted) {
      gain.gain.value = muted ? 0 : 1;
    },
    // Paused: silent at once, what is queued kept for the resume. Each change waits for the
    // one before: a resume and a suspend that overlap (a run that ends paused, and the next
    // that starts paused) can leave the audio clock standing still while the context says it
    // runs.
    pause(paused) {
      changing = changing.then(() => (paused ? context.suspend() : context.resume()));
      return changing;
    },
    // What the worklet received (the count of the card's bytes and the first of them) and how
    // many seconds of sound it has played.
    tally() {
      return new Promise((resolve) => {
        pendingTally = resolve;
        node.port.postMessage({type: 'tally'});
      });
    },
    close() {
      return context.close();
    },
  };
}
