// Building the padded copies from the sample bytes in conventional memory.
#include "hq/sample_cache.h"

#include "pc/program.h"

namespace hq {

namespace {

float value_of(uint8_t byte) {
    // The byte is read as signed, so 0x80 becomes -1, 0 stays 0 and 0x7F becomes 127/128, just
    // under 1.
    return float(int8_t(byte)) / 128.0f;
}

std::unique_ptr<Sample> build(const SampleKey& key) {
    auto sample = std::make_unique<Sample>();
    sample->key = key;
    sample->loops = key.loop_end != 0;
    const uint8_t* const bytes = pc::host_ptr({0, key.segment}, key.end);
    std::vector<float> data(key.end);
    for (uint32_t i = 0; i < key.end; ++i) {
        data[i] = value_of(bytes[i]);
    }
    const int loop_length = int(key.end) - int(key.loop_start);
    // A loop start at or past the end gives a length of zero or less; this test keeps `looped`
    // from dividing by it.
    const bool repeats = sample->loops && loop_length > 0;
    // The loop's content at any position, inside the loop or repeated around it.
    auto looped = [&](int position) {
        // C++'s % keeps the sign of a negative operand, so the length is added and the remainder
        // taken again. With a loop start of 100 and a length of 10, position 97 gives -3, then 7,
        // and reads sample 107.
        const int into = ((position - key.loop_start) % loop_length + loop_length) % loop_length;
        return data[size_t(key.loop_start) + size_t(into)];
    };

    // The zeros stay as the silence before the sample and, without a loop, after it.
    sample->first.assign(size_t(key.end) + size_t{2} * kSamplePad, 0.0f);
    for (int i = 0; i < int(key.end) + kSamplePad; ++i) {
        if (i < int(key.end)) {
            sample->first[size_t(i) + kSamplePad] = data[size_t(i)];
        } else if (repeats) {
            sample->first[size_t(i) + kSamplePad] = looped(i);
        }
    }
    if (repeats) {
        sample->loop.resize(size_t(loop_length) + size_t{2} * kSamplePad);
        for (int j = 0; j < int(sample->loop.size()); ++j) {
            // Index kSamplePad lands on the loop start, and the indices below it read back from
            // the loop's end.
            sample->loop[size_t(j)] = looped(key.loop_start + j - kSamplePad);
        }
    }
    return sample;
}

}  // namespace

const Sample& SampleCache::get(const Channel& channel) {
    const SampleKey key = SampleKey::of(channel);
    // A new key gets an empty pointer here, which marks the sample as not built yet. Entries are
    // not erased, so the reference returned holds for as long as the cache does.
    auto& slot = samples_[key];
    if (!slot) {
        slot = build(key);
    }
    return *slot;
}

}  // namespace hq
