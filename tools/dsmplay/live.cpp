// Stand-in until live playback through the card is built.
#include "tools/dsmplay/live.h"

#include <iostream>

int dsmplay_live(const LiveOptions&) {
    std::cerr << "dsmplay: live playback is not built yet\n";
    return 1;
}
