#include "tools/dsmplay/wav_file.h"

#include "host/wav_encoder.h"

WavFile::WavFile(const std::string& path, uint32_t rate_hz, uint32_t samples)
    : file_(path), samples_(samples) {
    file_.write(host::wav_header(samples, {.rate_hz = rate_hz}));
}

std::string WavFile::finish() {
    constexpr uint8_t kPad = 0;  // after a data chunk of odd length
    if (samples_ & 1) file_.write(std::span(&kPad, 1));
    return file_.commit();
}
