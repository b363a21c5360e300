// Sound files in the formats beside WAV (FLAC, Ogg Vorbis, Opus), encoded by libsndfile into an
// OutputFile, so that they keep every guarantee of the programs' outputs: written beside and put
// in place on commit, devices and pipes written in place, nothing left behind on failure.
//
//     SoundFile flac("song.flac", SoundFormat::kFlac, {44100, 2, 16}, tags);
//     flac.write(pcm);                          // as a WAV file's data chunk holds it
//     base::Result<void> done = flac.finish();  // completes the stream and puts it in place
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "host/output/output_file.h"
#include "host/portable/sound_tags.h"
#include "host/portable/wav_encoder.h"

struct sf_private_tag;  // libsndfile's SNDFILE

namespace host {

enum class SoundFormat { kWav, kFlac, kOggVorbis, kOpus };

// The rates an Opus stream is encoded at; others would need resampling, which is not ours to do.
inline constexpr std::array<uint32_t, 5> kOpusRatesHz{8000, 12000, 16000, 24000, 48000};

// The format of a name (wav, flac, ogg, opus) or of a file name's extension, any case.
std::optional<SoundFormat> sound_format_named(std::string_view name);
std::optional<SoundFormat> sound_format_of_file(const std::string& path);
const char* sound_format_extension(SoundFormat format);  // ".wav", ".flac", ".ogg", ".opus"
const char* sound_format_title(SoundFormat format);      // "WAV", "FLAC", "Ogg Vorbis", "Opus"
// Whether `format` holds samples laid out as `samples` says, or why not: FLAC holds whole
// numbers of 8, 16 or 24 bits, Opus only kOpusRatesHz.
base::Result<void> sound_format_holds(SoundFormat format, WavFormat samples);

class SoundFile {
  public:
    // Opens `path` ("-" is standard output) for samples laid out as `samples` says, encoded as
    // `format` (any but kWav) and tagged with `tags`.
    SoundFile(const std::string& path, SoundFormat format, WavFormat samples,
              const SoundTags& tags);
    ~SoundFile();
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    const std::string& name() const;
    bool ok() const;
    // Samples as a WAV file's data chunk holds them: 8-bit unsigned, 16- or 24-bit signed
    // little-endian, or 32-bit float; whole frames.
    void write(std::span<const uint8_t> bytes);
    // Completes the stream and puts the file in place, or says what went wrong, with the
    // file's name.
    base::Result<void> finish();

  private:
    struct Stream;  // the output as libsndfile sees it: a position that may go back

    void fail_with_library_error(const std::string& what);

    std::unique_ptr<Stream> stream_;
    SoundFormat format_;
    WavFormat samples_;
    sf_private_tag* encoder_ = nullptr;
    std::vector<int32_t> whole_;  // samples for FLAC, full scale at 2^31
    std::vector<float> floats_;   // samples for the lossy formats, full scale at 1
};

}  // namespace host
