/*
 * Writes a header for the expected length, appends samples while counting them, then corrects the
 * header and commits the file.
 */
#include "tools/dsmplay/wav_file.h"

#include "host/wav_encoder.h"

WavFile::WavFile(const std::string& path, uint32_t rate_hz, uint32_t samples)
    : file_(path), rate_hz_(rate_hz) {
    file_.write(host::wav_header(samples, {.rate_hz = rate_hz}));
}

void WavFile::write(std::span<const uint8_t> samples) {
    file_.write(samples);
    samples_written_ += uint32_t(samples.size());
}

std::string WavFile::finish() {
    constexpr uint8_t kPad = 0;  // after a data chunk of odd length
    if (samples_written_ & 1) file_.write(std::span(&kPad, 1));
    // A render cut short has fewer samples than the first header announced.
    if (file_.rewritable())
        file_.write_at(0, host::wav_header(samples_written_, {.rate_hz = rate_hz_}));
    return file_.commit();
}
