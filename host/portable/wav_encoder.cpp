#include "host/portable/wav_encoder.h"

#include <algorithm>
#include <string_view>

namespace host {
namespace {

constexpr uint64_t kLargest32 = UINT32_MAX;
constexpr uint16_t kPcm = 1;
constexpr uint16_t kIeeeFloat = 3;
constexpr size_t kChunkHeaderBytes = 8;                // its id and its size
constexpr size_t kDs64Bytes = kChunkHeaderBytes + 28;  // RIFF, data, frames; no table

class Writer {
  public:
    std::vector<uint8_t> bytes;

    void text(std::string_view text) { bytes.insert(bytes.end(), text.begin(), text.end()); }
    void le(uint64_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes.push_back(uint8_t(value >> (8 * i)));
        }
    }
    void chunk(std::string_view id, uint64_t size) {
        text(id);
        le(size, 4);
    }
};

// A LIST INFO entry: the text, NUL-terminated and padded with NULs to an even size.
void info_entry(Writer& out, std::string_view id, std::string_view text) {
    if (text.empty()) {
        return;
    }
    const size_t size = (text.size() + 2) & ~size_t{1};
    out.chunk(id, size);
    out.text(text);
    out.bytes.resize(out.bytes.size() + size - text.size(), 0);
}

std::vector<uint8_t> info_list(const SoundTags& tags) {
    Writer entries;
    info_entry(entries, "INAM", tags.title);
    info_entry(entries, "ISFT", tags.software);
    info_entry(entries, "ICMT", tags.comment);
    if (entries.bytes.empty()) {
        return {};
    }
    Writer list;
    list.chunk("LIST", 4 + entries.bytes.size());
    list.text("INFO");
    list.bytes.insert(list.bytes.end(), entries.bytes.begin(), entries.bytes.end());
    return list.bytes;
}

// Float samples take the format chunk's extension size (none) and a fact chunk.
size_t format_chunk_bytes(WavFormat format) {
    return format.floating ? 18 : 16;
}
size_t fact_chunk_bytes(WavFormat format) {
    return format.floating ? kChunkHeaderBytes + 4 : 0;
}

// The header's bytes without a ds64 or JUNK chunk.
size_t riff_header_bytes(WavFormat format, size_t list_bytes) {
    return 12 + kChunkHeaderBytes + format_chunk_bytes(format) + fact_chunk_bytes(format) +
           list_bytes + kChunkHeaderBytes;
}

// Whether the RIFF size of a file with this header and data passes 32 bits. A chunk of odd
// length is followed by one pad byte, which the RIFF size counts.
bool riff_overflows(size_t header_bytes, uint64_t data_bytes) {
    return data_bytes != kWavLengthUnknown &&
           (data_bytes > kLargest32 ||
            header_bytes - 8 + data_bytes + (data_bytes & 1) > kLargest32);
}

}  // namespace

bool wav_needs_rf64(uint64_t data_bytes, WavFormat format, const SoundTags& tags) {
    return riff_overflows(riff_header_bytes(format, info_list(tags).size()), data_bytes);
}

std::vector<uint8_t> wav_header(uint64_t data_bytes, WavFormat format, const SoundTags& tags,
                                WavHeaderShape shape) {
    const bool unknown = data_bytes == kWavLengthUnknown;
    const std::vector<uint8_t> list = info_list(tags);
    size_t header_bytes = riff_header_bytes(format, list.size());
    const bool rf64 =
        !unknown && (shape.rf64 || riff_overflows(std::max(header_bytes, shape.bytes), data_bytes));
    if (rf64) {
        header_bytes += kDs64Bytes;
    }
    size_t junk_bytes = 0;
    if (shape.bytes > header_bytes) {
        junk_bytes = (std::max(shape.bytes - header_bytes, kChunkHeaderBytes) + 1) & ~size_t{1};
        header_bytes += junk_bytes;
    }
    const uint64_t riff_bytes = header_bytes - 8 + data_bytes + (data_bytes & 1);
    const uint32_t frame_bytes = format.frame_bytes();
    const uint64_t frames = unknown ? kLargest32 : data_bytes / frame_bytes;

    Writer out;
    out.chunk(rf64 ? "RF64" : "RIFF", unknown || rf64 ? kLargest32 : riff_bytes);
    out.text("WAVE");
    if (rf64) {
        out.chunk("ds64", kDs64Bytes - kChunkHeaderBytes);
        out.le(riff_bytes, 8);
        out.le(data_bytes, 8);
        out.le(frames, 8);
        out.le(0, 4);  // no table of other chunks' sizes
    }
    if (junk_bytes > 0) {
        out.chunk("JUNK", junk_bytes - kChunkHeaderBytes);
        out.bytes.resize(out.bytes.size() + junk_bytes - kChunkHeaderBytes, 0);
    }
    out.chunk("fmt ", format_chunk_bytes(format));
    out.le(format.floating ? kIeeeFloat : kPcm, 2);
    out.le(format.channels, 2);
    out.le(format.rate_hz, 4);
    out.le(uint64_t(format.rate_hz) * frame_bytes, 4);  // bytes per second
    out.le(frame_bytes, 2);
    out.le(format.bits_per_sample, 2);
    if (format.floating) {
        out.le(0, 2);  // no extension
        out.chunk("fact", 4);
        out.le(rf64 ? kLargest32 : std::min(frames, kLargest32), 4);
    }
    out.bytes.insert(out.bytes.end(), list.begin(), list.end());
    out.chunk("data", rf64 || unknown ? kLargest32 : data_bytes);
    return out.bytes;
}

}  // namespace host
