// The level document: opening, applying edits, the history and its clean marker, saving, listeners.
#include "core/edit/LevelDocument.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace tessary {

std::int16_t ItemChanges::NumberNow(std::int16_t old) const {
    if (Renumbered.empty()) return old;
    if (old < 1 || static_cast<std::size_t>(old) > Renumbered.size()) return 0;
    return Renumbered[static_cast<std::size_t>(old - 1)];
}

namespace {

template <typename Change, typename Slot>
ItemChanges DescribeTable(const LevelEdit& edit, ItemKind items, bool isReverted, std::size_t countNow,
                          const std::vector<Change>& changes, const std::vector<Slot>& removed,
                          const std::vector<Slot>& inserted) {
    ItemChanges described;
    for (const Change& change : changes) {
        if (change.Before != change.After) described.Changed.push_back(change.Number);
    }
    // Items that came in: the inserted ones, or, reverted, the removed ones put back.
    for (const Slot& slot : isReverted ? removed : inserted) described.Changed.push_back(slot.Number);
    std::sort(described.Changed.begin(), described.Changed.end());
    described.Changed.erase(std::unique(described.Changed.begin(), described.Changed.end()),
                            described.Changed.end());

    const bool isReorder =
        (edit.Kind == EditKind::MoveUp || edit.Kind == EditKind::MoveDown) && edit.Items == items;
    const std::size_t cameIn = (isReverted ? removed : inserted).size();
    const std::size_t left = (isReverted ? inserted : removed).size();
    const std::size_t countBefore = countNow + left - cameIn;
    if (cameIn > 0 || left > 0) {
        // One pass over both tables: the items that left (numbers of the table before, ascending)
        // get 0, the others in their order take the places of the table now that no item that
        // came in (numbers of the table now, ascending) holds.
        const std::vector<Slot>& gone = isReverted ? inserted : removed;
        const std::vector<Slot>& come = isReverted ? removed : inserted;
        described.Renumbered.assign(countBefore, 0);
        auto nextGone = gone.begin();
        auto nextCome = come.begin();
        std::int32_t now = 0;
        for (std::size_t old = 1; old <= countBefore; ++old) {
            if (nextGone != gone.end() && static_cast<std::size_t>(nextGone->Number) == old) {
                ++nextGone;
                continue;
            }
            ++now;
            while (nextCome != come.end() && nextCome->Number == now) {
                ++nextCome;
                ++now;
            }
            described.Renumbered[old - 1] = static_cast<std::int16_t>(now);
        }
    } else if (isReorder) {
        described.Renumbered.reserve(countBefore);
        for (std::size_t old = 1; old <= countBefore; ++old) {
            described.Renumbered.push_back(
                NumberAfter(edit, items, static_cast<std::int16_t>(old), isReverted));
        }
    }
    return described;
}

// A node's path (its index in the path block) and its place in the path, as its list line names
// them: the first path that spans it; nothing for a node no path holds.
using NodePlace = std::optional<std::pair<std::size_t, std::size_t>>;

std::vector<NodePlace> NodePlaces(const AreaHeader& header, RecordKind nodeKind) {
    std::vector<NodePlace> places(AreaRecordCount(header, nodeKind));
    const RecordKind pathKind = PathKindOf(nodeKind);
    for (std::size_t p = 0; p < AreaRecordCount(header, pathKind); ++p) {
        const AreaPath path = DecodePath(AreaRecord(header, pathKind, p));
        const std::size_t end =
            std::min<std::size_t>(places.size(), std::size_t{path.FirstNode} + path.NodeCount);
        for (std::size_t n = path.FirstNode; n < end; ++n) {
            if (!places[n]) places[n] = std::pair{p, n - path.FirstNode};
        }
    }
    return places;
}

// The settings' start entrance id, or -1 when the header holds no settings.
std::int64_t StartEntrance(const AreaHeader& header) {
    if (AreaRecordCount(header, RecordKind::Settings) == 0) return -1;
    return ReadField(AreaRecord(header, RecordKind::Settings, 0), RecordKind::Settings, "startEntrance");
}

// What an edit did to the records of an area kind: `now` is the header as it stands, `then` as it
// stood before. The records are compared by their bytes (a record whose block moved is not
// changed); the edit's renumbering says which record of then each record of now is.
ItemChanges DescribeRecords(const LevelEdit& edit, ItemKind items, bool isReverted, const AreaHeader& now,
                            const AreaHeader& then) {
    ItemChanges described;
    const RecordKind kind = *RecordKindOf(items);
    const std::size_t countNow = AreaRecordCount(now, kind);
    const std::size_t countThen = AreaRecordCount(then, kind);
    // preimage[n - 1]: the number in `then` of record n of now, 0 for one that came in.
    std::vector<std::int16_t> preimage(countNow, 0);
    if (edit.Items == items && edit.RenumbersRecords()) {
        // Applied: Renumbered maps then to now. Reverted: then is the table after the edit, and
        // the mapping runs the other way.
        described.Renumbered.assign(countThen, 0);
        for (std::size_t old = 0; old < edit.Renumbered.size(); ++old) {
            const std::int16_t after = edit.Renumbered[old];
            if (after == 0) continue;
            const auto from = isReverted ? static_cast<std::size_t>(after) : old + 1;
            const auto to = isReverted ? old + 1 : static_cast<std::size_t>(after);
            if (from <= countThen && to <= countNow) {
                described.Renumbered[from - 1] = static_cast<std::int16_t>(to);
                preimage[to - 1] = static_cast<std::int16_t>(from);
            }
        }
    } else {
        for (std::size_t n = 0; n < std::min(countNow, countThen); ++n)
            preimage[n] = static_cast<std::int16_t>(n + 1);
        if (countNow != countThen) {
            described.Renumbered.assign(countThen, 0);
            for (std::size_t n = 0; n < std::min(countNow, countThen); ++n)
                described.Renumbered[n] = static_cast<std::int16_t>(n + 1);
        }
    }
    // What a record's list line says besides its bytes: a node's path and place in it, whether an
    // entrance is the start entrance.
    const bool isNode = kind == RecordKind::PathNode || kind == RecordKind::ProgressPathNode;
    const std::vector<NodePlace> placesNow = isNode ? NodePlaces(now, kind) : std::vector<NodePlace>{};
    const std::vector<NodePlace> placesThen = isNode ? NodePlaces(then, kind) : std::vector<NodePlace>{};
    const bool isEntrance = kind == RecordKind::Entrance;
    const std::int64_t startNow = isEntrance ? StartEntrance(now) : -1;
    const std::int64_t startThen = isEntrance ? StartEntrance(then) : -1;
    for (std::size_t n = 0; n < countNow; ++n) {
        bool isChanged = preimage[n] == 0;
        if (!isChanged) {
            const auto old = static_cast<std::size_t>(preimage[n] - 1);
            const auto a = AreaRecord(now, kind, n);
            const auto b = AreaRecord(then, kind, old);
            isChanged = !std::equal(a.begin(), a.end(), b.begin(), b.end());
            if (isNode) isChanged = isChanged || placesNow[n] != placesThen[old];
            if (startNow != startThen) {
                const std::int64_t id = ReadField(a, RecordKind::Entrance, "id");
                isChanged = isChanged || (startNow == id) != (startThen == id);
            }
        }
        if (isChanged) described.Changed.push_back(static_cast<std::int16_t>(n + 1));
    }
    return described;
}

// The numbers of an edit's new records: those of the table after it that no old record took.
std::vector<std::int16_t> NewRecordNumbers(const LevelEdit& edit) {
    std::vector<bool> isOld(edit.RecordCountAfter, false);
    for (const std::int16_t n : edit.Renumbered) {
        if (n > 0) isOld[static_cast<std::size_t>(n - 1)] = true;
    }
    std::vector<std::int16_t> numbers;
    for (std::size_t n = 0; n < isOld.size(); ++n) {
        if (!isOld[n]) numbers.push_back(static_cast<std::int16_t>(n + 1));
    }
    return numbers;
}

}  // namespace

DocumentChange DescribeEdit(const Level& level, const LevelEdit& edit, bool isReverted) {
    DocumentChange change;
    change.Edit = &edit;
    change.IsReverted = isReverted;
    change.Objects = DescribeTable(edit, ItemKind::Object, isReverted, level.LevelObjects.size(),
                                   edit.Objects, edit.RemovedObjects, edit.InsertedObjects);
    change.Sprites = DescribeTable(edit, ItemKind::Sprite, isReverted, level.LevelSprites.size(),
                                   edit.Sprites, edit.RemovedSprites, edit.InsertedSprites);
    change.IsHeaderChanged = !edit.Header.empty();
    if (change.IsHeaderChanged && HoldsAreaRecords(level.HeaderBytes)) {
        // The header as it was before: the edit's changes taken back (or, reverted, made again).
        AreaHeader then = level.HeaderBytes;
        if (isReverted) {
            then.Apply(edit.Header);
        } else {
            for (auto c = edit.Header.rbegin(); c != edit.Header.rend(); ++c) then.Revert(*c);
        }
        for (const ItemKind kind : AllItemKinds) {
            if (!IsAreaRecordKind(kind)) continue;
            change.AreaItems[static_cast<std::size_t>(kind)] =
                DescribeRecords(edit, kind, isReverted, level.HeaderBytes, then);
        }
    }
    return change;
}

void LevelDocument::NotifyEdited(const LevelEdit& edit, bool isReverted) {
    Notify(DescribeEdit(level_, edit, isReverted));
}

void LevelDocument::Open(std::int32_t objectFileIndex, const std::string& name) {
    Level loaded;
    LoadLevel(loaded, rom_, defs_, objectFileIndex, name);
    level_ = std::move(loaded);
    LoadGraphics(gfx_, rom_);
    Reset();
}

void LevelDocument::Adopt(Level level) {
    level_ = std::move(level);
    LoadGraphics(gfx_, rom_);
    Reset();
}

void LevelDocument::Reset() {
    isOpen_ = true;
    history_.clear();
    position_ = 0;
    clean_ = 0;
    isCleanReachable_ = true;
    isMergeOpen_ = false;
    Notify(DocumentChange::Of(DocumentChange::Kind::Opened));
}

void LevelDocument::Apply(const LevelEdit& edit) {
    const bool canMerge = isMergeOpen_ && edit.MergeKey != 0 && position_ > 0 &&
                          position_ == history_.size() && !(isCleanReachable_ && clean_ == position_) &&
                          history_.back().MergeKey == edit.MergeKey && history_.back().Kind == edit.Kind &&
                          history_.back().Items == edit.Items;
    if (canMerge) {
        ApplyEdit(level_, edit);
        MergeEdit(history_.back(), edit);
        NotifyEdited(edit, false);
        if (history_.back().IsNoOp()) {
            // Back where the step started: the step goes, and the level is as it was before it.
            history_.pop_back();
            --position_;
            isMergeOpen_ = false;
            Notify(DocumentChange::Of(DocumentChange::Kind::History));
        }
        return;
    }
    if (edit.IsNoOp()) return;

    // A new step drops the steps that were undone; a clean marker among them can never come back.
    if (position_ < history_.size()) {
        if (isCleanReachable_ && clean_ > position_) isCleanReachable_ = false;
        history_.erase(history_.begin() + static_cast<std::ptrdiff_t>(position_), history_.end());
    }
    ApplyEdit(level_, edit);
    history_.push_back(edit);
    ++position_;
    isMergeOpen_ = edit.MergeKey != 0;
    NotifyEdited(history_.back(), false);
}

void LevelDocument::ApplyAll(const std::vector<std::function<LevelEdit(const Level&)>>& make) {
    // Every edit is made and applied on a copy first, so that a refusal leaves everything as it was.
    Level trial = level_;
    std::vector<LevelEdit> edits;
    edits.reserve(make.size());
    for (const auto& next : make) {
        edits.push_back(next(trial));
        ApplyEdit(trial, edits.back());
    }
    for (LevelEdit& edit : edits) {
        edit.MergeKey = 0;
        Apply(edit);
    }
}

void LevelDocument::ApplyAsOneStep(const std::vector<std::function<LevelEdit(const Level&)>>& make,
                                   EditKind kind) {
    Level trial = level_;
    std::vector<LevelEdit> edits;
    edits.reserve(make.size());
    for (const auto& next : make) {
        edits.push_back(next(trial));
        ApplyEdit(trial, edits.back());
    }
    Apply(JoinEdits(edits, kind));
}

void LevelDocument::MoveItems(ItemKind items, const std::vector<std::int16_t>& numbers, std::int32_t dx,
                              std::int32_t dy, std::uint64_t mergeKey) {
    LevelEdit edit = IsAreaRecordKind(items) ? MakeAreaMoveEdit(level_, items, numbers, dx, dy)
                                             : MakeMoveEdit(level_, items, numbers, dx, dy);
    edit.MergeKey = mergeKey;
    Apply(edit);
}

void LevelDocument::SetObject(std::int16_t number, const ObjectValues& values, EditKind kind,
                              std::uint64_t mergeKey) {
    LevelEdit edit = MakeObjectEdit(level_, defs_, number, values);
    edit.Kind = kind;
    edit.MergeKey = mergeKey;
    Apply(edit);
}

void LevelDocument::SetSprite(std::int16_t number, const SpriteValues& values) {
    Apply(MakeSpriteEdit(level_, number, values));
}

void LevelDocument::SetHeader(const HeaderValues& values, HeaderFieldWrite write) {
    Apply(MakeHeaderEdit(level_, values, write));
}

void LevelDocument::Reorder(ItemKind items, std::int16_t number, std::int16_t offset) {
    Apply(MakeReorderEdit(level_, items, number, offset));
}

AddedItems LevelDocument::AddItems(const NewItems& items, EditKind kind) {
    const LevelEdit edit = MakeAddEdit(level_, defs_, items, kind);
    AddedItems added;
    for (const ObjectSlot& slot : edit.InsertedObjects) added.Objects.push_back(slot.Number);
    for (const SpriteSlot& slot : edit.InsertedSprites) added.Sprites.push_back(slot.Number);
    Apply(edit);
    return added;
}

void LevelDocument::DeleteItems(ItemKind items, const std::vector<std::int16_t>& numbers, EditKind kind) {
    Apply(IsAreaRecordKind(items) ? MakeDeleteRecordsEdit(level_, items, numbers, kind)
                                  : MakeDeleteEdit(level_, items, numbers, kind));
}

void LevelDocument::SetRecord(RecordKind kind, std::int16_t number, const RecordValues& values,
                              EditKind editKind, std::uint64_t mergeKey) {
    Apply(MakeRecordEdit(level_, kind, number, values, editKind, mergeKey));
}

void LevelDocument::SetRecords(const std::vector<RecordUpdate>& updates) {
    Apply(MakeRecordsEdit(level_, updates));
}

std::vector<std::int16_t> LevelDocument::AddRecords(ItemKind kind, const std::vector<RecordValues>& records,
                                                    EditKind editKind) {
    const LevelEdit edit = MakeAddRecordsEdit(level_, kind, records, editKind);
    std::vector<std::int16_t> numbers = NewRecordNumbers(edit);
    Apply(edit);
    return numbers;
}

std::int16_t LevelDocument::AddNode(ItemKind kind, std::int16_t after, const RecordValues& values) {
    const LevelEdit edit = MakeAddNodeEdit(level_, kind, after, values);
    const std::vector<std::int16_t> numbers = NewRecordNumbers(edit);
    Apply(edit);
    return numbers.empty() ? 0 : numbers.front();
}

std::vector<std::int16_t> LevelDocument::AddPaths(ItemKind kind, const std::vector<PathValues>& paths,
                                                  EditKind editKind) {
    const LevelEdit edit = MakeAddPathsEdit(level_, kind, paths, editKind);
    std::vector<std::int16_t> numbers = NewRecordNumbers(edit);
    Apply(edit);
    return numbers;
}

void LevelDocument::Undo() {
    if (!CanUndo()) return;
    isMergeOpen_ = false;
    --position_;
    RevertEdit(level_, history_[position_]);
    NotifyEdited(history_[position_], true);
}

void LevelDocument::Redo() {
    if (!CanRedo()) return;
    isMergeOpen_ = false;
    ApplyEdit(level_, history_[position_]);
    ++position_;
    NotifyEdited(history_[position_ - 1], false);
}

void LevelDocument::DiscardLastStep() {
    if (!CanUndo()) return;
    Undo();
    if (isCleanReachable_ && clean_ > position_) isCleanReachable_ = false;
    history_.erase(history_.begin() + static_cast<std::ptrdiff_t>(position_), history_.end());
    Notify(DocumentChange::Of(DocumentChange::Kind::History));
}

void LevelDocument::GoTo(std::size_t position) {
    position = std::min(position, history_.size());
    while (position_ > position) Undo();
    while (position_ < position) Redo();
}

void LevelDocument::RestoreHistory(std::vector<LevelEdit> steps, std::size_t clean, std::size_t position) {
    clean = std::min(clean, steps.size());
    position = std::min(position, steps.size());
    for (LevelEdit& step : steps) step.MergeKey = 0;
    history_ = std::move(steps);
    clean_ = clean;
    isCleanReachable_ = true;
    isMergeOpen_ = false;
    position_ = clean;
    while (position_ > position) RevertEdit(level_, history_[--position_]);
    while (position_ < position) ApplyEdit(level_, history_[position_++]);
    Recolour();
    Notify(DocumentChange::Of(DocumentChange::Kind::Opened));
}

std::string LevelDocument::UndoText() const {
    return CanUndo() ? history_[position_ - 1].Text() : std::string();
}

std::string LevelDocument::RedoText() const {
    return CanRedo() ? history_[position_].Text() : std::string();
}

SaveOutcome LevelDocument::Save(const SaveOptions& options) {
    SaveOutcome outcome = SaveOutcome::Saved;
    try {
        outcome = SaveLevel(level_, rom_, options);
    } catch (const RomError& error) {
        // The level's files could not be read for the comparison with the disk (the ROM was
        // changed or cut short by another program); nothing was written.
        throw LevelSaveError(LevelSaveError::Kind::Refused,
                             std::string("The level is not saved: ") + error.what() + ".");
    }
    MarkClean();
    if (outcome == SaveOutcome::NothingToSave) return outcome;
    // The save opened the new image; the level's two files are read from it at once, so that the
    // next save compares the disk with the bytes this save wrote.
    try {
        RomFileBytes(rom_, level_.ObjectFileIndex);
        RomFileBytes(rom_, level_.HeaderFileIndex);
    } catch (const RomError& error) {
        throw LevelSaveError(LevelSaveError::Kind::WriteFailed,
                             std::string("The level was saved, but the ROM file could not be read again "
                                         "afterwards (") +
                                 error.what() + "); open the ROM again.");
    }
    return outcome;
}

void LevelDocument::MarkClean() {
    clean_ = position_;
    isCleanReachable_ = true;
    isMergeOpen_ = false;
    Notify(DocumentChange::Of(DocumentChange::Kind::History));
}

int LevelDocument::Subscribe(Listener listener) {
    listeners_.emplace_back(++lastListenerId_, std::move(listener));
    return lastListenerId_;
}

void LevelDocument::Unsubscribe(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void LevelDocument::Notify(const DocumentChange& change) {
    // A copy, so that a listener may subscribe or unsubscribe while it is called.
    const auto listeners = listeners_;
    for (const auto& [id, listener] : listeners) listener(change);
}

void LevelDocument::Recolour() {
    const auto recolour = [this](LevelObject& object) {
        object.Colour = LookUpObjectColour(defs_, object.Tile1, object.Tile2);
    };
    for (LevelObject& object : level_.LevelObjects) recolour(object);
    for (LevelEdit& edit : history_) {
        for (ObjectChange& change : edit.Objects) {
            recolour(change.Before);
            recolour(change.After);
        }
        for (std::vector<ObjectSlot>* slots : {&edit.RemovedObjects, &edit.InsertedObjects})
            for (ObjectSlot& slot : *slots) recolour(slot.Item);
    }
}

}  // namespace tessary
