/*
 * Makes a video by running ffmpeg up to twice. The constructor starts the first run, which reads
 * raw frames from a pipe and writes a silent intermediate file; frame() feeds it while the sound
 * gathers in sound_. finish() closes the pipe, waits for ffmpeg, then joins the sound in a second
 * run, or moves the picture into place when there is no sound or no frame. An error kept in error_
 * stops further frames.
 */
#include "host/video_encoder.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "host/portable/frame_renderer.h"
#include "host/image_scaling.h"

namespace host {
namespace {

// The VGA's frame rate as an exact fraction: the dot clock over 800 dots times 449 lines.
constexpr const char* kFrameRate = "25175000/359200";

// Within single quotes the shell takes every character literally; a quote inside closes the
// string, adds an escaped quote and opens it again, so it's becomes 'it'\''s'.
std::string shell_quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The full path of `program` found on PATH, or "".
std::string find_on_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        // An empty entry in PATH means the current folder.
        std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

// ffmpeg chooses the container by the file's extension; a name without one (a device) is MP4.
std::string container_extension(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    return extension.empty() ? ".mp4" : extension;
}

std::string format_option(const std::string& path) {
    return std::filesystem::path(path).extension().empty() ? "-f mp4 " : "";
}

}  // namespace

VideoEncoder::VideoEncoder(const std::string& path)
    : ffmpeg_(find_on_path("ffmpeg")),
      file_(path),
      picture_(file_.scratch_folder(), "picture", container_extension(path)),
      sound_file_(file_.scratch_folder(), "sound", ".u8") {
    if (!file_.ok()) {
        error_ = file_.error();
        return;
    }
    if (picture_.fd() < 0 || sound_file_.fd() < 0) {
        error_ = path + ": cannot create a temporary file: " +
                 std::strerror(picture_.fd() < 0 ? picture_.error() : sound_file_.error());
        return;
    }
    if (ffmpeg_.empty()) {
        error_ = path +
                 ": a video needs ffmpeg, which is not on PATH (on Debian: apt-get "
                 "install ffmpeg)";
        return;
    }
    // Raw video has no header, so size, pixel format and rate are stated here, and each frame
    // written must be exactly kTextWidth x kTextHeight x 3 bytes.
    std::string command =
        shell_quoted(ffmpeg_) + " -nostdin -loglevel error -y -f rawvideo -pix_fmt rgb24 -s " +
        std::to_string(kTextWidth) + "x" + std::to_string(kTextHeight) + " -framerate " +
        kFrameRate + " -i - -aspect 4:3 -pix_fmt yuv420p " + shell_quoted(picture_.path());
    pipe_ = popen(command.c_str(), "w");
    // popen starts a shell, so an ffmpeg that fails at once shows only later, in a short write or
    // in the status from pclose.
    if (pipe_ == nullptr) error_ = path + ": cannot start ffmpeg";
}

VideoEncoder::~VideoEncoder() {
    if (pipe_ != nullptr) pclose(pipe_);
}

void VideoEncoder::frame(const pc::Frame& frame) {
    if (pipe_ == nullptr || !error_.empty()) return;
    if (!first_frame_) first_frame_ = frame.time;
    RgbImage image = render_frame(frame);
    if (image.width != kTextWidth) image = scale_nearest(image, kTextWidth, kTextHeight);
    if (std::fwrite(image.rgb.data(), 1, image.rgb.size(), pipe_) != image.rgb.size())
        error_ = file_.name() + ": ffmpeg stopped taking frames";
}

std::string VideoEncoder::finish() {
    if (pipe_ == nullptr) return error_;
    // Closing the pipe ends ffmpeg's input, and pclose waits until it has exited, so the picture
    // file is finished before it is used. This comes before the error check so that the process is
    // waited for either way.
    int status = pclose(pipe_);
    pipe_ = nullptr;
    if (!error_.empty()) return error_;
    if (status != 0) return file_.name() + ": ffmpeg failed to encode the video";
    if (sound_.empty() || !first_frame_) {
        std::error_code failed;
        std::filesystem::rename(picture_.path(), file_.tool_path(), failed);
        if (failed) return file_.name() + ": " + failed.message();
    } else if (std::string failed = join_sound(); !failed.empty()) {
        return failed;
    }
    return file_.finish();
}

std::string VideoEncoder::join_sound() {
    {
        OutputFile track_file(sound_file_.path());
        // The track starts at the first frame's time, so sound and picture begin together;
        // finish() calls this only with first_frame_ set.
        track_file.write(sound_.samples_from(*first_frame_));
        if (std::string failed = track_file.commit(); !failed.empty()) return failed;
    }
    // The samples are raw too, hence the format, rate and channel count before their input. The
    // picture is copied, not encoded again.
    std::string command = shell_quoted(ffmpeg_) + " -nostdin -loglevel error -y -i " +
                          shell_quoted(picture_.path()) + " -f u8 -ar " +
                          std::to_string(sound_.rate_hz()) + " -ac 1 -i " +
                          shell_quoted(sound_file_.path()) + " -c:v copy -c:a aac " +
                          format_option(file_.name()) + shell_quoted(file_.tool_path());
    if (std::system(command.c_str()) != 0)
        return file_.name() + ": ffmpeg failed to join the sound to the video";
    return "";
}

}  // namespace host
