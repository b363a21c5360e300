// Writing a render as a WAV file whose length is known beforehand (the authentic 8-bit unsigned
// mono, or the high-quality mix), with its tags, as RF64 when it is larger than a RIFF file
// holds, through the programs' shared output files: nothing that was there is lost when the
// render fails.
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
    WavFile(const std::string& path, host::WavFormat format, uint64_t frames, host::SoundTags tags);

    const std::string& name() const { return file_.name(); }
    bool ok() const { return file_.ok(); }
    void write(std::span<const uint8_t> bytes);  // the data as the file holds it
    // Completes the file and puts it in place, or says what went wrong, with the file's name.
    // A render stopped early has its header made to fit what was written, where the file
    // allows it (not on a pipe), in the same layout: RF64 stays RF64.
    base::Result<void> finish();

  private:
    host::OutputFile file_;
    host::WavFormat format_;
    host::SoundTags tags_;
    host::WavHeaderShape shape_;
    uint64_t data_bytes_ = 0;  // written so far
};

}  // namespace dsmplay
