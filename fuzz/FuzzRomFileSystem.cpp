// libFuzzer target for the ROM file system reader: any input either parses or raises RomError;
// any other exception, crash, sanitizer report or hang is a bug.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/rom/NitroRom.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tessary::Rom rom;
    try {
        tessary::ParseRomFileSystem(rom, std::span<const std::uint8_t>(data, size));
    } catch (const tessary::RomError&) {
        // Malformed tables are expected here.
    }
    return 0;
}
