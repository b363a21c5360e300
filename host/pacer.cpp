#include "host/pacer.h"

namespace host {
namespace {

// A host that fell this far behind (a suspended laptop, a debugger) starts afresh instead of
// running the machine flat out to catch up.
constexpr double kGiveUpLagSeconds = 0.25;

}  // namespace

double Pacer::wait_seconds(pc::Time virtual_now, double host_now,
                           std::optional<double> queued_audio_seconds) {
    double wait = 0;
    if (queued_audio_seconds && *queued_audio_seconds > 0) {
        wait = *queued_audio_seconds > audio_target_seconds_
                   ? *queued_audio_seconds - audio_target_seconds_
                   : 0;
    } else if (anchored_) {
        wait = pc::to_seconds(virtual_now - anchor_virtual_) - (host_now - anchor_host_);
        if (wait < -kGiveUpLagSeconds)
            wait = 0;
        else if (wait < 0)
            return 0;  // behind: run on without moving the anchor, to catch up
    }
    anchored_ = true;
    anchor_host_ = host_now + wait;
    anchor_virtual_ = virtual_now;
    return wait;
}

}  // namespace host
