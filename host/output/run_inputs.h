// The files a run reads, so that no output of the run is one of them: an output written over
// its own input (by the same name, through a link, or as standard input) would destroy it.
//
//     int fd = open(path, O_RDONLY);
//     host::note_input(fd, path);             // "standard input" for descriptor 0
//     ... an OutputFile that is the same file is refused with the input's name ...
#pragma once
#include <sys/stat.h>

#include <optional>
#include <string>

namespace host {

// Notes the open file `fd` as one of the run's inputs, named `name` in messages, when it is a
// regular file.
void note_input(int fd, const std::string& name);

// The name of the run's input that is the same file as `file`, if any.
std::optional<std::string> input_that_is(const struct stat& file);

}  // namespace host
