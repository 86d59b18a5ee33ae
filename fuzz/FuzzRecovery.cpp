// libFuzzer target for the recovery file: the input is read as a recovery file as it is, and
// again with its checksum appended (so that the fields behind the checksum are reached). A record
// that reads must write back as the very bytes it was read from; its steps are then recovered on
// an area open in a document (the record made to name that area): a refusal must leave the
// document as it was, and a recovered history must lead back to the level as opened, and its
// present must save.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "core/edit/LevelDocument.h"
#include "core/edit/Recovery.h"
#include "core/level/Level.h"

namespace {

using namespace tessary;
using fuzz::Check;

const Definitions& FuzzDefinitions() {
    static const Definitions defs = Definitions::Parse("[0]\n5=Ground\n5colour=10\n[sprites]\n94=Koopa\n",
                                                       "/nonexistent-tessary-fuzz/objdef.ini");
    return defs;
}

// The recovery file's checksum: FNV-1a 64 of every byte before it, little-endian.
void AppendChecksum(std::vector<std::uint8_t>& bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const std::uint8_t byte : bytes) hash = (hash ^ byte) * 0x100000001b3ULL;
    for (std::size_t i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(hash >> (8 * i)));
}

void Recover(RecoveryRecord record) {
    Rom rom = fuzz::RomOfFiles(fuzz::RecoveryAreaFiles());
    LevelDocument document(rom, FuzzDefinitions());
    document.Open(1, "World 1-1 area 1");
    const Level opened = document.TheLevel();
    record.ObjectFileIndex = 1;
    record.AreaHash = SavedAreaHash(document);
    try {
        RecoverUnsavedChanges(document, record);
    } catch (const RecoveryError&) {
        Check(document.TheLevel() == opened);
        Check(document.StepCount() == 0 && !document.IsModified());
        return;
    }
    (void)LevelFileChanges(document.TheLevel(), rom);
    document.GoTo(document.CleanPosition());
    Check(!document.IsModified());
    Check(document.TheLevel() == opened);
}

void Read(const std::vector<std::uint8_t>& bytes) {
    RecoveryRecord record;
    try {
        record = DecodeRecovery(bytes, "fuzz.recovery");
    } catch (const RecoveryError&) {
        return;
    }
    Check(EncodeRecovery(record) == bytes);
    Recover(std::move(record));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes = fuzz::FileOf(data, size);
    Read(bytes);
    AppendChecksum(bytes);
    Read(bytes);
    return 0;
}
