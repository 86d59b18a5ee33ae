// libFuzzer target for LoadLevel: the input is an area's object file and header file, loaded
// from an in-memory ROM; a loaded level must re-encode to its own bytes.
//
// Input: two bytes (little-endian) give the object file's length, clamped to what follows;
// those bytes are the object file and the rest is the header file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "core/level/ItemCaptions.h"
#include "core/level/Level.h"
#include "core/rom/Codecs.h"

namespace {

using namespace tessary;
using fuzz::Check;

// A small definitions file, parsed once per process.
const Definitions& FuzzDefinitions() {
    static const Definitions defs = Definitions::Parse(
        "[0]\nsectcolour=2\n0=Ground\n0colour=10\n1=Brick\n1colour=15\n[1]\n5=Pipe\n5colour=99\n"
        "[sprites]\n0=Goomba\n94=Koopa\n",
        "/nonexistent-tessary-fuzz/objdef.ini");
    return defs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t rest = size - 2;
    const std::size_t objectSize = std::min<std::size_t>(data[0] | (data[1] << 8), rest);
    const std::uint8_t* objects = data + 2;
    const std::uint8_t* header = objects + objectSize;
    const std::size_t headerSize = rest - objectSize;

    const Rom rom = fuzz::RomOfFiles({{"A01_1_bgdat.bin", fuzz::FileOf(objects, objectSize)},
                                      {"A01_1.bin", fuzz::FileOf(header, headerSize)}});
    const std::int32_t objectIndex = 1;

    const Definitions& defs = FuzzDefinitions();
    // A refused level must leave the open one as it was.
    Level open;
    open.LevelName = "the level open before";
    open.HeaderBytes = AreaHeader({1, 2, 3});
    Level level = open;
    try {
        LoadLevel(level, rom, defs, objectIndex, "World 1-1 area 1");
    } catch (const LevelLoadError&) {
        Check(level == open);
        return 0;
    }

    Check(level.LevelObjects.size() * ObjectRecordSize <= objectSize);
    Check(level.HeaderBytes.Bytes() == std::vector<std::uint8_t>(header, header + headerSize));
    for (std::size_t n = 0; n < level.LevelObjects.size(); ++n) {
        const LevelObject& object = level.LevelObjects[n];
        const std::uint8_t* record = objects + n * ObjectRecordSize;
        Check(object.Tile1 == record[0] && object.Tile2 == record[1]);
        Check(Int16Pattern(object.X) == (record[2] | (record[3] << 8)));
        Check(Int16Pattern(object.Height) == (record[8] | (record[9] << 8)));
    }

    (void)GetItemCaptions(level, defs, ItemKind::Object);
    (void)GetItemCaptions(level, defs, ItemKind::Sprite);

    // Storing an untouched sprite writes back the very bytes it was read from.
    const AreaHeader loaded = level.HeaderBytes;
    for (std::size_t s = 0; s < level.LevelSprites.size(); ++s) StoreSprite(level, s);
    Check(level.HeaderBytes == loaded);
    // The block table's answers never read outside the header.
    (void)level.HeaderBytes.TableFault();
    (void)level.HeaderBytes.SpriteResizeFault(level.LevelSprites.size());
    for (const HeaderFieldDef& def : HeaderFieldDefs) (void)ReadHeaderField(level.HeaderBytes, def.Field);
    return 0;
}
