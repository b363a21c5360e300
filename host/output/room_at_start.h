// Room made at the start of a file already written, so that its header can grow: a WAV capture
// that passed a RIFF file's size becomes RF64, whose header is longer, without rewriting the
// gigabytes after it where the file system allows that.
#pragma once
#include <cstdint>

#include "base/result.h"

namespace host {

// Makes room for at least `bytes` bytes at offset `start` of the open regular file `fd`,
// everything from `start` to the file's end then that much later. Where the file system can
// insert whole blocks into a file (ext4 and XFS can, at a block boundary) nothing is rewritten
// and the room is `bytes` rounded up to whole blocks, a hole; elsewhere what follows `start` is
// moved, its last part first, and the room is `bytes`, holding what was there. Either way the
// file's offset is then at its end. The room's size, or the system's reason for failing.
base::Result<uint64_t> make_room_at_start(int fd, uint64_t start, uint64_t bytes);

}  // namespace host
