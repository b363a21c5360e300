// Writing 8-bit unsigned mono PCM as a WAV file whose length is known beforehand, through the
// programs' shared output files: nothing that was there is lost when the render fails.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "host/output_file.h"

class WavFile {
  public:
    // Opens `path` ("-" is standard output) and writes the header for `samples` samples.
    WavFile(const std::string& path, uint32_t rate_hz, uint32_t samples);

    bool ok() const { return file_.ok(); }
    void write(std::span<const uint8_t> samples);
    // Completes the file and puts it in place; "" or what went wrong, with the file's name.
    // A render stopped early has its header made to fit the samples written, where the file
    // allows it (not on a pipe).
    std::string finish();

  private:
    host::OutputFile file_;
    uint32_t rate_hz_;
    uint32_t samples_written_ = 0;
};
