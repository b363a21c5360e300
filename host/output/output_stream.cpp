/*
 * Passes formatted text on to an OutputFile. The stream buffer has no put area of its own, so
 * characters and runs of text go straight to OutputFile::write(), which does the buffering and
 * keeps the reason of a failure.
 */
#include "host/output/output_stream.h"

namespace host {

OutputStream::OutputStream(const std::string& path) : std::ostream(nullptr), buffer_(path) {
    // The base class is constructed before buffer_, so the buffer is attached only here. rdbuf()
    // clears the error state, so badbit must be set after it.
    rdbuf(&buffer_);
    if (!buffer_.file.ok()) {
        setstate(std::ios::badbit);
    }
}

OutputStream::Buffer::int_type OutputStream::Buffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) {
        return traits_type::not_eof(c);
    }
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

std::streamsize OutputStream::Buffer::xsputn(const char* text, std::streamsize count) {
    return file.write(std::string_view(text, size_t(count))) ? count : 0;
}

}  // namespace host
