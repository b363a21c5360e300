#include "tools/dsmplay/commands/wav_file.h"

namespace dsmplay {

WavFile::WavFile(const std::string& path, host::WavFormat format, uint32_t frames)
    : file_(path), format_(format) {
    file_.write(host::wav_header(uint64_t(frames) * format.channels * (format.bits_per_sample / 8),
                                 format));
}

void WavFile::write(std::span<const uint8_t> bytes) {
    file_.write(bytes);
    data_bytes_ += bytes.size();
}

base::Result<void> WavFile::finish() {
    constexpr uint8_t kPad = 0;  // after a data chunk of odd length
    if (data_bytes_ & 1) {
        file_.write(std::span(&kPad, 1));
    }
    if (file_.rewritable()) {
        file_.write_at(0, host::wav_header(data_bytes_, format_));
    }
    return file_.commit();
}

}  // namespace dsmplay
