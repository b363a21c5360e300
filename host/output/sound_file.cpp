/*
 * Encodes interleaved samples with libsndfile into an OutputFile. SoundFile::write() converts the
 * caller's little-endian samples to ints or floats; the encoder then calls back into Stream, which
 * appends the encoded bytes or overwrites earlier ones. Stream tracks length and position itself,
 * because the encoder asks for them and may seek back. Errors of the encoder and of the file end
 * up in the file's status. finish() closes the encoder before it commits the file, since closing
 * can still write.
 */
#include "host/output/sound_file.h"

#include <sndfile.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdio>
#include <filesystem>

namespace host {
namespace {

struct FormatNames {
    SoundFormat format;
    const char* name;
    const char* extension;
    const char* title;
};

// Names and extensions are kept in lower case, because the lookups lower the searched text before
// comparing.
constexpr std::array<FormatNames, 4> kFormats{{
    {SoundFormat::kWav, "wav", ".wav", "WAV"},
    {SoundFormat::kFlac, "flac", ".flac", "FLAC"},
    {SoundFormat::kOggVorbis, "ogg", ".ogg", "Ogg Vorbis"},
    {SoundFormat::kOpus, "opus", ".opus", "Opus"},
}};

const FormatNames& names_of(SoundFormat format) {
    // The result is used without a check for the end, so each SoundFormat needs its row in
    // kFormats.
    return *std::ranges::find(kFormats, format, &FormatNames::format);
}

std::string lower_case(std::string_view text) {
    std::string lower(text);
    // Taken as unsigned char because std::tolower is undefined for negative values, which a plain
    // char above 127 may have.
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

int library_format(SoundFormat format, WavFormat samples) {
    switch (format) {
        case SoundFormat::kFlac:
            return SF_FORMAT_FLAC | (samples.bits_per_sample == 8    ? SF_FORMAT_PCM_S8
                                     : samples.bits_per_sample == 24 ? SF_FORMAT_PCM_24
                                                                     : SF_FORMAT_PCM_16);
        case SoundFormat::kOggVorbis:
            return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        case SoundFormat::kOpus:
            return SF_FORMAT_OGG | SF_FORMAT_OPUS;
        case SoundFormat::kWav:
            break;
    }
    return 0;
}

// The signed value of the whole-number sample at `at`, laid out as `samples` says.
int32_t whole_sample(const uint8_t* at, WavFormat samples) {
    switch (samples.bits_per_sample) {
        case 8:
            // 8-bit samples are unsigned with silence at 128: 0 becomes -128 and 255 becomes 127.
            return int32_t(at[0]) - 128;
        case 16:
            // Low byte first: 00 80 is 0x8000, which as int16_t is -32768.
            return int16_t(uint16_t(at[0] | at[1] << 8));
        default:  // 24: the top byte's sign carried down by the shift
            // The three bytes fill the upper 24 bits: FF FF FF becomes 0xFFFFFF00, and the shift
            // gives -1.
            return int32_t(uint32_t(at[0] << 8 | at[1] << 16 | at[2] << 24)) >> 8;
    }
}

}  // namespace

std::optional<SoundFormat> sound_format_named(std::string_view name) {
    const std::string lower = lower_case(name);
    const auto found = std::ranges::find(kFormats, lower, &FormatNames::name);
    return found == kFormats.end() ? std::nullopt : std::optional(found->format);
}

std::optional<SoundFormat> sound_format_of_file(const std::string& path) {
    // The extension comes with its dot, as in the table; a path without one matches no row.
    const std::string extension = lower_case(std::filesystem::path(path).extension().string());
    const auto found = std::ranges::find(kFormats, extension, &FormatNames::extension);
    return found == kFormats.end() ? std::nullopt : std::optional(found->format);
}

const char* sound_format_extension(SoundFormat format) {
    return names_of(format).extension;
}

const char* sound_format_title(SoundFormat format) {
    return names_of(format).title;
}

base::Result<void> sound_format_holds(SoundFormat format, WavFormat samples) {
    if (format == SoundFormat::kFlac && samples.floating) {
        return base::Error{"FLAC holds whole-number samples, not floats"};
    }
    if (format == SoundFormat::kOpus &&
        std::ranges::find(kOpusRatesHz, samples.rate_hz) == kOpusRatesHz.end()) {
        return base::Error{"Opus is encoded at 8000, 12000, 16000, 24000 or 48000 Hz, not at " +
                           std::to_string(samples.rate_hz)};
    }
    return {};
}

// Bytes go out in order, straight to the output file, until the encoder goes back to complete
// what it wrote first: then, on a file written beside itself, they overwrite what was there.
// An output written in place (a pipe, a device) cannot go back, and keeps the stream as first
// written, which for FLAC leaves the header's length and checksum unset, as a stream allows.
struct SoundFile::Stream {
    explicit Stream(const std::string& path) : file(path) {}

    sf_count_t seek(sf_count_t offset, int whence) {
        const sf_count_t target = offset + (whence == SEEK_CUR   ? position
                                            : whence == SEEK_END ? length
                                                                 : 0);
        // A target past the end is refused, because bytes go out in order and no gap can be left.
        if (target < 0 || target > length) {
            return -1;
        }
        position = target;
        return position;
    }

    sf_count_t write(std::span<const uint8_t> bytes) {
        const auto count = sf_count_t(bytes.size());
        // A write may straddle the old end: at position 990 of 1000, 30 bytes overwrite 10 and
        // append 20, leaving position and length at 1020.
        if (position < length) {
            const size_t over = std::min(bytes.size(), size_t(length - position));
            // On an output that cannot go back, the overlapping bytes are skipped, yet the
            // position moves on and the full count is returned, so the encoder carries on as if
            // they had been written.
            if (file.rewritable() && !file.write_at(uint64_t(position), bytes.first(over))) {
                refused = true;
                return 0;
            }
            position += sf_count_t(over);
            bytes = bytes.subspan(over);
        }
        if (!bytes.empty() && !file.write(bytes)) {
            refused = true;
            return 0;
        }
        position += sf_count_t(bytes.size());
        length = std::max(length, position);
        return count;
    }

    static SF_VIRTUAL_IO calls() {
        // These lambdas capture nothing, so they convert to the plain function pointers of the C
        // interface; `self` is the Stream given to sf_open_virtual(). Reading yields 0 because the
        // stream is only written.
        return {
            .get_filelen = [](void* self) { return static_cast<Stream*>(self)->length; },
            .seek = [](sf_count_t offset, int whence,
                       void* self) { return static_cast<Stream*>(self)->seek(offset, whence); },
            .read = [](void*, sf_count_t, void*) -> sf_count_t { return 0; },
            .write =
                [](const void* bytes, sf_count_t count, void* self) {
                    const auto* start = static_cast<const uint8_t*>(bytes);
                    return static_cast<Stream*>(self)->write(std::span(start, size_t(count)));
                },
            .tell = [](void* self) { return static_cast<Stream*>(self)->position; },
        };
    }

    OutputFile file;
    sf_count_t length = 0;    // bytes written
    sf_count_t position = 0;  // where the next write goes
    // The file took no more: its status says why, or standard output's reader went away,
    // which ends the program quietly.
    bool refused = false;
};

SoundFile::SoundFile(const std::string& path, SoundFormat format, WavFormat samples,
                     const SoundTags& tags)
    : stream_(std::make_unique<Stream>(path)), format_(format), samples_(samples) {
    if (!ok()) {
        return;
    }
    // Checked before the encoder is opened, so that the user gets a message about the format.
    // encoder_ stays null, and write() does nothing.
    if (auto holds = sound_format_holds(format, samples); !holds) {
        stream_->file.fail(holds.error().message);
        return;
    }
    SF_INFO info{};
    info.samplerate = int(samples.rate_hz);
    info.channels = samples.channels;
    info.format = library_format(format, samples);
    SF_VIRTUAL_IO calls = Stream::calls();
    // The encoder keeps the Stream's address until it is closed, so the Stream lives on the heap
    // and must outlive encoder_.
    encoder_ = sf_open_virtual(&calls, SFM_WRITE, &info, stream_.get());
    if (encoder_ == nullptr) {
        fail_with_library_error("cannot make a " + std::string(sound_format_title(format)) +
                                " stream");
        return;
    }
    // Set before any samples are written, so that they can go into the stream's header; empty tags
    // are left out.
    for (const auto& [kind, text] : {std::pair{SF_STR_TITLE, &tags.title},
                                     {SF_STR_SOFTWARE, &tags.software},
                                     {SF_STR_COMMENT, &tags.comment}}) {
        if (!text->empty()) {
            sf_set_string(encoder_, kind, text->c_str());
        }
    }
}

SoundFile::~SoundFile() {
    // Closing may call back into the Stream, so it happens here, before the members are destroyed.
    // Without finish() nothing was committed, and the file is dropped.
    if (encoder_ != nullptr) {
        sf_close(encoder_);
    }
}

const std::string& SoundFile::name() const {
    return stream_->file.name();
}

bool SoundFile::ok() const {
    return stream_->file.ok();
}

void SoundFile::write(std::span<const uint8_t> bytes) {
    if (!ok() || encoder_ == nullptr) {
        return;
    }
    const size_t sample_bytes = samples_.bits_per_sample / 8u;
    // 4000 bytes of 16-bit stereo are 2000 values and 1000 frames. The division drops an
    // incomplete frame at the end, so callers are to hand in whole frames.
    const size_t values = bytes.size() / sample_bytes;
    const auto frames = sf_count_t(values / samples_.channels);
    sf_count_t written = 0;
    // FLAC gets integers, so its samples pass through exactly; the others take floats.
    if (format_ == SoundFormat::kFlac) {
        whole_.resize(values);
        for (size_t i = 0; i < values; ++i) {
            // Shifted to full scale at 2^31, which the encoder shifts back to the file's bits.
            whole_[i] = int32_t(uint32_t(whole_sample(&bytes[i * sample_bytes], samples_))
                                << (32 - samples_.bits_per_sample));
        }
        written = sf_writef_int(encoder_, whole_.data(), frames);
    } else {
        floats_.resize(values);
        for (size_t i = 0; i < values; ++i) {
            if (samples_.floating) {
                const uint8_t* at = &bytes[i * 4];
                // Assembled low byte first, whatever the machine's own order: 00 00 80 3F is
                // 0x3F800000, which is 1.0.
                floats_[i] = std::bit_cast<float>(uint32_t(at[0]) | uint32_t(at[1]) << 8 |
                                                  uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24);
            } else {
                // Divides by the magnitude of the lowest value, so results lie from -1 up to just
                // below 1: a 16-bit -16384 / 32768 gives -0.5.
                floats_[i] = float(whole_sample(&bytes[i * sample_bytes], samples_)) /
                             float(1u << (samples_.bits_per_sample - 1));
            }
        }
        written = sf_writef_float(encoder_, floats_.data(), frames);
    }
    // After a refusal by the file, the short count is only its consequence: the status already has
    // the reason, or the reader went away and no error is to be recorded.
    if (written != frames && !stream_->refused) {
        fail_with_library_error("cannot encode");
    }
}

base::Result<void> SoundFile::finish() {
    if (encoder_ != nullptr) {
        const int closed = sf_close(encoder_);
        // Cleared at once, so that the destructor does not close it again and a later write() does
        // nothing.
        encoder_ = nullptr;
        if (closed != 0 && !stream_->refused) {
            // The handle is gone by now, so the text comes from the returned code and not from
            // sf_strerror() on encoder_.
            stream_->file.fail("cannot complete the stream: " +
                               std::string(sf_error_number(closed)));
        }
    }
    return stream_->file.commit();
}

void SoundFile::fail_with_library_error(const std::string& what) {
    // After a failed open encoder_ is null, and sf_strerror() then gives the reason of that last
    // failed open.
    stream_->file.fail(what + ": " + sf_strerror(encoder_));
}

}  // namespace host
