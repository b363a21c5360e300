#include "host/portable/pacer.h"

namespace host {
namespace {

// The share of the audio queue's error corrected at each call (about 70 a second): enough to
// follow the device's clock within a fraction of a second, little enough to smooth over the
// steps in which a device takes its buffers.
constexpr double kAudioSteering = 0.1;
// A host that fell this far behind (a suspended laptop, a debugger) starts afresh instead of
// running the machine flat out to catch up.
constexpr double kGiveUpLagSeconds = 0.25;

}  // namespace

double Pacer::wait_seconds(pc::Time virtual_now, double host_now,
                           std::optional<double> queued_audio_seconds) {
    if (!anchored_) {
        anchored_ = true;
        anchor_host_ = host_now;
        anchor_virtual_ = virtual_now;
        return 0;
    }
    if (queued_audio_seconds && *queued_audio_seconds > 0) {
        anchor_host_ += (*queued_audio_seconds - audio_target_seconds_) * kAudioSteering;
    }
    double wait = anchor_host_ + pc::to_seconds(virtual_now - anchor_virtual_) - host_now;
    if (wait < -kGiveUpLagSeconds) {
        anchor_host_ = host_now;
        anchor_virtual_ = virtual_now;
        return 0;
    }
    return wait > 0 ? wait : 0;  // behind: run on, and make the lost time up
}

}  // namespace host
