// ROMs for the tests that read them from disk, built by the ROM builder: the area A01_1 made from
// readable records, and the sample's two block sets at the root, as the editor loads them.
#pragma once

#include <filesystem>
#include <utility>
#include <vector>

#include "core/gfx/Graphics.h"
#include "rombuilder/RomBuilder.h"
#include "samplegen/SampleGraphics.h"
#include "support/LevelFiles.h"

namespace tessary::testing {

inline constexpr const char* AreaObjectFileName = "A01_1_bgdat.bin";
inline constexpr const char* AreaHeaderFileName = "A01_1.bin";
inline constexpr const char* AreaLevelName = "World 1-1 area 1";

// Adds the area's object file, then its header file, to `course`; returns `course`. A header with
// the game's block table (`isTabled`) lets sprites be added and removed.
inline tools::RomFolder& AddArea(tools::RomFolder& course, const std::vector<ObjectRecord>& objects,
                                 const std::vector<SpriteRecord>& sprites, bool isTabled = false) {
    return course.AddFile(AreaObjectFileName, ObjectFile(objects))
        .AddFile(AreaHeaderFileName, isTabled ? TabledHeaderFile(sprites) : HeaderFile(sprites));
}

// Adds the palette, tiles, block map and object definitions of both block sets to `root`.
inline void AddGraphicsFiles(tools::RomFolder& root, const tools::SampleGraphicsFiles& graphics) {
    for (const auto& [names, set] :
         {std::pair{JyotyuFileNames, &graphics.Jyotyu}, std::pair{LevelFileNames, &graphics.Level}}) {
        root.AddFile(names.Palette, set->Palette);
        root.AddFile(names.Tiles, set->Tiles);
        root.AddFile(names.BlockMap, set->BlockMap);
        root.AddFile(names.ObjectDefinitions, set->ObjectDefinitions);
    }
}

// Builds the ROM of `root`, writes its image to `path` and returns it.
inline tools::BuiltRom WriteRomImage(const std::filesystem::path& path, const tools::RomFolder& root) {
    tools::BuiltRom built = tools::BuildRom(root);
    tools::WriteFileBytes(path, built.Image);
    return built;
}

}  // namespace tessary::testing
