// libFuzzer target for the definitions file objdef.ini: any text parses; every lookup answers a
// part of that text (or nothing), every object colour is a palette entry, and the entries of the
// pickers name types that the same text holds; sprite fields stay within the settings bytes.
//
// Input: the file's text.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "core/defs/Definitions.h"
#include "core/rom/Codecs.h"

namespace {

using namespace tessary;
using fuzz::Check;

// `part` lies inside `whole`.
bool IsPartOf(std::string_view part, std::string_view whole) {
    return part.empty() ||
           (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // A folder that does not exist: the picture lookups find no file and touch nothing.
    const Definitions defs = Definitions::Parse(text, "/nonexistent-tessary-fuzz/objdef.ini");
    Check(defs.IsRead() && defs.Text() == text);
    const std::string_view kept = defs.Text();

    for (const DefinitionMode mode : {DefinitionMode::Objects, DefinitionMode::Sprites}) {
        Check(defs.Entries(mode).has_value());
        for (const DefinitionEntry& entry : *defs.Entries(mode)) {
            Check(text.find(entry.Text) != std::string_view::npos);
            if (mode == DefinitionMode::Objects) {
                for (const auto& value : {defs.ObjectName(entry.Number, entry.Tile2),
                                          defs.ObjectDescription(entry.Number, entry.Tile2)})
                    Check(!value || IsPartOf(*value, kept));
                Check(!defs.ObjectPicture(entry.Number, entry.Tile2));
            } else {
                for (const auto& value :
                     {defs.SpriteName(entry.Number), defs.SpriteDescription(entry.Number)})
                    Check(!value || IsPartOf(*value, kept));
                Check(!defs.SpritePicture(entry.Number));
            }
        }
    }
    const Colour background = Rgb(1, 2, 3);
    for (int tile2 = 0; tile2 < 4; ++tile2) {
        for (int tile1 = 0; tile1 < 8; ++tile1) {
            const Colour colour = defs.ObjectColour(static_cast<std::uint8_t>(tile1),
                                                    static_cast<std::uint8_t>(tile2), background);
            bool isPaletteEntry = colour == background;
            for (const Colour entry : Palette16) isPaletteEntry = isPaletteEntry || colour == entry;
            Check(isPaletteEntry);
        }
    }
    // Keys that the text's own lines spell, and ones holding "=" or a line end.
    for (const std::string_view key : {"0", "sectcolour", "a=b", "5\n6", ""}) {
        for (const std::string_view section : {"0", "sprites", "", "a[b]"}) {
            const auto value = defs.Value(section, key);
            Check(!value || IsPartOf(*value, kept));
        }
    }
    // Sprite fields lie within the twelve nybbles, and writing one changes only its bits.
    for (std::int32_t type = 0; type < 8; ++type) {
        for (const SpriteField& field : defs.SpriteFields(type)) {
            Check(field.FirstNybble >= 1 && field.FirstNybble <= field.LastNybble &&
                  field.LastNybble <= SpriteNybbleCount && field.Mask != 0);
            const SpriteSettings start{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
            const SpriteSettings written = WriteSpriteField(start, field, ~std::uint64_t{0});
            std::uint64_t changed = 0;
            for (std::size_t i = 0; i < start.size(); ++i) {
                changed = (changed << 8) | static_cast<std::uint8_t>(start[i] ^ written[i]);
            }
            Check((changed & ~SpriteFieldBits(field)) == 0);
            Check(WriteSpriteField(written, field, ReadSpriteField(start, field)) == start);
        }
    }
    // A copy answers as the original.
    const Definitions copy = defs;
    Check(copy.Entries(DefinitionMode::Objects) == defs.Entries(DefinitionMode::Objects));
    Check(copy.Value("0", "0") == defs.Value("0", "0"));
    return 0;
}
