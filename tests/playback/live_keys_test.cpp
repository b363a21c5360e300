// The keys of live playback, as a terminal sends them.
#include <gtest/gtest.h>

#include "playback/live_keys.h"

namespace playback {
namespace {

struct KeysCase {
    std::string bytes;
    std::vector<LiveKey> keys;
};

class LiveKeys : public testing::TestWithParam<KeysCase> {};

TEST_P(LiveKeys, AreReadInOrder) {
    EXPECT_EQ(live_keys_from_bytes(GetParam().bytes), GetParam().keys);
}

using K = LiveKey;

INSTANTIATE_TEST_SUITE_P(
    Table, LiveKeys,
    testing::Values(KeysCase{"n", {K::NextOrder}}, KeysCase{"p", {K::PreviousOrder}},
                    KeysCase{"\x1b[C\x1b[D", {K::NextOrder, K::PreviousOrder}},
                    KeysCase{"\x1b[A\x1b[B\x1b[B", {K::VolumeUp, K::VolumeDown, K::VolumeDown}},
                    KeysCase{"++-", {K::TempoUp, K::TempoUp, K::TempoDown}},
                    KeysCase{"x\x1b[Zq", {K::Quit}}, KeysCase{"\x1b", {K::Quit}},
                    KeysCase{"", {}}));

}  // namespace
}  // namespace playback
