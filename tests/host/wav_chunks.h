// Reading back the WAV files the programs write, chunk by chunk as a reader walks them, for the
// tests: the form (RIFF or RF64), the chunks in order with their sizes (the data chunk's from
// ds64 in RF64), the samples, and the LIST INFO tags.
#pragma once
#include <algorithm>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace host::testing {

inline uint64_t wav_le(std::span<const uint8_t> b, size_t at, int bytes) {
    uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        value = value << 8 | b[at + size_t(i)];
    }
    return value;
}

struct WavChunk {
    std::string id;
    size_t at = 0;  // its content's first byte
    uint64_t size = 0;
};

struct WavChunks {
    std::string form;  // "RIFF" or "RF64"; empty when the bytes are no WAV file
    uint64_t riff_size = 0;
    std::vector<WavChunk> chunks;  // up to the data chunk, or as far as the bytes go

    const WavChunk* find(const std::string& id) const {
        for (const WavChunk& chunk : chunks) {
            if (chunk.id == id) {
                return &chunk;
            }
        }
        return nullptr;
    }
};

inline WavChunks wav_chunks(std::span<const uint8_t> b) {
    WavChunks wav;
    if (b.size() < 12 || std::string(b.begin() + 8, b.begin() + 12) != "WAVE") {
        return wav;
    }
    wav.form = std::string(b.begin(), b.begin() + 4);
    wav.riff_size = wav_le(b, 4, 4);
    for (size_t at = 12; at + 8 <= b.size();) {
        WavChunk chunk{std::string(b.begin() + ptrdiff_t(at), b.begin() + ptrdiff_t(at) + 4),
                       at + 8, wav_le(b, at + 4, 4)};
        if (wav.form == "RF64" && chunk.id == "ds64" && at + 8 + 24 <= b.size()) {
            wav.riff_size = wav_le(b, at + 8, 8);
        }
        if (const WavChunk* ds64 = wav.find("ds64");
            chunk.id == "data" && chunk.size == 0xFFFF'FFFF && ds64) {
            chunk.size = wav_le(b, ds64->at + 8, 8);
        }
        wav.chunks.push_back(chunk);
        if (chunk.id == "data") {
            break;
        }
        at = chunk.at + chunk.size + (chunk.size & 1);
    }
    return wav;
}

// The bytes of the data chunk that the file holds.
inline std::span<const uint8_t> wav_data(std::span<const uint8_t> b) {
    const WavChunks wav = wav_chunks(b);
    const WavChunk* data = wav.find("data");
    if (!data) {
        return {};
    }
    return b.subspan(data->at, size_t(std::min<uint64_t>(data->size, b.size() - data->at)));
}

// The LIST INFO entries, each text up to its first NUL.
inline std::map<std::string, std::string> wav_info(std::span<const uint8_t> b) {
    std::map<std::string, std::string> info;
    const WavChunks wav = wav_chunks(b);
    const WavChunk* list = wav.find("LIST");
    if (!list || std::string(b.begin() + ptrdiff_t(list->at),
                             b.begin() + ptrdiff_t(list->at) + 4) != "INFO") {
        return info;
    }
    for (size_t at = list->at + 4; at + 8 <= list->at + list->size;) {
        const uint64_t size = wav_le(b, at + 4, 4);
        const auto text = b.subspan(at + 8, size_t(size));
        info[std::string(b.begin() + ptrdiff_t(at), b.begin() + ptrdiff_t(at) + 4)] =
            std::string(text.begin(), std::find(text.begin(), text.end(), 0));
        at += 8 + size + (size & 1);
    }
    return info;
}

}  // namespace host::testing
