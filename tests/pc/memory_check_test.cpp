/*
 * Tries a table of memory accesses against the machine's optional memory check. run_checked builds
 * a new machine for each case, sets up one DOS block and one image area, hands their segments to
 * the case's access and returns the run's fault text. Each case runs twice: with the check on, the
 * text must match the table exactly, and with it off it must be empty.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "pc/machine.h"
#include "pc/program.h"

namespace {

// A program that makes one access, with a block of 4 paragraphs (the first of the arena, at
// 4801h) and an image area of 40 bytes (the first of the image, at 0800h) to aim at.
struct Places {
    // Both are segments: the block covers 48010h to 4804Fh and the area 08000h to 08027h.
    uint16_t block = 0;
    uint16_t area = 0;
};

struct AccessCase {
    const char* name;
    std::function<void(const Places&)> access;
    const char* fault;  // what the checking mode reports; empty: the access is allowed
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AccessCase.
void PrintTo(const AccessCase& c, std::ostream* out) {
    *out << c.name;
}

std::string run_checked(const AccessCase& c, bool check_memory) {
    pc::MachineConfig config;
    config.check_memory = check_memory;
    pc::Machine machine(config);
    const pc::RunResult result = machine.run([&] {
        Places places;
        // These come first on a new machine, which is what fixes the addresses in the expected
        // texts.
        places.block = *pc::dos_allocate(4);
        places.area = pc::image_area("test.area", 40);
        c.access(places);
    });
    return result.fault;
}

const AccessCase kAccesses[] = {
    {"VectorTable", [](const Places&) { pc::peek16(pc::ivt_entry(0x08)); }, ""},
    {"BiosTickCount",
     [](const Places&) {
         pc::poke16({0x006C, 0x0040}, 7);
     },
     ""},
    {"FrameBuffer",
     [](const Places&) {
         pc::fill({0, 0xA000}, 1, 64000);
     },
     ""},
    {"TextScreen",
     [](const Places&) {
         // 80 x 25 cells of two bytes take 4000 bytes, so this is the last one shown.
         pc::peek8({3999, 0xB800});
     },
     ""},
    {"WholeBlock",
     [](const Places& p) {
         pc::host_ptr({0, p.block}, 64);
     },
     ""},
    {"LastByteOfArea",
     [](const Places& p) {
         pc::peek8({39, p.area});
     },
     ""},
    {"PastTheBlock",
     [](const Places& p) {
         pc::peek8({64, p.block});
     },
     "the program read 1 byte at 48050h, outside the memory it may use"},
    {"PointerPastTheBlock",
     [](const Places& p) {
         // A pointer is checked over its whole length; the fault gives its start and length, not
         // the first byte outside.
         pc::host_ptr({0, p.block}, 65);
     },
     "the program took a pointer to 65 bytes at 48010h, outside the memory it may use"},
    {"BlockHeader",
     [](const Places& p) {
         // One paragraph below the block: 48000h + 15 = 4800Fh, the byte just before it.
         pc::peek8({15, uint16_t(p.block - 1)});
     },
     "the program read 1 byte at 4800Fh, outside the memory it may use"},
    {"PastTheArea",
     [](const Places& p) {
         // The low byte at 08027h is still inside the area; the high byte at 08028h is the one
         // that faults.
         pc::peek16({39, p.area});
     },
     "the program read 1 byte at 08028h, outside the memory it may use"},
    {"FreeArena",
     [](const Places& p) {
         pc::poke8({0, uint16_t(p.block + 100)}, 1);
     },
     "the program wrote 1 byte at 48650h, outside the memory it may use"},
    {"ReleasedBlock",
     [](const Places& p) {
         pc::dos_release(p.block);
         pc::peek8({0, p.block});
     },
     "the program read 1 byte at 48010h, outside the memory it may use"},
    {"CopyIntoFreeMemory",
     [](const Places& p) {
         pc::copy({0, uint16_t(p.block + 4)}, {0, p.block}, 16);
     },
     "the program wrote 16 bytes at 48050h, outside the memory it may use"},
    {"DosArea",
     [](const Places&) {
         pc::peek8({0, 0x0050});
     },
     "the program read 1 byte at 00500h, outside the memory it may use"},
    {"Rom",
     [](const Places&) {
         pc::peek8({0, 0xF000});
     },
     "the program read 1 byte at F0000h, outside the memory it may use"},
    {"PastOneMegabyte",
     [](const Places&) {
         // FFFF0h + 32 = 100010h, so the range runs past 1 MB.
         pc::host_ptr({0, 0xFFFF}, 32);
     },
     "the program took a pointer to 32 bytes at FFFF0h, outside the memory it may use"},
    {"PaletteFromFreeMemory",
     [](const Places& p) {
         pc::bios_set_dac_block(0, 2, {0, uint16_t(p.block + 100)});
     },
     "the program had the BIOS read 1 byte at 48650h, outside the memory it may use"},
};

class MemoryCheck : public ::testing::TestWithParam<AccessCase> {};

TEST_P(MemoryCheck, EndsTheRunAtAnAccessOutsideTheMemoryTheRunMayUse) {
    EXPECT_EQ(run_checked(GetParam(), true), GetParam().fault);
}

TEST_P(MemoryCheck, IsOffUnlessAsked) {
    EXPECT_EQ(run_checked(GetParam(), false), "");
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Accesses, MemoryCheck, ::testing::ValuesIn(kAccesses),
                         [](const auto& access) { return std::string(access.param.name); });

}  // namespace
