// Keeps the machine's virtual clock in step with the real world. The host's clock sets the
// pace, so frames and sound come out evenly; while sound flows, the audio device steers it:
// when the device holds more than the latency target the machine is held back a little, when
// it holds less it is let on, so picture and sound cannot drift apart and the device never
// runs dry for long. Without sound (no card, speaker silent, no device) the host's clock alone
// paces, continuing the same timeline.
//
//     double wait = pacer.wait_seconds(machine.now(), host_seconds(), queued_audio_seconds);
//     sleep(wait);
#pragma once
#include <optional>

#include "pc/time.h"

namespace host {

// Sound every front end keeps handed to the device ahead of the speaker. With the device's own
// buffer (SDL's, or the page's audio worklet's quantum) and the machine's step from one retrace
// to the next, the card's bytes reach the speaker within about 60 ms.
inline constexpr double kAudioTargetSeconds = 0.030;

class Pacer {
  public:
    explicit Pacer(double audio_target_seconds = kAudioTargetSeconds)
        : audio_target_seconds_(audio_target_seconds) {}

    // `queued_audio_seconds`: sound handed to the device and not yet played, or nothing when
    // there is no device. Returns how long the host should wait before the machine goes on.
    double wait_seconds(pc::Time virtual_now, double host_now,
                        std::optional<double> queued_audio_seconds);

  private:
    double audio_target_seconds_;
    bool anchored_ = false;
    double anchor_host_ = 0;       // host time at which...
    pc::Time anchor_virtual_ = 0;  // ...the machine should be at this virtual time
};

}  // namespace host
