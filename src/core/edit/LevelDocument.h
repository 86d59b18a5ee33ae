// The open level area as a document: the one place where a level changes. It owns the level and
// its graphics, takes every change as a checked LevelEdit, keeps the undo and redo history with a
// clean marker at the last save, and tells its listeners what changed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/defs/Definitions.h"
#include "core/edit/AreaEdit.h"
#include "core/edit/LevelEdit.h"
#include "core/gfx/Graphics.h"
#include "core/level/Level.h"
#include "core/rom/NitroRom.h"

namespace tessary {

// What an applied or reverted edit did to one table. Numbers are 1-based.
struct ItemChanges {
    // The numbers, in the table as it is now, of the items whose values changed or that came in,
    // ascending.
    std::vector<std::int16_t> Changed;
    // Empty unless items came in, left or changed places; then Renumbered[old - 1] is the number
    // that item `old` of the table before the change has now, 0 for one that left.
    std::vector<std::int16_t> Renumbered;
    bool IsRenumbered() const { return !Renumbered.empty(); }
    // The number item `old` has now (itself when nothing was renumbered; 0 when it left or was
    // never there).
    std::int16_t NumberNow(std::int16_t old) const;
};

// What a listener is told after the document changed.
struct DocumentChange {
    enum class Kind {
        Opened,   // a level was opened or replaced: everything changed, the history is new
        Edited,   // an edit was applied or reverted: see Edit
        History,  // only the history changed: a step merged away, the clean marker moved
    };
    Kind What = Kind::Edited;
    // For Edited: the edit whose items and header bytes changed, and whether it was reverted (its
    // Before values are now in the level) rather than applied.
    const LevelEdit* Edit = nullptr;
    bool IsReverted = false;
    // For Edited: what changed in each table, and whether the header's bytes changed.
    ItemChanges Objects, Sprites;
    // The same for the area kinds' items (entrances, views, zones, the two kinds of node), by kind.
    std::array<ItemChanges, ItemKindCount> AreaItems;
    bool IsHeaderChanged = false;

    // What changed in the table of `kind`.
    const ItemChanges& For(ItemKind kind) const {
        if (kind == ItemKind::Object) return Objects;
        if (kind == ItemKind::Sprite) return Sprites;
        return AreaItems[static_cast<std::size_t>(kind)];
    }

    // A change of kind `what` and nothing else (Opened, History).
    static DocumentChange Of(Kind what) {
        DocumentChange change;
        change.What = what;
        return change;
    }
};

// What applying (or reverting) `edit` did, the tables now being `level`'s. For the area kinds
// (AreaItems) Changed names the records whose bytes changed or that came in, and those whose list
// line (GetItemCaption) changed with another record: a node whose path or place in it changed, an
// entrance that became or stopped being the start entrance. Renumbered follows the edit's
// renumbering (reverted: its inverse).
DocumentChange DescribeEdit(const Level& level, const LevelEdit& edit, bool isReverted);

// The numbers that AddItems gave the new items, in the order they were given.
struct AddedItems {
    std::vector<std::int16_t> Objects, Sprites;
};

class LevelDocument {
public:
    using Listener = std::function<void(const DocumentChange&)>;

    // The ROM and the definitions file outlive the document.
    LevelDocument(Rom& rom, const Definitions& defs) : rom_(rom), defs_(defs) {}
    LevelDocument(const LevelDocument&) = delete;
    LevelDocument& operator=(const LevelDocument&) = delete;

    // Loads the level whose object file is RomFiles entry `objectFileIndex`, and both graphics
    // sets. Throws LevelLoadError (LoadLevel's), leaving the open level and its history as they
    // were. On success the history is empty and the level unmodified.
    void Open(std::int32_t objectFileIndex, const std::string& name);
    // Takes a level made elsewhere (a tool, a test) as the open one, with a fresh history; the
    // graphics are loaded from the ROM.
    void Adopt(Level level);

    const Level& TheLevel() const { return level_; }
    const Graphics& Gfx() const { return gfx_; }
    Rom& TheRom() const { return rom_; }
    const Definitions& Defs() const { return defs_; }
    bool IsOpen() const { return isOpen_; }

    // Applies a checked edit as the next step of the history; an edit that changes nothing is
    // dropped. An edit whose MergeKey, kind and items equal the last step's merges into it (not
    // across the clean marker); a merged step that comes back to where it started is removed.
    void Apply(const LevelEdit& edit);
    // Applies several edits as separate steps, all or none: a failure (EditError from `make`)
    // leaves the level and the history as they were.
    void ApplyAll(const std::vector<std::function<LevelEdit(const Level&)>>& make);

    // Applies several edits, each made on the level as the ones before it left it, as ONE step of
    // `kind` (JoinEdits), all or none as ApplyAll does; nothing changes when none of them does.
    void ApplyAsOneStep(const std::vector<std::function<LevelEdit(const Level&)>>& make, EditKind kind);

    // Convenience forms of the edits of LevelEdit.h and AreaEdit.h, made against the open level
    // and applied. MoveItems moves objects and sprites by (dx, dy) grid units (MakeMoveEdit), the
    // area kinds' items (entrances, views, zones, nodes) by (dx, dy) PIXELS (MakeAreaMoveEdit).
    void MoveItems(ItemKind items, const std::vector<std::int16_t>& numbers, std::int32_t dx, std::int32_t dy,
                   std::uint64_t mergeKey = 0);
    // `kind` EditKind::Resize names the step "Resize Object"; the steps of one drag of a resize
    // handle share a non-zero `mergeKey` and make one step.
    void SetObject(std::int16_t number, const ObjectValues& values, EditKind kind = EditKind::EditItem,
                   std::uint64_t mergeKey = 0);
    void SetSprite(std::int16_t number, const SpriteValues& values);
    void SetHeader(const HeaderValues& values, HeaderFieldWrite write = HeaderFieldWrite::Changed);
    void Reorder(ItemKind items, std::int16_t number, std::int16_t offset);
    // Appends the items at the ends of their tables as one step (MakeAddEdit) and returns their numbers.
    AddedItems AddItems(const NewItems& items, EditKind kind = EditKind::Add);
    // Removes the items of one table as one step (MakeDeleteEdit; MakeDeleteRecordsEdit for the
    // area kinds).
    void DeleteItems(ItemKind items, const std::vector<std::int16_t>& numbers,
                     EditKind kind = EditKind::Delete);

    // The area's records (AreaEdit.h): one record's fields (a non-zero mergeKey merges the steps
    // of one drag of a handle), several records at once (Area Settings' OK), new entrances, views
    // or zones appended (their numbers returned, in the order given), a node put after node
    // `after` of its path (its number returned), new paths with their nodes (the new nodes'
    // numbers returned, in path order).
    void SetRecord(RecordKind kind, std::int16_t number, const RecordValues& values,
                   EditKind editKind = EditKind::EditItem, std::uint64_t mergeKey = 0);
    void SetRecords(const std::vector<RecordUpdate>& updates);
    std::vector<std::int16_t> AddRecords(ItemKind kind, const std::vector<RecordValues>& records,
                                         EditKind editKind = EditKind::Add);
    std::int16_t AddNode(ItemKind kind, std::int16_t after, const RecordValues& values);
    std::vector<std::int16_t> AddPaths(ItemKind kind, const std::vector<PathValues>& paths,
                                       EditKind editKind = EditKind::Add);

    // A fresh key for the steps of one drag or one run of nudges.
    std::uint64_t NewMergeKey() { return ++lastMergeKey_; }
    // Ends merging into the last step (a drag was released): the next edit starts a new step.
    void EndMerge() { isMergeOpen_ = false; }

    // --- The history ---
    bool CanUndo() const { return position_ > 0; }
    bool CanRedo() const { return position_ < history_.size(); }
    void Undo();
    void Redo();
    // Takes back the last step as if it had never been made: reverted (listeners hear it as an
    // undo), then dropped with the steps after it, so that nothing is left to redo. A step the
    // save's clean marker stands behind leaves the marker unreachable. Nothing without a step.
    void DiscardLastStep();
    // "Move Object" for the step that Undo would revert, "" when there is none.
    std::string UndoText() const;
    std::string RedoText() const;
    // The steps, oldest first, and how many of them are applied now.
    std::size_t StepCount() const { return history_.size(); }
    std::string StepText(std::size_t step) const { return history_.at(step).Text(); }
    std::size_t Position() const { return position_; }
    // Undoes or redoes until `position` steps are applied.
    void GoTo(std::size_t position);
    // The steps themselves, oldest first (StepCount of them).
    const std::vector<LevelEdit>& Steps() const { return history_; }
    // How many steps were applied when the level was last loaded or saved; meaningful only while
    // IsCleanReachable.
    std::size_t CleanPosition() const { return clean_; }
    // Whether the saved state is still in the history: false once a step was made after undoing
    // past the clean marker (the steps that led to it are gone).
    bool IsCleanReachable() const { return isCleanReachable_; }
    // Replaces the history with `steps`, the level as it is now being the state after the first
    // `clean` of them (the clean marker goes there), then applies or reverts steps until
    // `position` of them are applied. The steps must fit the level (the caller checked them);
    // their merge keys are cleared, so that no later edit merges into one, and their objects and
    // the level's take their colours from the definitions file (Recolour). Listeners hear Opened.
    void RestoreHistory(std::vector<LevelEdit> steps, std::size_t clean, std::size_t position);

    // Whether the level differs from what was last loaded or saved: the history is away from the
    // clean marker.
    bool IsModified() const { return !isCleanReachable_ || clean_ != position_; }
    // Writes the level into the ROM (SaveLevel with `options`; throws LevelSaveError) and moves the
    // clean marker here.
    SaveOutcome Save(const SaveOptions& options = {});
    // Moves the clean marker to the present state without writing (the level was saved elsewhere).
    void MarkClean();

    // Takes every object's colour from the definitions again (they were reloaded): the level's
    // objects and those its history holds, so that undoing and redoing keep the new colours. No
    // edit: the history, the clean marker and the listeners are left alone (colours are not saved).
    void Recolour();

    // Listeners are called after every change, in the order they subscribed.
    int Subscribe(Listener listener);
    void Unsubscribe(int id);

private:
    void Notify(const DocumentChange& change);
    void NotifyEdited(const LevelEdit& edit, bool isReverted);
    void Reset();

    Rom& rom_;
    const Definitions& defs_;
    Level level_;
    Graphics gfx_;
    bool isOpen_ = false;

    std::vector<LevelEdit> history_;
    std::size_t position_ = 0;
    std::size_t clean_ = 0;
    bool isCleanReachable_ = true;
    bool isMergeOpen_ = false;
    std::uint64_t lastMergeKey_ = 0;

    std::vector<std::pair<int, Listener>> listeners_;
    int lastListenerId_ = 0;
};

}  // namespace tessary
