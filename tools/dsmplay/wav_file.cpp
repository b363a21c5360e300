// The WAV container: a RIFF header, a format chunk for 8-bit mono PCM, then the data chunk.
#include "tools/dsmplay/wav_file.h"

#include <array>

namespace {

void put32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = uint8_t(value >> (8 * i));
    }
}
void put16(uint8_t* at, uint16_t value) {
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

}  // namespace

WavFile::WavFile(const std::string& path, uint32_t rate_hz, uint32_t samples) : path_(path) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        return;
    }
    std::array<uint8_t, kHeaderBytes> header{'R', 'I', 'F', 'F', 0,   0,   0,  0, 'W', 'A',
                                             'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0,   0};
    put32(&header[4], 36 + samples);
    put16(&header[20], 1);  // PCM
    put16(&header[22], 1);  // mono
    put32(&header[24], rate_hz);
    put32(&header[28], rate_hz);  // bytes per second
    put16(&header[32], 1);        // bytes per frame
    put16(&header[34], 8);        // bits per sample
    header[36] = 'd', header[37] = 'a', header[38] = 't', header[39] = 'a';
    put32(&header[40], samples);
    write(header);
}

WavFile::~WavFile() {
    if (file_) {
        finish();
    }
}

void WavFile::write(std::span<const uint8_t> samples) {
    if (file_ && std::fwrite(samples.data(), 1, samples.size(), file_) != samples.size()) {
        failed_ = true;
    }
}

bool WavFile::finish() {
    if (!file_) {
        return false;
    }
    if (std::fclose(file_) != 0) {
        failed_ = true;
    }
    file_ = nullptr;
    if (failed_) {
        std::remove(path_.c_str());
    }
    return !failed_;
}
