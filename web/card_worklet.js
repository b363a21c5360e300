// The sound card's output on the page: bytes at the card's rate in, the audio context's rate
// out, by linear interpolation. Chunks arrive from the page in the order the card played them;
// while the speaker is off they sound as silence. The processor tells the page how much it has
// played, so that the page can pace the virtual clock by the audio clock.
const kReportEveryQuanta = 8;  // about every 20 ms
const kKeptForCheck = 4096;    // the first bytes received, for the page's self-check

class CardOutput extends AudioWorkletProcessor {
  constructor() {
    super();
    this.chunks = [];        // {samples: Float32Array, rateHz}
    this.position = 0;       // in the first chunk, in its samples
    this.playedSeconds = 0;  // card time played so far
    this.quanta = 0;
    this.received = 0;
    this.first = new Uint8Array(kKeptForCheck);
    this.port.onmessage = (event) => this.receive(event.data);
  }

  receive(message) {
    if (message.type === 'tally') {
      this.port.postMessage({type: 'tally', received: this.received,
                             first: this.first.slice(0, Math.min(this.received, kKeptForCheck))});
      return;
    }
    const {bytes, rateHz, speakerOn} = message;
    const keep = Math.min(bytes.length, kKeptForCheck - this.received);
    if (keep > 0) this.first.set(bytes.subarray(0, keep), this.received);
    this.received += bytes.length;
    const samples = new Float32Array(bytes.length);
    if (speakerOn) {
      for (let i = 0; i < bytes.length; ++i) samples[i] = (bytes[i] - 128) / 128;
    }
    this.chunks.push({samples, rateHz});
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    let i = 0;
    while (i < out.length && this.chunks.length > 0) {
      const {samples, rateHz} = this.chunks[0];
      const following = this.chunks.length > 1 ? this.chunks[1].samples[0] : samples[samples.length - 1];
      const step = rateHz / sampleRate;
      let position = this.position;
      for (; i < out.length && position < samples.length; ++i, position += step) {
        const whole = position | 0, fraction = position - whole;
        const next = whole + 1 < samples.length ? samples[whole + 1] : following;
        out[i] = samples[whole] + (next - samples[whole]) * fraction;
        this.playedSeconds += 1 / sampleRate;
      }
      if (position >= samples.length) {
        position -= samples.length;
        this.chunks.shift();
      }
      this.position = position;
    }
    out.fill(0, i);  // ran dry: silence until the machine catches up
    if (++this.quanta % kReportEveryQuanta === 0) {
      this.port.postMessage({type: 'played', seconds: this.playedSeconds, at: currentTime,
                             dry: this.chunks.length === 0});
    }
    return true;
  }
}

registerProcessor('card-output', CardOutput);
