// Text output through an OutputFile, for the programs' standard output and text files: a
// failed write (a full disk, a closed pipe) is kept with its reason instead of being lost.
//
//     OutputStream out("-");
//     out << "title " << title << '\n';
//     if (auto done = out.commit(); !done) ...   // exit 1, with done.error().message
#pragma once
#include <ostream>
#include <streambuf>
#include <string>

#include "host/output/output_file.h"

namespace host {

class OutputStream : public std::ostream {
  public:
    explicit OutputStream(const std::string& path);

    const base::Result<void>& status() const { return buffer_.file.status(); }
    base::Result<void> commit() { return buffer_.file.commit(); }

  private:
    struct Buffer : std::streambuf {
        explicit Buffer(const std::string& path) : file(path) {}
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* text, std::streamsize count) override;
        int sync() override { return file.flush() ? 0 : -1; }
        OutputFile file;
    };
    Buffer buffer_;
};

}  // namespace host
