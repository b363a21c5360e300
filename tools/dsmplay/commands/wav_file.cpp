/*
 * The constructor writes a header for the planned length, write() appends and counts the data, and
 * finish() pads it, rewrites the header where it can and commits the file.
 */
#include "tools/dsmplay/commands/wav_file.h"

namespace dsmplay {

WavFile::WavFile(const std::string& path, host::WavFormat format, uint64_t frames,
                 host::SoundTags tags)
    : file_(path), format_(format), tags_(std::move(tags)) {
    const uint64_t data_bytes = frames * format.frame_bytes();
    // Settled once, because finish() writes its header over this one and needs the same layout.
    shape_.rf64 = host::wav_needs_rf64(data_bytes, format, tags_);
    file_.write(host::wav_header(data_bytes, format, tags_, shape_));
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
        file_.write_at(0, host::wav_header(data_bytes_, format_, tags_, shape_));
    }
    return file_.commit();
}

}  // namespace dsmplay
