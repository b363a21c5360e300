#include "host/video_encoder.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "host/frame_renderer.h"
#include "host/image_scaling.h"

namespace host {
namespace {

// The VGA's frame rate as an exact fraction: the dot clock over 800 dots times 449 lines.
constexpr const char* kFrameRate = "25175000/359200";

std::string shell_quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

std::string find_on_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

VideoEncoder::VideoEncoder(const std::string& path) : file_(path) {
    std::string ffmpeg = find_on_path("ffmpeg");
    if (ffmpeg.empty()) {
        error_ = path +
                 ": a video needs ffmpeg, which is not on PATH (on Debian: apt-get "
                 "install ffmpeg)";
        return;
    }
    std::string command =
        shell_quoted(ffmpeg) + " -nostdin -loglevel error -y -f rawvideo -pix_fmt rgb24 -s " +
        std::to_string(kTextWidth) + "x" + std::to_string(kTextHeight) + " -framerate " +
        kFrameRate + " -i - -aspect 4:3 -pix_fmt yuv420p " + shell_quoted(file_.temp_path());
    pipe_ = popen(command.c_str(), "w");
    if (pipe_ == nullptr) error_ = path + ": cannot start ffmpeg";
}

VideoEncoder::~VideoEncoder() {
    if (pipe_ != nullptr) pclose(pipe_);
}

void VideoEncoder::frame(const pc::Frame& frame) {
    if (pipe_ == nullptr || !error_.empty()) return;
    RgbImage image = render_frame(frame);
    if (image.width != kTextWidth) image = scale_nearest(image, kTextWidth, kTextHeight);
    if (std::fwrite(image.rgb.data(), 1, image.rgb.size(), pipe_) != image.rgb.size())
        error_ = file_.path() + ": ffmpeg stopped taking frames";
}

std::string VideoEncoder::finish() {
    if (pipe_ == nullptr) return error_;
    int status = pclose(pipe_);
    pipe_ = nullptr;
    if (!error_.empty()) return error_;
    if (status != 0) return file_.path() + ": ffmpeg failed to encode the video";
    return file_.commit();
}

}  // namespace host
