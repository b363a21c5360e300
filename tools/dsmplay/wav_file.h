// Writing 8-bit unsigned mono PCM as a WAV file whose length is known beforehand.
#pragma once
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

class WavFile {
  public:
    // Opens `path` and writes the header for `samples` samples; ok() tells whether that worked.
    WavFile(const std::string& path, uint32_t rate_hz, uint32_t samples);
    ~WavFile();
    WavFile(const WavFile&) = delete;
    WavFile& operator=(const WavFile&) = delete;

    bool ok() const { return file_ != nullptr && !failed_; }
    void write(std::span<const uint8_t> samples);
    // Closes the file; false when anything failed, and then the file has been removed.
    bool finish();

    static constexpr uint32_t kHeaderBytes = 44;

  private:
    std::string path_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
};
