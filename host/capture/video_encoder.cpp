/*
 * Pipes rendered frames as raw RGB to an ffmpeg process that encodes a silent picture file, while
 * the sound is collected separately in sound_. When the run ends, finish() waits for that process,
 * then either copies the picture file to the output or starts ffmpeg again to join the sound to
 * it. The first error in setup or encoding stays in status_; from then on frames are ignored and
 * finish() returns that error.
 */
#include "host/capture/video_encoder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "host/capture/image_scaling.h"
#include "host/portable/frame_renderer.h"

namespace host {
namespace {

// The VGA's frame rate as an exact fraction: the dot clock over 800 dots times 449 lines.
constexpr const char* kFrameRate = "25175000/359200";
// One mebibyte per read, so the picture file is never held in memory whole.
constexpr size_t kCopyChunkBytes = size_t{1} << 20;

// The full path of `program` found on PATH, or "".
std::string find_on_path(const std::string& program) {
    // getenv() gives null when PATH is unset; the empty string used instead yields no folders, and
    // the search fails normally.
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        // An empty entry in PATH means the current folder.
        std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return "";
}

// ffmpeg chooses the container by the file's extension; a name without one (a device) is MP4.
std::string container_extension(const std::string& path) {
    // "clip.mkv" gives ".mkv", while "/dev/stdout" gives ".mp4".
    std::string extension = std::filesystem::path(path).extension().string();
    return extension.empty() ? ".mp4" : extension;
}

// The reasons a write can fail for, as the system words them: ffmpeg's messages quote them.
std::string write_failure_in(const std::string& messages) {
    // The text is compared with this process's own strerror() wording, so a match depends on
    // ffmpeg reporting the error in the same words. The first reason in this list that occurs
    // wins, wherever it stands in the messages.
    for (int reason : {ENOSPC, EDQUOT, EFBIG, EROFS, EACCES, EIO}) {
        if (messages.find(std::strerror(reason)) != std::string::npos) {
            return std::strerror(reason);
        }
    }
    return "";
}

}  // namespace

// Both temporary files are made in the scratch folder of file_, so file_ must be declared before
// them in the class: members are initialised in declaration order. Each early return leaves
// encoder_ null, which frame() and finish() test.
VideoEncoder::VideoEncoder(const std::string& path, Aspect aspect, bool ffmpeg_messages)
    : ffmpeg_(find_on_path("ffmpeg")),
      aspect_(aspect),
      file_(path),
      picture_(file_.scratch_folder(), "picture", container_extension(path),
               HiddenFile::Name::kWithTheExtension),
      sound_file_(file_.scratch_folder(), "sound", ".u8") {
    if (!file_.ok()) {
        status_ = file_.status();
        return;
    }
    if (picture_.fd() < 0 || sound_file_.fd() < 0) {
        status_ =
            base::Error{path + ": cannot create a temporary file: " +
                        std::strerror(picture_.fd() < 0 ? picture_.error() : sound_file_.error())};
        return;
    }
    if (ffmpeg_.empty()) {
        status_ = base::Error{path +
                              ": a video needs ffmpeg, which is not on PATH (on Debian: apt-get "
                              "install ffmpeg)"};
        return;
    }
    // The messages go to the system's temporary folder: the video's folder may be full.
    if (!ffmpeg_messages) {
        log_ = std::make_unique<HiddenFile>(temporary_folder(), "ffmpeg", ".log");
    }
    const bool four_three = aspect == Aspect::kFourThree;
    const int width = four_three ? kFourThreeWidth : kTextWidth;
    const int height = four_three ? kFourThreeHeight : kTextHeight;
    // Raw video has no headers: ffmpeg cuts its standard input into frames purely by the size and
    // pixel format given here. Every image that frame() writes must therefore have exactly this
    // width and height.
    encoder_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{ffmpeg_,
                                 "-nostdin",
                                 "-loglevel",
                                 "error",
                                 "-y",
                                 "-f",
                                 "rawvideo",
                                 "-pix_fmt",
                                 "rgb24",
                                 "-s",
                                 std::to_string(width) + "x" + std::to_string(height),
                                 "-framerate",
                                 kFrameRate,
                                 "-i",
                                 "-",
                                 "-aspect",
                                 "4:3",
                                 "-pix_fmt",
                                 "yuv420p",
                                 picture_.path()},
        true, log_ ? log_->fd() : -1);
    if (!encoder_->started()) {
        status_ = base::Error{path + ": cannot start ffmpeg: " + std::strerror(errno)};
    }
}

void VideoEncoder::frame(const pc::Frame& frame) {
    if (!encoder_ || !status_) {
        return;
    }
    // The time of the first frame is where the video starts, and join_sound() aligns the sound to
    // it.
    if (!first_frame_) {
        first_frame_ = frame.time;
    }
    RgbImage image = render_frame(frame);
    if (aspect_ == Aspect::kFourThree) {
        // The size must match the one given to ffmpeg at the start, even if the program changes
        // between graphics and text mode during the run.
        image = scale_nearest(image, kFourThreeWidth, kFourThreeHeight);
    } else if (image.width != kTextWidth) {
        image = scale_nearest(image, kTextWidth, kTextHeight);
    }
    // A failed write usually means that ffmpeg has quit, so its messages are searched for the
    // cause. Setting status_ stops all later frames.
    if (!encoder_->write(image.rgb)) {
        status_ = ffmpeg_failed("make the video");
    }
    // Once ffmpeg has the picture file open, the file needs no name: a run killed from then on
    // leaves nothing of it.
    if (!picture_.unnamed() && encoder_->has_open(picture_.fd())) {
        picture_.forget_name();
    }
}

base::Error VideoEncoder::ffmpeg_failed(const char* doing) {
    // Waiting first lets ffmpeg finish its messages before the log is read.
    if (encoder_) {
        encoder_->wait();
    }
    std::string messages;
    if (log_) {
        std::ifstream log(log_->path());
        messages.assign(std::istreambuf_iterator<char>(log), {});
    }
    // A system reason such as a full disk is the most useful answer, so it is looked for before
    // the format message and the general one.
    if (std::string reason = write_failure_in(messages); !reason.empty()) {
        return {file_.name() + ": cannot write: " + reason};
    }
    if (messages.find("Unable to find a suitable output format") != std::string::npos) {
        return {file_.name() + ": ffmpeg knows no video format by the extension '" +
                std::filesystem::path(file_.name()).extension().string() + "'"};
    }
    return {file_.name() + ": ffmpeg could not " + doing +
            (log_ ? " (--verbose shows its messages)" : "")};
}

base::Result<void> VideoEncoder::finish() {
    // Reports the earlier failure again, without waiting for a process that may not exist.
    if (!encoder_ || !status_) {
        return status_;
    }
    // The picture file is complete only once ffmpeg has ended, so neither step below may come
    // before this wait.
    if (encoder_->wait() != 0) {
        return status_ = ffmpeg_failed("make the video");
    }
    // Without a first frame there is no starting time to align the sound to, so the picture is
    // then copied alone as well.
    if (sound_.empty() || !first_frame_) {
        if (auto copied = copy_picture(); !copied) {
            return copied;
        }
    } else if (auto joined = join_sound(); !joined) {
        return joined;
    }
    return file_.finish();
}

base::Result<void> VideoEncoder::copy_picture() {
    std::vector<uint8_t> chunk(kCopyChunkBytes);
    // Reads at an explicit offset, so the descriptor's own position does not matter. A file of 2.5
    // MiB takes reads of 1, 1 and 0.5 MiB, then one of 0 that ends the loop.
    for (off_t at = 0;;) {
        const ssize_t n = pread(picture_.fd(), chunk.data(), chunk.size(), at);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return base::Error{file_.name() +
                               ": cannot read the temporary file: " + std::strerror(errno)};
        }
        // The end of the data and a failed write both leave here, and the status of file_ tells
        // them apart.
        if (n == 0 || !file_.write(std::span(chunk).first(size_t(n)))) {
            return file_.status();
        }
        at += n;
    }
}

base::Result<void> VideoEncoder::join_sound() {
    // Sound that begins 1.5 s after the first frame, at 10000 Hz, is preceded by 15000 bytes of
    // silence; sound from before the first frame is cut off.
    if (!write_all(sound_file_.fd(), sound_.samples_from(*first_frame_))) {
        return base::Error{file_.name() +
                           ": cannot write the temporary file: " + std::strerror(errno)};
    }
    std::vector<std::string> arguments{ffmpeg_,
                                       "-nostdin",
                                       "-loglevel",
                                       "error",
                                       "-y",
                                       "-i",
                                       picture_.path(),
                                       "-f",
                                       "u8",
                                       "-ar",
                                       std::to_string(sound_.rate_hz()),
                                       "-ac",
                                       "1",
                                       "-i",
                                       sound_file_.path(),
                                       "-c:v",
                                       "copy",
                                       "-c:a",
                                       "aac"};
    // ffmpeg cannot derive a container from a name without an extension, so MP4 is named outright,
    // matching container_extension().
    if (std::filesystem::path(file_.name()).extension().empty()) {
        arguments.insert(arguments.end(), {"-f", "mp4"});
    }
    arguments.push_back(file_.tool_path());
    // Replaces the first process, which finish() has already waited for. The picture is copied
    // without encoding it again, and only the sound is encoded.
    encoder_ = std::make_unique<ChildProcess>(arguments, false, log_ ? log_->fd() : -1);
    if (encoder_->wait() != 0) {
        return ffmpeg_failed("join the sound to the video");
    }
    return {};
}

}  // namespace host
