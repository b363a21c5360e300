// Live playback: the module plays on a virtual PC through its sound card, exactly as the intro
// plays its song, paced by the host's audio device. The foreground program on the PC carries
// out the listener's keys through the player's control operations between timer interrupts;
// the host side reads the keys, paces the machine and draws the status line at each frame.
#include "tools/dsmplay/live.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <iostream>
#include <thread>

#include "host/interruption.h"
#include "host/portable/pacer.h"
#include "pc/machine.h"
#include "pc/program.h"
#include "player/control.h"
#include "player/lifecycle.h"
#include "player/module_block.h"
#include "player/sequencer.h"
#include "tools/dsmplay/live_audio.h"
#include "tools/dsmplay/live_keys.h"
#include "tools/dsmplay/live_status.h"
#include "tools/dsmplay/song_end.h"

namespace {

constexpr double kAudioAheadSeconds = 0.030;
constexpr uint64_t kFramesPerStatus = 7;  // about ten redraws a second
constexpr int kSpinsPerLook = 1000;       // the foreground takes the keys every 0.2 ms
constexpr uint8_t kTempoStep = 5;
constexpr uint8_t kVolumeStep = 16;
constexpr uint16_t kKeepSpeed = 0xFF;  // a speed of 32 or more leaves the speed alone
constexpr uint8_t kFullVolume = 0xFF;
constexpr uint8_t kFastestTempo = 0xFF;
constexpr uint8_t kSlowestTempo = 32;
constexpr uint8_t kJumpPending = 0x40;
constexpr uint64_t kSilentRing = 1024;
constexpr size_t kAssumedWidth = 80;  // the card plays the cleared ring before the song

double host_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

size_t terminal_width() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) {
        return kAssumedWidth;
    }
    return size.ws_col;
}

bool sounding(const Channel& channel) {
    return channel.sample_end != 0 &&
           (channel.loop_end != 0 || channel.position < channel.sample_end);
}

LiveStatus current_status(double seconds) {
    LiveStatus status;
    const uint32_t position = player_get_position();
    status.row = uint8_t(position & 0x3F);
    status.pattern = uint8_t(position >> 8);
    status.order = uint8_t(position >> 16);
    status.song_length = uint8_t(position >> 24);
    const uint16_t tempo = player_get_tempo();
    status.speed = uint8_t(tempo);
    status.tempo = uint8_t(tempo >> 8);
    status.volume = uint8_t(player_get_volume());
    status.seconds = seconds;
    for (uint16_t c = 0; c < seq.channel_count; ++c) {
        const Channel& channel = seq.channels[c];
        status.levels.push_back(sounding(channel) ? channel.output_volume : 0);
    }
    return status;
}

// The order entry playing now, or the one the next row tick goes to when a jump is pending, so
// that seeks made within one row add up.
uint8_t target_order() {
    return seq.row & kJumpPending ? uint8_t(seq.order + 1) : seq.order;
}

// The nearest earlier order entry that plays, or the first entry.
uint8_t previous_order(uint8_t order) {
    for (int entry = int(order) - 1; entry >= 0; --entry) {
        if (!(seq.order_list[size_t(entry)] & 0x80)) {
            return uint8_t(entry);
        }
    }
    return 0;
}

void carry_out(LiveKey key, bool& quit) {
    const uint16_t tempo = player_get_tempo() >> 8;
    const uint16_t volume = player_get_volume();
    switch (key) {
        case LiveKey::NextOrder:
            player_set_position(uint16_t(target_order() + 1), 0);
            break;
        case LiveKey::PreviousOrder:
            player_set_position(previous_order(target_order()), 0);
            break;
        case LiveKey::TempoUp:
            player_set_tempo(kKeepSpeed,
                             uint16_t(std::min(tempo + kTempoStep, int(kFastestTempo))));
            break;
        case LiveKey::TempoDown:
            player_set_tempo(kKeepSpeed,
                             uint16_t(std::max(tempo - kTempoStep, int(kSlowestTempo))));
            break;
        case LiveKey::VolumeUp:
            player_set_volume(uint16_t(std::min((volume & 0xFF) + kVolumeStep, int(kFullVolume))),
                              volume >> 8);
            break;
        case LiveKey::VolumeDown:
            player_set_volume(uint16_t(std::max((volume & 0xFF) - kVolumeStep, 0)), volume >> 8);
            break;
        case LiveKey::Quit:
            quit = true;
            break;
    }
}

// The song's output samples for `passes` passes, found by a run of the sequencer alone; the
// player's start sets the song up afresh afterwards.
std::optional<uint64_t> samples_of_passes(uint16_t block, uint16_t mixing_rate_hz, int passes) {
    if (!seq_check_module(block)) {
        return std::nullopt;
    }
    seq_setup_song(mixing_rate_hz);
    return find_song_end(passes).samples;
}

enum class Outcome { Played, NoMemory, NoCard, Refused };

}  // namespace

int dsmplay_live(const LiveOptions& options) {
    const bool terminal = isatty(STDOUT_FILENO) && !options.quiet;
    pc::Machine machine;
    LiveAudio audio(options.verbose);
    if (!audio.error().empty()) {
        std::cerr << "dsmplay: " << audio.error() << "; playing silently\n";
    }
    host::Pacer pacer(kAudioAheadSeconds);
    LiveKeyboard keyboard;
    std::deque<LiveKey> keys;
    pc::Time started_at = 0;
    bool playing = false;

    uint64_t heard_bytes = 0;  // what the card played since the start, the silent ring first
    std::optional<uint64_t> song_samples;  // with --repeat: how long the passes last
    machine.on_audio([&](const pc::AudioChunk& chunk) {
        audio.play(chunk, machine.report().speaker_on);
        if (playing && chunk.first >= started_at) {
            heard_bytes += chunk.bytes.size();
        }
    });
    machine.on_frame([&](const pc::Frame& frame) {
        const double wait =
            pacer.wait_seconds(machine.now(), host_seconds(), audio.queued_seconds());
        if (wait > 0) {
            std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
        for (LiveKey key : keyboard.poll()) {
            keys.push_back(key);
        }
        if (host::interruption() != 0) {
            keys.push_back(LiveKey::Quit);
        }
        if (terminal && playing && frame.number % kFramesPerStatus == 0) {
            std::cout << '\r'
                      << live_status_line(
                             current_status(pc::to_seconds(machine.now() - started_at)),
                             terminal_width() - 1)
                      << "\x1b[K" << std::flush;
        }
    });

    if (terminal) {
        std::cout << options.file_name << " (" << live_key_help << ")\n";
    }
    Outcome outcome = Outcome::Played;
    machine.run([&] {
        const std::optional<uint16_t> block = load_module_block(options.module);
        if (!block) {
            outcome = Outcome::NoMemory;
            return;
        }
        if (options.repeat) {
            song_samples = samples_of_passes(*block, options.mixing_rate_hz, *options.repeat);
        }
        if (player_init() != 0) {
            outcome = Outcome::NoCard;
        }
        started_at = machine.now();  // the card's test sounds lie before, the song after
        playing = true;
        if (outcome == Outcome::Played && player_start(*block, options.mixing_rate_hz) != 0) {
            outcome = Outcome::Refused;
        }
        if (outcome != Outcome::Played) {
            pc::dos_release(*block);
            return;
        }
        bool quit = false;
        while (!quit && !(song_samples && heard_bytes >= kSilentRing + *song_samples)) {
            for (int spin = 0; spin < kSpinsPerLook; ++spin) {
                pc::spin();
            }
            for (; !keys.empty(); keys.pop_front()) {
                carry_out(keys.front(), quit);
            }
        }
        playing = false;
        player_stop();
        pc::dos_release(*block);
    });

    const double seconds = pc::to_seconds(machine.now() - started_at);
    if (terminal) {
        std::cout << '\n';
    }
    switch (outcome) {
        case Outcome::NoMemory:
            std::cerr << "dsmplay: " << options.file_name
                      << ": too large for the virtual PC's memory\n";
            return 1;
        case Outcome::NoCard:
            std::cerr << "dsmplay: no sound card answered on the virtual PC\n";
            return 1;
        case Outcome::Refused:
            std::cerr << "dsmplay: " << options.file_name << ": the player refused the module\n";
            return 1;
        case Outcome::Played:
            break;
    }
    std::printf("%s: played %.1f s\n", options.file_name.c_str(), seconds);
    return host::exit_status_after(0);
}
