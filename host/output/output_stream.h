// Text output through an OutputFile, for the programs' standard output and text files: a
// failed write (a full disk, a closed pipe) is kept with its reason instead of being lost.
//
//     OutputStream out("-");
//     out << "title " << title << '\n';
//     if (std::string error = out.commit(); !error.empty()) ...   // exit 1
#pragma once
#include <ostream>
#include <streambuf>
#include <string>

#include "host/output/output_file.h"

namespace host {

class OutputStream : public std::ostream {
  public:
    explicit OutputStream(const std::string& path);

    const std::string& error() const { return buffer_.file.error(); }
    std::string commit() { return buffer_.file.commit(); }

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
