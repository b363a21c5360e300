// What a rendered file says about itself, in the tags its format has (a WAV file's LIST INFO
// chunk, the comments of FLAC, Ogg Vorbis and Opus).
#pragma once
#include <string>

namespace host {

struct SoundTags {
    std::string title;     // the song's title, or its file's name when the title is empty
    std::string software;  // the program and version that made the file
    std::string comment;   // the sample names, one per line: tracker songs' message
};

}  // namespace host
