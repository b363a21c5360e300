// Telling the formats apart by content and converting a MOD.
#include "import/import.h"

#include <algorithm>

#include "player/module_format.h"

namespace import {
namespace {

bool has_dsm_signature(std::span<const uint8_t> bytes) {
    // The size test must come first, as it keeps the comparison from reading past a short or empty
    // input.
    return bytes.size() >= kDsmSignature.size() &&
           std::equal(kDsmSignature.begin(), kDsmSignature.end(), bytes.begin());
}

}  // namespace

bool looks_like_song(std::span<const uint8_t> head, uint64_t size_bytes) {
    return has_dsm_signature(head) || looks_like_mod(head, size_bytes);
}

base::Result<ImportedSong> import_song(std::span<const uint8_t> bytes) {
    // Tested before the MOD reader, so bytes with the DSM signature are never tried as a MOD.
    if (has_dsm_signature(bytes)) {
        return ImportedSong{.dsm = {bytes.begin(), bytes.end()}, .from_mod = std::nullopt};
    }
    auto read = read_mod(bytes);
    if (!read) {
        return read.error();
    }
    ModSong& mod = *read;
    // The conversion only reads `mod`, which is therefore still whole when it moves into the
    // result below.
    ModConversion conversion = convert_mod(mod);
    auto dsm = write_dsm(conversion.dsm);
    if (!dsm) {
        // The limit named here is the highest paragraph offset in bytes: 65,535 * 16.
        return base::Error{
            "a MOD whose samples and patterns would not fit in a DSM module (its paragraph "
            "offsets reach 1,048,560 bytes)"};
    }
    return ImportedSong{.dsm = std::move(*dsm),
                        .from_mod = ImportedSong::FromMod{
                            std::move(mod), std::move(conversion.report),
                            std::move(conversion.origin), std::move(conversion.panning)}};
}

}  // namespace import
