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
    for (let i = 0; i < out.length; ++i) {
      const chunk = this.chunks[0];
      if (!chunk) {
        out[i] = 0;  // ran dry: silence until the machine catches up
        continue;
      }
      const whole = Math.floor(this.position);
      const next = whole + 1 < chunk.samples.length ? chunk.samples[whole + 1]
                 : this.chunks[1] ? this.chunks[1].samples[0] : chunk.samples[whole];
      const fraction = this.position - whole;
      out[i] = chunk.samples[whole] * (1 - fraction) + next * fraction;
      const step = chunk.rateHz / sampleRate;
      this.position += step;
      this.playedSeconds += step / chunk.rateHz;
      if (this.position >= chunk.samples.length) {
        this.position -= chunk.samples.length;
        this.chunks.shift();
      }
    }
    if (++this.quanta % kReportEveryQuanta === 0) {
      this.port.postMessage({type: 'played', seconds: this.playedSeconds});
    }
    return true;
  }
}

registerProcessor('card-output', CardOutput);
