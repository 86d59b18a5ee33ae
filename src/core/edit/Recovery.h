// The recovery file of an area with unsaved changes: what the edits apply to (the ROM's path, the
// area, a hash of the area's two files as they were opened or last saved) and the history's steps
// that lead from that saved state to the present one, so that a program that stopped without
// saving (a crash, a kill, a power cut) can offer them back at its next start.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/edit/LevelDocument.h"
#include "core/edit/LevelEdit.h"

namespace tessary {

// A recovery file that cannot be read (damaged, cut short, of another version); what() names the
// file and the fault.
class RecoveryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where the saved state stands among the recorded steps.
enum class SavedAt : std::uint8_t {
    Start,  // the steps were applied after it: recovery applies them in order (undo goes back to it)
    End,    // the user undid past it: recovery reverts them from the last, leaving them to redo
};

struct RecoveryRecord {
    std::int64_t ProcessId = 0;  // of the program that wrote it
    std::string RomPath;         // absolute, as opened
    std::int32_t ObjectFileIndex = 0;
    std::string ObjectFileName;  // "A01_1_bgdat.bin"
    std::string AreaName;        // "World 1-1 area 1"
    std::string AreaHash;        // AreaFilesHash of the area's files in the saved state
    SavedAt Saved = SavedAt::Start;
    std::vector<LevelEdit> Steps;  // oldest first
    // When the saved state cannot be reached through the history (an edit made after undoing
    // past a save): the level's two files as they are now, recovered as one step instead.
    std::optional<std::vector<std::uint8_t>> ObjectFileNow, HeaderFileNow;
};

// The record's bytes: a versioned binary form that holds every field of every step exactly.
std::vector<std::uint8_t> EncodeRecovery(const RecoveryRecord& record);
// Throws RecoveryError for bytes that are not a complete record of this version; never reads
// outside `bytes`, never allocates more than they can hold.
RecoveryRecord DecodeRecovery(std::span<const std::uint8_t> bytes, const std::filesystem::path& file);

// A hash of the two files' bytes (hex text), to tell whether the ROM still holds what the steps
// apply to.
std::string AreaFilesHash(std::span<const std::uint8_t> objectFile, std::span<const std::uint8_t> headerFile);

// AreaFilesHash of the open area's two files as the document's ROM holds them: as they were
// opened, or as the last save wrote them. Throws RomError as RomFileBytes does.
std::string SavedAreaHash(const LevelDocument& document);

// The record of the document's unsaved changes (ProcessId and RomPath filled by the caller), or
// nothing when it is unmodified. It reads the document and its Rom, so it belongs on the thread
// that edits; EncodeRecovery of the copy it returns may run on any other.
std::optional<RecoveryRecord> RecordUnsavedChanges(const LevelDocument& document);

// Applies a record's steps to a document just opened on its area (its files matching AreaHash),
// each a step of the history as it was, leaving it modified. Throws RecoveryError for a step that
// does not fit the level, for a document on another area, one with steps of its own, or one whose
// files in the ROM do not match AreaHash (nothing changed then).
void RecoverUnsavedChanges(LevelDocument& document, const RecoveryRecord& record);

}  // namespace tessary
