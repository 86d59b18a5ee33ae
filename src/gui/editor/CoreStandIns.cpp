// Temporary: a weak definition of the replacing function still being written in the
// core, so that the editor links and its tests run before they land. Removed once they have.
#include <optional>

#include "gui/editor/FindQueries.h"

namespace tessary {

// Builds one edit that gives the matched objects and sprites their replacement types. For each
// match it makes an edit against a working copy, applies it there and merges it into the whole, so
// a later edit starts from the result of the earlier ones. The caller's level is not changed, and
// a match whose kind has no replacement value throws.
[[gnu::weak]] LevelEdit MakeReplaceEdit(const Level& level, const Definitions& defs,
                                        std::span<const ItemMatch> matches,
                                        const ItemReplacement& replacement) {
    Level working = level;
    std::optional<LevelEdit> whole;
    for (const ItemMatch& match : matches) {
        // A number of 0 wraps to a huge index, which at() rejects with an exception.
        const auto index = static_cast<std::size_t>(match.Number - 1);
        LevelEdit edit;
        if (match.Kind == ItemKind::Object) {
            if (!replacement.Tile1 && !replacement.Tile2)
                throw EditError("Object " + std::to_string(match.Number) + ": no object change");
            const LevelObject& o = working.LevelObjects.at(index);
            // A tile number that is not given keeps the object's own, as do position and size.
            edit = MakeObjectEdit(working, defs, match.Number,
                                  {static_cast<double>(replacement.Tile1.value_or(o.Tile1)),
                                   static_cast<double>(replacement.Tile2.value_or(o.Tile2)), double(o.X),
                                   double(o.Y), double(o.Width), double(o.Height)});
        } else {
            if (!replacement.SpriteType)
                throw EditError("Sprite " + std::to_string(match.Number) + ": no sprite change");
            const LevelSprite& s = working.LevelSprites.at(index);
            edit = MakeSpriteEdit(working, match.Number,
                                  {double(*replacement.SpriteType), double(s.X), double(s.Y), s.OtherBytes});
        }
        // Skipped edits leave the whole unset, so matches that all change nothing return a default
        // LevelEdit.
        if (edit.IsNoOp()) continue;
        ApplyEdit(working, edit);
        if (whole)
            MergeEdit(*whole, edit);
        else
            whole = edit;
    }
    if (!whole) return {};
    whole->Kind = EditKind::Replace;
    return *whole;
}

}  // namespace tessary
