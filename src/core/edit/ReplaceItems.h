// Changing the items a query found, all in one step: a new object type, a new sprite type, or
// settings nybbles and named settings fields set to values. The Replace dialog and
// `tessary-cli replace` both build an ItemReplacement and make one edit of it per area.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/defs/Definitions.h"
#include "core/edit/FindItems.h"
#include "core/edit/LevelEdit.h"
#include "core/level/Level.h"
#include "core/rom/SafeSave.h"

namespace tessary {

// What to change in every match. Object changes apply to objects, the others to sprites; what is
// not given stays.
struct ItemReplacement {
    std::optional<std::uint8_t> Tile1, Tile2;  // objects: the new type (either or both)
    std::optional<std::uint16_t> SpriteType;   // sprites: the new type, as its 16-bit pattern
    std::vector<NybbleValue> Nybbles;          // sprites: nybbles of the settings set to values
    // Sprites: named fields set, looked up in the type each sprite has after SpriteType.
    std::vector<FieldValue> Fields;
    bool operator==(const ItemReplacement&) const = default;
    bool IsEmpty() const { return !Tile1 && !Tile2 && !SpriteType && Nybbles.empty() && Fields.empty(); }
};

// The values of `--set` as the command line gives them, one change each:
//   object=T1[,T2]   the objects' new tile 1 (and tile 2), 0..255 each
//   sprite=TYPE      the sprites' new type, 0..65535
//   nybble:N=V       settings nybble N (1..12) set to V (0..15)
//   field:NAME=VALUE the settings field NAME set to VALUE (see FieldValue)
// Throws ItemQueryError (naming the value and the fault) for a bad or repeated change, object and
// sprite changes mixed, or none at all.
ItemReplacement ParseItemReplacement(std::span<const std::string> setValues);

// One edit (EditKind::Replace) that changes every match as `replacement` says; the header bytes
// of changed sprites follow as a sprite edit's do. Throws EditError, naming the item, for a
// change that does not fit one of them (a change for another kind of item, a field the sprite's
// type lacks, a value outside the field's range); nothing is changed then. Matches that the
// replacement leaves as they are make no change; an edit of none IsNoOp.
LevelEdit MakeReplaceEdit(const Level& level, const Definitions& defs, std::span<const ItemMatch> matches,
                          const ItemReplacement& replacement);

// One area's part of a replacement over a ROM.
struct AreaReplacement {
    std::int32_t ObjectFileIndex = 0;
    std::string ObjectFileName, AreaName;
    std::vector<ItemMatch> Matches;        // what was found and is changed
    std::vector<std::string> ChangeLines;  // "Sprite 3: type 23 -> 24", one per changed item
};
struct RomItemsReplaced {
    std::vector<AreaReplacement> Areas;   // the areas with matches, in area order
    std::vector<std::string> Unreadable;  // areas passed over, as FindItemsInRom gives them
    SaveOutcome Outcome = SaveOutcome::NothingToSave;
};

enum class ReplaceMode : std::uint8_t {
    DryRun,  // find and check every change, write nothing
    Save,    // and save every changed area in one save of the ROM (one backup)
};

// Finds `query` in each of `objectFileIndexes`' areas (every level area when empty), makes each
// area's MakeReplaceEdit, and with ReplaceMode::Save writes every changed area's two files with
// one ReplaceRomFiles (all or nothing). Throws EditError (naming the area and the item) before
// anything is written when any change does not fit, and what ReplaceRomFiles throws.
RomItemsReplaced ReplaceItemsInRom(Rom& rom, const Definitions& defs, const ItemQuery& query,
                                   const ItemReplacement& replacement,
                                   std::span<const std::int32_t> objectFileIndexes, ReplaceMode mode,
                                   const SaveOptions& options = {});

}  // namespace tessary
