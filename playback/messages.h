// The outcomes of playing a song that every front end reports, made once here: dsmplay adds
// its name to a failure, the web player page shows it as it stands. None has a line end.
#pragma once
#include <string>
#include <string_view>

namespace playback {

// After a module that passed its checks could not be placed in the virtual PC's memory.
inline constexpr std::string_view kNoRoomMessage = "too large for the virtual PC's memory";
inline constexpr std::string_view kRefusedMessage = "the player refused the module";
inline constexpr std::string_view kNoCardMessage = "no sound card answered on the virtual PC";

// "song.dsm: played 12.3 s": how much of the song was heard.
std::string played_message(const std::string& file_name, double seconds);

}  // namespace playback
