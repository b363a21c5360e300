// The sound card's output on the page: bytes at the card's rate in, the audio context's rate
// out, by linear interpolation. Chunks arrive from the page in the order the card played them;
// while the speaker is off they sound as silence. The player page's high-quality mix arrives as
// 16-bit stereo frames instead. The processor tells the page how much it has
// played, so that the page can pace the virtual clock by the audio clock.
const kReportEveryQuanta = 8; // about every 20 ms
const kKeptForCheck = 4096; // the first bytes received, for the page's self-check

class CardOutput extends AudioWorkletProcessor {
  constructor() {
    super();
    this.chunks = []; // {left, right: Float32Array, rateHz}; the same array for mono
    this.position = 0; // in the first chunk, in its samples
    this.playedSeconds = 0; // card time played so far
    this.quanta = 0;
    this.received = 0;
    this.starvedQuanta = 0; // quanta that ran dry once sound had begun
    this.first = new Uint8Array(kKeptForCheck);
    this.port.onmessage = (event) => this.receive(event.data);
  }

  receive(message) {
    if (message.type === 'tally') {
      this.port.postMessage({
        type: 'tally',
        received: this.received,
        starved: this.starvedQuanta,
        playedSeconds: this.playedSeconds,
        first: this.first.slice(0, Math.min(this.received, kKeptForCheck)),
      });
      return;
    }
    if (message.frames) {
      const {frames, rateHz} = message;
      const left = new Float32Array(frames.length / 2);
      const right = new Float32Array(frames.length / 2);
      for (let i = 0; i < left.length; ++i) {
        left[i] = frames[2 * i] / 32768;
        right[i] = frames[2 * i + 1] / 32768;
      }
      this.chunks.push({left, right, rateHz});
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
    this.chunks.push({left: samples, right: samples, rateHz});
  }

  process(inputs, outputs) {
    const [outLeft, outRight] = outputs[0];
    let i = 0;
    while (i < outLeft.length && this.chunks.length > 0) {
      const {left, right, rateHz} = this.chunks[0];
      const last = left.length - 1;
      const following = this.chunks[1];
      const afterLeft = following ? following.left[0] : left[last];
      const afterRight = following ? following.right[0] : right[last];
      const step = rateHz / sampleRate;
      let position = this.position;
      const begun = i;
      for (; i < outLeft.length && position < left.length; ++i, position += step) {
        const whole = position | 0;
        const fraction = position - whole;
        const nextLeft = whole < last ? left[whole + 1] : afterLeft;
        const nextRight = whole < last ? right[whole + 1] : afterRight;
        outLeft[i] = left[whole] + (nextLeft - left[whole]) * fraction;
        outRight[i] = right[whole] + (nextRight - right[whole]) * fraction;
      }
      this.playedSeconds += (i - begun) / sampleRate;
      if (position >= left.length) {
        position -= left.length;
        this.chunks.shift();
      }
      this.position = position;
    }
    if (i < outLeft.length && this.received > 0) ++this.starvedQuanta;
    outLeft.fill(0, i); // ran dry: silence until the machine catches up
    outRight.fill(0, i);
    if (++this.quanta % kReportEveryQuanta === 0) {
      this.port.postMessage({
        type: 'played',
        seconds: this.playedSeconds,
        at: currentTime,
        dry: this.chunks.length === 0,
      });
    }
    return true;
  }
}

registerProcessor('card-output', CardOutput);
