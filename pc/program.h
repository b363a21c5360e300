// The program interface: everything a DOS program running on the virtual PC may do.
//
// The system code (intro/, gfx/, player/) sees the machine only through these calls. They act
// on the machine that is running the program on the calling thread (Machine::run binds it), so
// the system code needs no machine pointer, just as real-mode code needs none.
//
//     pc::outb(0x43, 0x36);                        // a port write: costs one port cycle
//     uint8_t status = pc::inb(0x3DA);             // a port read
//     pc::FarPtr vec = pc::dos_get_vector(0x08);   // DOS int 21h, function 35h
//
// Every bus access (port, video memory, BIOS or DOS call, CPU spin) first advances the virtual
// clock by its cost, lets the devices catch up, and delivers a pending interrupt if the
// interrupt flag is set; an interrupt handler therefore runs "between instructions", nested in
// whatever call the program was making. Plain conventional memory is not a bus access: reading
// and writing it is free and never delivers an interrupt.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace pc {

// A real-mode address. The physical address is segment * 16 + offset, 20 bits.
struct FarPtr {
    uint16_t offset = 0;
    uint16_t segment = 0;

    constexpr uint32_t linear() const { return ((uint32_t(segment) << 4) + offset) & 0xFFFFFu; }
    constexpr FarPtr operator+(uint16_t bytes) const { return {uint16_t(offset + bytes), segment}; }
    friend constexpr bool operator==(FarPtr, FarPtr) = default;
};

// ---- Processor -------------------------------------------------------------------------

uint8_t inb(uint16_t port);
void outb(uint16_t port, uint8_t value);

void cli();  // clear the interrupt flag
void sti();  // set it; a pending interrupt is delivered at once
bool interrupts_enabled();
uint16_t save_flags();               // PUSHF: the flags word (bit 9 is the interrupt flag)
void restore_flags(uint16_t flags);  // POPF: a pending interrupt is delivered if IF becomes set

// One pass of a poll loop over a memory variable (`while (irq_count == 0)`): costs a little
// time, so devices advance and interrupts arrive while the program waits.
void spin();

// An interrupt handler is an ordinary function. Registering it gives it a far code address
// that can be stored in the interrupt vector table; the same function always gets the same
// address. On delivery the machine clears the interrupt flag, calls the handler and restores
// the flags when it returns (IRET).
using Handler = void (*)();
FarPtr register_handler(Handler handler);

// ---- Memory ----------------------------------------------------------------------------
// Conventional memory is free to access; video memory (A000:0000-AFFF:FFFF and
// B800:0000-BFFF:FFFF) costs one video cycle per byte.

uint8_t peek8(FarPtr at);
void poke8(FarPtr at, uint8_t value);
uint16_t peek16(FarPtr at);  // little-endian
void poke16(FarPtr at, uint16_t value);
void copy(FarPtr dst, FarPtr src, uint32_t bytes);  // byte by byte, ascending (a far copy)
void fill(FarPtr dst, uint8_t value, uint32_t bytes);

// A host pointer to the `bytes` bytes of conventional memory from `at` on, in physical order,
// for the hot loops of the player (mixer and refill), which touch only ordinary RAM. Never for
// video memory, whose accesses must be counted. The pointer stays valid for the whole run; the
// stretch may run past the segment's 64 KiB, up to 64 KiB past 1 MiB. In the machine's checking
// mode it must lie in memory the run may use.
uint8_t* host_ptr(FarPtr at, uint32_t bytes);

// The program's own data lives in its load image, below the memory that DOS hands out.
// A named area is placed in the image the first time it is asked for (filled with `initial`,
// the rest zero), and the same name always gives the same paragraph-aligned segment.
uint16_t image_area(std::string_view name, uint32_t bytes, std::span<const uint8_t> initial = {});

// ---- BIOS video services (int 10h) ------------------------------------------------------

void bios_set_mode(uint8_t mode);                // AH=00h: 13h or 03h
void bios_default_palette_loading(bool enable);  // AH=12h BL=31h, AL=0 enable, 1 disable
void bios_set_dac(uint8_t entry, uint8_t r, uint8_t g, uint8_t b);        // AX=1010h, 6-bit values
void bios_set_dac_block(uint16_t first, uint16_t count, FarPtr triples);  // AX=1012h

// ---- DOS services (int 21h) and the runtime -----------------------------------------------

void dos_write(std::string_view text);                      // standard output, unbuffered
bool dos_key_waiting();                                     // AH=0Bh
uint8_t dos_read_key();                                     // AH=07h: waits, no echo
std::optional<uint16_t> dos_allocate(uint16_t paragraphs);  // AH=48h: the block's segment
bool dos_release(uint16_t segment);                         // AH=49h
FarPtr dos_get_vector(uint8_t interrupt);                   // AH=35h
void dos_set_vector(uint8_t interrupt, FarPtr handler);     // AH=25h
// The paragraphs of the block that DOS handed out at `segment`, as the memory control block in
// the paragraph before it records them; 0 when no allocated block starts there. A program reads
// this from memory, so it costs no time.
uint16_t dos_block_paragraphs(uint16_t segment);
uint32_t dos_calendar_seconds();  // the time of day as seconds since 1970

// The interrupt vector table, read and written directly at 0000:4n.
inline constexpr FarPtr ivt_entry(uint8_t interrupt) {
    return {uint16_t(interrupt * 4u), 0};
}

}  // namespace pc
