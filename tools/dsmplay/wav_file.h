// Writing PCM as a WAV file whose length is known beforehand (the authentic 8-bit unsigned mono,
// or the high-quality mix's 16-bit stereo), through the programs' shared output files: nothing
// that was there is lost when the render fails.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "host/output_file.h"
#include "host/wav_encoder.h"

class WavFile {
  public:
    // Opens `path` ("-" is standard output) and writes the header for `frames` frames.
    WavFile(const std::string& path, host::WavFormat format, uint32_t frames);

    bool ok() const { return file_.ok(); }
    void write(std::span<const uint8_t> bytes) { file_.write(bytes); }
    void write(std::span<const int16_t> samples);  // little-endian
    // Completes the file and puts it in place; "" or what went wrong, with the file's name.
    std::string finish();

  private:
    host::OutputFile file_;
    uint64_t data_bytes_;
};
