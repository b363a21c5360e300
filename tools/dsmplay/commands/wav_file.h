// Writing PCM as a WAV file whose length is known beforehand (the authentic 8-bit unsigned mono,
// or the high-quality mix's 16-bit stereo), through the programs' shared output files: nothing
// that was there is lost when the render fails.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "base/result.h"
#include "host/output/output_file.h"
#include "host/portable/wav_encoder.h"

namespace dsmplay {

class WavFile {
  public:
    // Opens `path` ("-" is standard output) and writes the header for `frames` frames.
    WavFile(const std::string& path, host::WavFormat format, uint32_t frames);

    const std::string& name() const { return file_.name(); }
    bool ok() const { return file_.ok(); }
    void write(std::span<const uint8_t> bytes);  // the data as the file holds it
    // Completes the file and puts it in place, or says what went wrong, with the file's name.
    // A render stopped early has its header made to fit what was written, where the file
    // allows it (not on a pipe).
    base::Result<void> finish();

  private:
    host::OutputFile file_;
    host::WavFormat format_;
    uint64_t data_bytes_ = 0;  // written so far
};

}  // namespace dsmplay
