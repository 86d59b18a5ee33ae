// Tests of saving a level into the ROM file in place: what changes, what must not, and every
// refusal leaving the file untouched.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "core/level/HeaderFields.h"
#include "core/level/Level.h"
#include "core/rom/Codecs.h"
#include "core/rom/NitroRom.h"
#include "core/rom/SafeSave.h"
#include "rombuilder/RomBuilder.h"
#include "support/LevelFiles.h"
#include "support/TempDir.h"

namespace tessary {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing::HeaderFile;
using testing::KeptContents;
using testing::ObjectFile;
using tools::ReadFileBytes;
using tools::WriteFileBytes;

// A 4 KiB image built by the ROM builder holding one area: A01_1_bgdat.bin (3 objects) at
// ObjectStart and A01_1.bin (3 sprites) at HeaderStart, opened from disk.
class LevelSaverTest : public ::testing::Test {
public:  // the refusal cases below break the fixture from outside
    // Build has to run before LoadLevel, which reads the object file, number 1, from the ROM that
    // Build has just opened.
    LevelSaverTest() : Defs(testing::WriteDefinitions(Dir.Path(), "")) {
        // An object record takes 10 bytes: two tile bytes, then X, Y, width and height as 16-bit
        // values, low byte first. Three records and the FF FF end marker make 32 bytes. Values
        // such as 0xFFFF and 0x8000 check that the high bit survives loading and saving.
        Build(ObjectFile({{5, 0, 10, 20, 3, 4}, {6, 1, 0xFFFF, 7, 1, 1}, {7, 2, 100, 200, 16, 2}}),
              HeaderFile(
                  {{94, 12, 5, {0, 0x0A, 0xFF, 0x10, 0, 1}}, {3, 11, 21, {}}, {0x00FF, 0x8000, 22, {}}}));
        LoadLevel(TheLevel, TheRom, Defs, 1, "World 1-1 area 1");
    }

    // Builds the image of the two files, writes it to RomPath and opens the ROM from it.
    void Build(std::vector<std::uint8_t> objects, std::vector<std::uint8_t> header) {
        tools::RomBuildOptions options;
        options.PadToSize = 0x1000;
        const tools::BuiltRom built = testing::BuildRomOfFiles(
            {{"A01_1_bgdat.bin", std::move(objects)}, {"A01_1.bin", std::move(header)}}, options);
        // Image stays as the untouched reference that the tests compare the file on disk with; a
        // save changes the disk and TheRom, not this copy.
        Image = built.Image;
        // The start offsets come from the builder and not from the opened ROM, so expected
        // positions don't depend on the reader.
        ObjectStart = static_cast<std::int32_t>(built.Find("A01_1_bgdat.bin").StartOffset);
        HeaderStart = static_cast<std::int32_t>(built.Find("A01_1.bin").StartOffset);
        RomPath = Dir / "game.nds";
        WriteFileBytes(RomPath, Image);
        LoadRomFileSystem(TheRom, RomPath);
    }

    // Returns a copy, because the span points at bytes of TheRom, which a save or another Build
    // may replace. One test passes FileBytes(2) straight into Build, which reloads TheRom while
    // the argument is still in use.
    std::vector<std::uint8_t> FileBytes(std::int32_t index) {
        const std::span<const std::uint8_t> bytes = RomFileBytes(TheRom, index);
        return {bytes.begin(), bytes.end()};
    }

    // File numbers count from 1 and follow the order in which Build hands over the files, so 1 is
    // the object file and 2 the header file.
    RomFileEntry& ObjectFileEntry() { return TheRom.RomFiles[1]; }
    RomFileEntry& HeaderFileEntry() { return TheRom.RomFiles[2]; }

    // Dir must be declared before Defs: members are initialised in this order, and the definitions
    // are written into the folder.
    testing::TempDir Dir;
    Definitions Defs;
    std::vector<std::uint8_t> Image;
    std::int32_t ObjectStart = 0;
    std::int32_t HeaderStart = 0;
    fs::path RomPath;
    Rom TheRom;
    Level TheLevel;
    Graphics Gfx;
};

TEST_F(LevelSaverTest, UntouchedLevelSavesByteIdenticalAndTwice) {
    // A full copy of the ROM as opened, so that the contents kept in memory can be compared as
    // well as the file.
    const Rom before = TheRom;
    // The second save starts from what the first left in TheRom. If the first refreshed it
    // wrongly, the second would be refused or would change bytes.
    for (int save = 1; save <= 2; ++save) {
        SCOPED_TRACE("save " + std::to_string(save));
        SaveLevel(TheLevel, TheRom);
        EXPECT_EQ(ReadFileBytes(RomPath), Image);
        EXPECT_EQ(KeptContents(TheRom, 1), KeptContents(before, 1));
        EXPECT_EQ(KeptContents(TheRom, 2), KeptContents(before, 2));
    }
    EXPECT_EQ(SaveSuccessMessage(TheLevel, TheRom),
              "Successfully saved level A01_1_bgdat.bin with 3 objects and 3 enemies/sprites!");
}

TEST_F(LevelSaverTest, EditsChangeExactlyTheirBytesAndRefreshContents) {
    // Object edits need no further call, since the save builds the table from LevelObjects. A
    // sprite edit has to be carried into HeaderBytes with StoreSprite, and a header field is
    // written there directly.
    TheLevel.LevelObjects[1].X = 300;      // bytes 2-3 of record 2
    TheLevel.LevelObjects[2].Height = -1;  // bytes 8-9 of record 3
    TheLevel.LevelObjects[0].Tile2 = 9;
    TheLevel.LevelSprites[1].X = 300;
    StoreSprite(TheLevel, 1);
    WriteHeaderField(TheLevel.HeaderBytes, HeaderField::TimeLimit, 300);
    SaveLevel(TheLevel, TheRom);

    // Starts from the original image and patches just the edited bytes, so that comparing whole
    // files also catches a stray write elsewhere.
    std::vector<std::uint8_t> expected = Image;
    const auto set = [&](std::size_t at, std::initializer_list<std::uint8_t> bytes) {
        std::copy(bytes.begin(), bytes.end(), expected.begin() + static_cast<std::ptrdiff_t>(at));
    };
    set(ObjectStart + 10 + 2, {0x2C, 0x01});
    set(ObjectStart + 20 + 8, {0xFF, 0xFF});
    set(ObjectStart + 1, {9});
    set(HeaderStart + static_cast<std::size_t>(TheLevel.HeaderBytes.SpriteBlockOffset()) + 14, {0x2C, 0x01});
    set(HeaderStart + 116, {0x2C, 0x01});
    EXPECT_EQ(ReadFileBytes(RomPath), expected);

    // Cuts a file out of the expected image; `end` is exclusive, as the EndOffset of a file entry
    // is.
    const auto slice = [&](std::int32_t start, std::int32_t end) {
        return std::vector<std::uint8_t>(expected.begin() + start, expected.begin() + end);
    };
    // The open ROM must hold the new bytes too, or a later load would show the level as it was
    // before the save.
    EXPECT_EQ(FileBytes(1), slice(ObjectStart, ObjectFileEntry().EndOffset));
    EXPECT_EQ(FileBytes(2), slice(HeaderStart, HeaderFileEntry().EndOffset));

    // A reload reads the refreshed Contents and shows the saved level.
    const Level saved = TheLevel;
    // LoadLevel overwrites TheLevel, so the comparison needs the copy taken above.
    LoadLevel(TheLevel, TheRom, Defs, 1, "World 1-1 area 1");
    EXPECT_EQ(TheLevel, saved);
}

TEST_F(LevelSaverTest, RecordsFollowTheTableOrder) {
    // Swapping the first and last object changes no value in them, so a difference in the file can
    // come only from the order of the records.
    std::swap(TheLevel.LevelObjects[0], TheLevel.LevelObjects[2]);
    SaveLevel(TheLevel, TheRom);

    std::vector<std::uint8_t> expected = Image;
    // Gives the start of record n, counted from 1. record(4) is where the end marker begins and
    // serves as the end of record 3. Record 2 stays in the middle and isn't copied.
    const auto record = [&](int n) { return Image.begin() + ObjectStart + (n - 1) * 10; };
    std::copy(record(3), record(4), expected.begin() + ObjectStart);
    std::copy(record(1), record(2), expected.begin() + ObjectStart + 20);
    EXPECT_EQ(ReadFileBytes(RomPath), expected);
}

TEST_F(LevelSaverTest, BytesAfterTheTableWithinTheObjectFileStay) {
    // 36 bytes round to 3 objects: the table and FF FF take 32, the last 4 are left alone.
    std::vector<std::uint8_t> objects = FileBytes(1);
    // Four bytes with distinct values behind the end marker, so that overwriting, moving or
    // clearing them would show.
    objects.insert(objects.end(), {0x11, 0x22, 0x33, 0x44});
    // The level must be loaded again after Build, since TheLevel still describes the earlier
    // files.
    Build(objects, FileBytes(2));
    LoadLevel(TheLevel, TheRom, Defs, 1, "World 1-1 area 1");
    ASSERT_EQ(TheLevel.ObjectCount(), 3);
    // The two bytes of 0x0102 differ, which shows the byte order: width is at byte 6 of the
    // record, so byte 20 + 6 = 26 gets 02 and byte 27 gets 01.
    TheLevel.LevelObjects[2].Width = 0x0102;
    SaveLevel(TheLevel, TheRom);

    std::vector<std::uint8_t> expected = Image;
    expected[ObjectStart + 26] = 0x02;
    expected[ObjectStart + 27] = 0x01;
    EXPECT_EQ(ReadFileBytes(RomPath), expected);
    // The file keeps its 36 bytes and does not shrink to the 32 that the table and its end marker
    // take.
    EXPECT_EQ(FileBytes(1),
              std::vector<std::uint8_t>(expected.begin() + ObjectStart, expected.begin() + ObjectStart + 36));
}

// Each case breaks the disk file or the level after opening, tries to save an edit, and then
// checks the error, the file and the contents in memory. The fixture is put back after each case,
// so the cases don't depend on each other.
TEST_F(LevelSaverTest, RefusalsWriteNothing) {
    const struct {
        const char* What;
        std::function<void(LevelSaverTest&)> Break;
        LevelSaveError::Kind Kind;
        const char* Reason;
    } cases[] = {
        {"object file changed on disk",
         [](LevelSaverTest& t) {
             // Flipping a bit guarantees that the byte differs. It is the high byte of Y in record
             // 1, which no test edit touches, so the save has to compare the old contents and not
             // just the bytes it is about to change.
             t.Image[static_cast<std::size_t>(t.ObjectStart) + 5] ^= 1;
             WriteFileBytes(t.RomPath, t.Image);
         },
         LevelSaveError::Kind::Refused, "changed by another program"},
        {"header file changed on disk (its last byte)",
         [](LevelSaverTest& t) {
             // EndOffset is exclusive, so the last byte of the file is one before it. A comparison
             // that stopped early would miss this change.
             t.Image[static_cast<std::size_t>(t.HeaderFileEntry().EndOffset) - 1] ^= 1;
             WriteFileBytes(t.RomPath, t.Image);
         },
         LevelSaveError::Kind::Refused, "no longer holds A01_1.bin"},
        {"ROM rebuilt shorter",
         [](LevelSaverTest& t) {
             // Cuts the ROM one byte before the end of the header file, the smallest cut that
             // leaves this file incomplete.
             t.Image.resize(static_cast<std::size_t>(t.HeaderFileEntry().EndOffset) - 1);
             WriteFileBytes(t.RomPath, t.Image);
         },
         LevelSaveError::Kind::Refused, "too short"},
        {"level of another ROM", [](LevelSaverTest& t) { t.TheLevel.HeaderFileIndex = 7; },
         LevelSaveError::Kind::Refused, "not a file of this ROM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // The case before may have left a changed or shortened file on disk, so each case starts
        // by writing the whole image again.
        WriteFileBytes(RomPath, Image);
        const Rom romBefore = TheRom;
        const Level levelBefore = TheLevel;
        const std::vector<std::uint8_t> imageBefore = Image;

        c.Break(*this);
        // Taken after Break, because the file must stay as the other program left it and not
        // return to the original image.
        const std::vector<std::uint8_t> onDisk = ReadFileBytes(RomPath);
        const std::vector<std::uint8_t> objectsBefore = KeptContents(TheRom, 1);
        const std::vector<std::uint8_t> headerBefore = KeptContents(TheRom, 2);
        TheLevel.LevelObjects[0].X = 999;  // an edit that must not reach the file
        try {
            SaveLevel(TheLevel, TheRom);
            // Records the failure without leaving the test, so the checks and the restoring below
            // still run for this case and the next ones start clean.
            ADD_FAILURE() << "saved";
        } catch (const LevelSaveError& error) {
            EXPECT_EQ(error.ErrorKind, c.Kind);
            EXPECT_THAT(error.what(), HasSubstr(c.Reason));
        }
        // Holds for the disk and for the contents in memory: a refused save that had already
        // refreshed TheRom would make the next save compare with bytes that were never written.
        EXPECT_EQ(ReadFileBytes(RomPath), onDisk);
        EXPECT_EQ(KeptContents(TheRom, 1), objectsBefore);
        EXPECT_EQ(KeptContents(TheRom, 2), headerBefore);

        // Undoes the edit of X and whatever Break changed, such as the HeaderFileIndex of 7 or the
        // shortened Image.
        TheRom = romBefore;
        TheLevel = levelBefore;
        Image = imageBefore;
    }
}

TEST_F(LevelSaverTest, MissingRomIsReportedWithItsOwnMessageAndNotCreated) {
    fs::remove(RomPath);
    try {
        SaveLevel(TheLevel, TheRom);
        FAIL() << "saved";
    } catch (const LevelSaveError& error) {
        // A missing file has its own kind, apart from Refused, so that a caller can tell it from a
        // ROM that is there but may not be written.
        EXPECT_EQ(error.ErrorKind, LevelSaveError::Kind::RomMissing);
        EXPECT_STREQ(error.what(), RomMissingAtSaveMessage);
    }
    // Opening a file for writing can create it, so the test makes sure that the failed save left
    // nothing at the path.
    EXPECT_FALSE(fs::exists(RomPath));
}

TEST_F(LevelSaverTest, FolderInPlaceOfTheRomIsRefused) {
    fs::remove(RomPath);
    fs::create_directory(RomPath);
    try {
        SaveLevel(TheLevel, TheRom);
        FAIL() << "saved";
    } catch (const LevelSaveError& error) {
        // The path exists, so this is Refused and not RomMissing, though there is no ROM any more.
        EXPECT_EQ(error.ErrorKind, LevelSaveError::Kind::Refused);
        EXPECT_THAT(error.what(), HasSubstr("no longer a regular file"));
    }
    // Nothing may be left inside the folder that stands in the ROM's place either.
    EXPECT_TRUE(fs::is_empty(RomPath));
}

// Runs `body` in a process that permission bits apply to: as root (who may write any file)
// in a child that has given up root for the unprivileged "nobody"; returns body's exit code.
int RunWithoutRoot(const std::function<int()>& body) {
    // Permission bits already apply to an ordinary user, so `body` runs here without a child
    // process.
    if (geteuid() != 0) return body();
    const pid_t child = fork();
    if (child == 0) {
        // The group has to be given up first: after setuid the process is no longer root and may
        // not change its group. Exit code 100 reports that either step failed.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
        // _exit ends the child without running destructors or exit handlers. Otherwise the child's
        // copy of the fixture could clean up the folder that the parent still uses.
        _exit(body());
    }
    int status = 0;
    // 101 stands for a failed fork, a failed wait or a child ended by a signal, so that it can't
    // be mistaken for a result of `body`.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 101;
    return WEXITSTATUS(status);
}

TEST_F(LevelSaverTest, ReadOnlyRomIsRefusedAndLeftWhole) {
    // The unprivileged child must be able to enter the folder and read the ROM, or the save would
    // fail for another reason than the one tested here.
    fs::permissions(Dir.Path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    // The write bit is off for the owner too, so the refusal is the same when the tests don't run
    // as root.
    fs::permissions(RomPath, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    TheLevel.LevelObjects[0].X = 999;

    // The result is passed as an exit code, because a test failure recorded in the child process
    // would not reach the parent.
    const int result = RunWithoutRoot([&] {
        try {
            SaveLevel(TheLevel, TheRom);
            return 1;
        } catch (const LevelSaveError& error) {
            // Checks the wording as well as the kind: for the child the folder isn't writable
            // either, and that refusal is also Refused but has another message. The ROM file has
            // to be the one named.
            const bool isExpected =
                error.ErrorKind == LevelSaveError::Kind::Refused &&
                std::string(error.what()).find("cannot be opened for writing") != std::string::npos;
            return isExpected ? 0 : 2;
        }
    });
    EXPECT_NE(result, 100) << "could not give up root to test the permission bits";
    EXPECT_EQ(result, 0) << "1: saved into a read-only file; 2: wrong error";
    // Read by the parent after the child has ended, so this sees what really reached the disk.
    EXPECT_EQ(ReadFileBytes(RomPath), Image);
}

// The whole path through the ROM builder and reader: a real image with other files around the
// area saves byte-identical, and an edit changes only its bytes.
TEST(LevelSaverBuiltRomTest, LoadedFromBuiltRomSavesInPlace) {
    testing::TempDir dir;
    Definitions defs(testing::WriteDefinitions(dir.Path(), "[0]\n5=Ground\n"));
    tools::RomFolder root;
    root.AddFile("readme.txt", {1, 2, 3});
    // AddFolder returns the new folder, so the chained calls nest: course lies inside BG_DAT.
    tools::RomFolder& course = root.AddFolder("BG_DAT").AddFolder("course");
    course.AddFile("A01_1.bin", HeaderFile({{94, 12, 5, {}}}));
    course.AddFile("A01_1_bgdat.bin", ObjectFile({{5, 0, 10, 20, 3, 4}, {6, 0, 1, 2, 3, 4}}));
    // A file full of 0xEE that belongs to another area; a write that ran over into it would show
    // in the comparison of whole images.
    course.AddFile("A01_2.bin", std::vector<std::uint8_t>(300, 0xEE));
    tools::RomBuildOptions options;
    options.PadToSize = 0x8000;
    const tools::BuiltRom built = tools::BuildRom(root, options);
    const fs::path path = dir / "built.nds";
    WriteFileBytes(path, built.Image);

    Rom rom;
    LoadRomFileSystem(rom, path);
    // The reader looks a file up by its bare name, while the builder's Find further down takes the
    // full path.
    const std::int32_t index = FindRomFile(rom, "A01_1_bgdat.bin").value();
    Level level;
    Graphics gfx;
    LoadLevel(level, rom, defs, index, "World 1-1 area 1");
    SaveLevel(level, rom);
    EXPECT_EQ(ReadFileBytes(path), built.Image);

    // Saves a second time through the same open ROM. Y is at byte 4 of a record, so in record 2 it
    // is at 10 + 4 = 14, and -2 is 0xFFFE, stored as FE FF.
    level.LevelObjects[1].Y = -2;
    SaveLevel(level, rom);
    std::vector<std::uint8_t> expected = built.Image;
    const std::uint32_t start = built.Find("BG_DAT/course/A01_1_bgdat.bin").StartOffset;
    expected[start + 14] = 0xFE;
    expected[start + 15] = 0xFF;
    EXPECT_EQ(ReadFileBytes(path), expected);
}

// A copy for testing: the ROM with the edited level goes to the copy, even from a read-only ROM
// and over an older copy; the ROM itself stays byte for byte, without a backup. A ROM that
// another program changed, or that is gone, gives no copy.
TEST(LevelSaverBuiltRomTest, WriteLevelCopyWritesTheEditedLevelToTheCopyOnly) {
    testing::TempDir dir;
    Definitions defs(testing::WriteDefinitions(dir.Path(), "[0]\n5=Ground\n"));
    tools::RomFolder root;
    root.AddFolder("course")
        .AddFile("A01_1.bin", HeaderFile({{94, 12, 5, {}}}))
        .AddFile("A01_1_bgdat.bin", ObjectFile({{5, 0, 10, 20, 3, 4}}));
    const tools::BuiltRom built = tools::BuildRom(root, {});
    const fs::path path = dir / "game.nds";
    WriteFileBytes(path, built.Image);
    // No one may write the ROM, so the copy succeeds only if the ROM is just read, where SaveLevel
    // would refuse.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    Rom rom;
    LoadRomFileSystem(rom, path);
    const std::int32_t index = FindRomFile(rom, "A01_1_bgdat.bin").value();
    Level level;
    LoadLevel(level, rom, defs, index, "World 1-1 area 1");
    // This edit is not saved to the ROM and exists only in `level`; the copy has to take it from
    // there.
    level.LevelObjects[0].X = 77;
    const fs::path copy = dir / "copy" / "game.nds";
    fs::create_directory(copy.parent_path());
    // The older copy is three bytes long and no ROM, so the new one can't be made by patching it;
    // it has to be replaced whole.
    WriteFileBytes(copy, {1, 2, 3});
    WriteLevelCopy(level, rom, copy);

    // Opens the copy as a ROM of its own. The same file index still works, because the copy keeps
    // the files and their order.
    Rom copied;
    LoadRomFileSystem(copied, copy);
    Level reread;
    LoadLevel(reread, copied, defs, index, "World 1-1 area 1");
    EXPECT_EQ(reread.LevelObjects, level.LevelObjects);
    EXPECT_EQ(ReadFileBytes(path), built.Image);
    EXPECT_FALSE(fs::exists(BackupFolder(path)));
    EXPECT_FALSE(fs::exists(BackupFolder(copy)));
    // Only the copy is in its folder: no temporary file stayed.
    EXPECT_EQ(std::distance(fs::directory_iterator(copy.parent_path()), fs::directory_iterator()), 1);

    // Another program moved the level's files: the copy no longer matches what was opened.
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
    tools::RomFolder changed;
    changed.AddFolder("course")
        .AddFile("A01_1.bin", HeaderFile({{94, 12, 5, {}}, {3, 1, 1, {}}}))
        .AddFile("A01_1_bgdat.bin", ObjectFile({{5, 0, 10, 20, 3, 4}}));
    WriteFileBytes(path, tools::BuildRom(changed, {}).Image);
    // Removes the good copy first, so that a file found below could only come from the refused
    // call.
    fs::remove(copy);
    try {
        WriteLevelCopy(level, rom, copy);
        ADD_FAILURE() << "copied";
    } catch (const LevelSaveError& error) {
        EXPECT_EQ(error.ErrorKind, LevelSaveError::Kind::Refused);
        EXPECT_THAT(error.what(), HasSubstr("changed by another program"));
    }
    EXPECT_FALSE(fs::exists(copy));

    fs::remove(path);
    try {
        WriteLevelCopy(level, rom, copy);
        ADD_FAILURE() << "copied";
    } catch (const LevelSaveError& error) {
        EXPECT_EQ(error.ErrorKind, LevelSaveError::Kind::RomMissing);
    }
    EXPECT_FALSE(fs::exists(copy));
}

// A ROM built with the ROM builder and written to disk, holding readme.txt, the area A01_1
// (`header`, `objects`) and 0x400 bytes of padding at the end; Image may be patched before Open.
struct BuiltArea {
    explicit BuiltArea(
        std::vector<std::uint8_t> header = HeaderFile({{94, 12, 5, {1, 2, 3, 4, 5, 6}}, {3, 11, 21, {}}}),
        std::vector<std::uint8_t> objects = ObjectFile({{5, 0, 10, 20, 3, 4}, {6, 1, 30, 40, 2, 2}}))
        : Defs(testing::WriteDefinitions(Dir.Path(), "")) {
        // The area has two objects, 2 * 10 + 2 = 22 bytes, and by default two sprites; tests below
        // compute their ranges from these sizes.
        tools::RomFolder root;
        root.AddFile("readme.txt", std::vector<std::uint8_t>(64, 'r'));
        tools::RomFolder& course = root.AddFolder("course");
        course.AddFile("A01_1.bin", std::move(header));
        course.AddFile("A01_1_bgdat.bin", std::move(objects));
        Built = tools::BuildRom(root);
        Image = Built.Image;
        // Only Image gets the padding. Built.Image keeps its size, from which PaddingStart finds
        // the first free byte.
        Image.resize(Image.size() + 0x400, 0xFF);
        // Nothing is on disk yet: Open writes the file, so a patch made to Image before it is part
        // of the ROM as opened.
        Path = Dir / "built.nds";
    }

    const tools::BuiltRom::Placed& Objects() const { return Built.Find("course/A01_1_bgdat.bin"); }
    const tools::BuiltRom::Placed& Header() const { return Built.Find("course/A01_1.bin"); }
    const tools::BuiltRom::Placed& Readme() const { return Built.Find("readme.txt"); }
    // A FAT entry is 8 bytes, the 32-bit start followed by the 32-bit end, and entries are ordered
    // by file id. File 2 has its start at FatOffset + 16 and its end at FatOffset + 20.
    std::size_t FatEntry(const tools::BuiltRom::Placed& file) const {
        return Built.FatOffset + file.FileId * 8U;
    }
    std::uint32_t PaddingStart() const { return static_cast<std::uint32_t>(Built.Image.size()); }

    // Writes Image and opens the ROM and the level from it.
    void Open() {
        // Patching Image before this call gives a ROM that is damaged from the beginning. To act
        // as another program, a test opens first, then changes Image and writes it without calling
        // Open again.
        WriteFileBytes(Path, Image);
        LoadRomFileSystem(TheRom, Path);
        LoadLevel(TheLevel, TheRom, Defs, FindRomFile(TheRom, "A01_1_bgdat.bin").value(), "World 1-1 area 1");
    }

    // Saves, expecting a refusal whose message holds `reason`, and the file on disk and the
    // files' Contents untouched; returns the message.
    std::string ExpectRefused(const std::string& reason) {
        // Reads the disk and doesn't rely on Image, so the check holds for whatever the test has
        // put there.
        const std::vector<std::uint8_t> onDisk = ReadFileBytes(Path);
        const std::vector<std::uint8_t> objectsBefore = KeptContents(TheRom, TheLevel.ObjectFileIndex);
        const std::vector<std::uint8_t> headerBefore = KeptContents(TheRom, TheLevel.HeaderFileIndex);
        // Stays empty if the save goes through, so a caller that checks the returned message fails
        // as well.
        std::string message;
        try {
            SaveLevel(TheLevel, TheRom);
            ADD_FAILURE() << "saved";
        } catch (const LevelSaveError& error) {
            message = error.what();
            EXPECT_EQ(error.ErrorKind, LevelSaveError::Kind::Refused);
            EXPECT_THAT(message, HasSubstr(reason));
        }
        EXPECT_EQ(ReadFileBytes(Path), onDisk);
        EXPECT_EQ(KeptContents(TheRom, TheLevel.ObjectFileIndex), objectsBefore);
        EXPECT_EQ(KeptContents(TheRom, TheLevel.HeaderFileIndex), headerBefore);
        return message;
    }

    // Declared before Defs because the definitions file is written into this folder while Defs is
    // initialised.
    testing::TempDir Dir;
    Definitions Defs;
    tools::BuiltRom Built;
    std::vector<std::uint8_t> Image;
    fs::path Path;
    Rom TheRom;
    Level TheLevel;
};

// An offset as the save's messages write it: "0x0230", "0x00012000".
std::string Hex(std::uint32_t offset) {
    // Four digits up to 0xFFFF and eight above, so 0x10000 becomes 0x00010000.
    return "0x" + ZeroPadHex(static_cast<std::int32_t>(offset), offset > 0xFFFF ? 8 : 4);
}

void Put32(std::vector<std::uint8_t>& image, std::size_t offset, std::uint64_t value) {
    // Writes the low byte first: 0x1234 becomes 34 12 00 00. The 64-bit parameter takes sums of
    // offsets without a cast, but only the low 32 bits are stored. at() throws when the offset
    // lies outside the image.
    for (std::size_t i = 0; i < 4; ++i) image.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

// Repoints a file's FAT entry at `start`, keeping its size.
void MoveFatEntry(BuiltArea& area, const tools::BuiltRom::Placed& file, std::uint64_t start) {
    // Only the table changes. The file's bytes stay where they were, so a test that wants them at
    // the new place has to copy them itself.
    Put32(area.Image, area.FatEntry(file), start);
    Put32(area.Image, area.FatEntry(file) + 4, start + (file.EndOffset - file.StartOffset));
}

// Level files that a damaged ROM places over each other, over another file or over a region of
// the ROM header load, but are never written.
TEST(LevelSaverOverlapTest, LevelFilesOverlappingAnythingElseAreNotWritten) {
    const struct {
        const char* What;
        std::function<void(BuiltArea&)> Patch;
        std::string Reason;
    } cases[] = {
        {"object file over the FAT",
         [](BuiltArea& a) { MoveFatEntry(a, a.Objects(), a.Built.FatOffset + 8); }, "overlaps the FAT ("},
        {"object file over the FNT", [](BuiltArea& a) { MoveFatEntry(a, a.Objects(), a.Built.FntOffset); },
         "overlaps the FNT ("},
        {"object file inside the header file",
         [](BuiltArea& a) { MoveFatEntry(a, a.Objects(), a.Header().StartOffset + 100); },
         "overlaps the level file A01_1.bin ("},
        {"object file over the header file's last bytes",
         [](BuiltArea& a) { MoveFatEntry(a, a.Objects(), a.Header().EndOffset - 4); },
         "overlaps the level file A01_1.bin ("},
        {"another file over the object file",
         [](BuiltArea& a) { MoveFatEntry(a, a.Readme(), a.Objects().StartOffset + 4); },
         "overlaps the file readme.txt ("},
        {"header file's first byte under the ARM9 binary",
         [](BuiltArea& a) {
             // The binary starts 0x10 bytes before the header file and is 0x11 long, so it covers
             // exactly the file's first byte. With 0x10 it would only touch, as the ARM7 case of
             // the next test shows.
             Put32(a.Image, 0x20, a.Header().StartOffset - 0x10);
             Put32(a.Image, 0x2C, 0x11);
         },
         "The level file A01_1.bin ("},
        {"object file over the ARM7 binary",
         [](BuiltArea& a) {
             // A region of a single byte, the smallest that can overlap.
             Put32(a.Image, 0x30, a.Objects().StartOffset);
             Put32(a.Image, 0x3C, 1);
         },
         "overlaps the ARM7 binary"},
        {"object file over the ARM9 overlay table",
         [](BuiltArea& a) {
             // Starts 4 bytes before the object file and is 5 long, so again just the first byte
             // is shared.
             Put32(a.Image, 0x50, a.Objects().StartOffset - 4);
             Put32(a.Image, 0x54, 5);
         },
         "overlaps the ARM9 overlay table"},
        {"header file over the ARM7 overlay table",
         [](BuiltArea& a) {
             // Here the region begins inside the level file, where a check of the file's start
             // alone would not find it.
             Put32(a.Image, 0x58, a.Header().StartOffset + 8);
             Put32(a.Image, 0x5C, 0x20);
         },
         "overlaps the ARM7 overlay table"},
        {"banner inside the object file",
         [](BuiltArea& a) { Put32(a.Image, 0x68, a.Objects().StartOffset + 4); }, "overlaps the banner ("},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // A fresh ROM for each case, so that patches don't add up and the reported overlap is the
        // one just made.
        BuiltArea area;
        c.Patch(area);
        // Opening must succeed in spite of the overlap; only the save refuses, and the user can
        // still look at the level.
        area.Open();
        area.ExpectRefused(c.Reason);
    }
}

TEST(LevelSaverOverlapTest, MessageNamesBothRanges) {
    BuiltArea area;
    MoveFatEntry(area, area.Objects(), area.Built.FatOffset + 8);
    area.Open();
    // The range ends after the last byte: the moved file starts at the second FAT entry and its 22
    // bytes end at FatOffset + 30.
    const std::string objects = Hex(area.Built.FatOffset + 8) + "-" + Hex(area.Built.FatOffset + 8 + 22);
    const std::string fat = Hex(area.Built.FatOffset) + "-" + Hex(area.Built.FatOffset + area.Built.FatSize);
    area.ExpectRefused("The level file A01_1_bgdat.bin (" + objects + ") overlaps the FAT (" + fat +
                       "); the level is not saved.");
}

// What only touches a level file is no overlap: a neighbour ending where it starts, a region of no
// bytes, no banner, a file of no bytes inside it.
TEST(LevelSaverOverlapTest, TouchingAndEmptyNeighboursDoNotStopTheSave) {
    const struct {
        const char* What;
        std::function<void(BuiltArea&)> Patch;
    } cases[] = {
        {"ARM9 binary of size 0 at the object file",
         [](BuiltArea& a) {
             // Start and size are separate header fields. With size 0 the start lies on the object
             // file, yet no byte is shared.
             Put32(a.Image, 0x20, a.Objects().StartOffset);
             Put32(a.Image, 0x2C, 0);
         }},
        {"ARM7 binary ending where the header file starts",
         [](BuiltArea& a) {
             // 0x10 bytes from 0x10 before the header file end exactly at its start. Ends are
             // exclusive, so this is contact and not overlap.
             Put32(a.Image, 0x30, a.Header().StartOffset - 0x10);
             Put32(a.Image, 0x3C, 0x10);
         }},
        {"banner starting where the object file ends",
         [](BuiltArea& a) { Put32(a.Image, 0x68, a.Objects().EndOffset); }},
        {"readme.txt of no bytes inside the object file",
         [](BuiltArea& a) {
             // Start and end are equal, which makes the file empty although its position is inside
             // the object file.
             Put32(a.Image, a.FatEntry(a.Readme()), a.Objects().StartOffset + 2);
             Put32(a.Image, a.FatEntry(a.Readme()) + 4, a.Objects().StartOffset + 2);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        BuiltArea area;
        c.Patch(area);
        area.Open();
        // X of record 2 is at 10 + 2 = 12, so bytes 12 and 13 become 23 and 01. A real edit proves
        // that the save wrote and didn't merely raise no error.
        area.TheLevel.LevelObjects[1].X = 0x0123;
        SaveLevel(area.TheLevel, area.TheRom);
        // Image already contains the patch, so the comparison also shows that the save left the
        // patched header or table alone.
        std::vector<std::uint8_t> expected = area.Image;
        expected[area.Objects().StartOffset + 12] = 0x23;
        expected[area.Objects().StartOffset + 13] = 0x01;
        EXPECT_EQ(ReadFileBytes(area.Path), expected);
    }
}

// Another program moved a level file or changed the tables after the ROM was opened: its old
// bytes may still be in place, but the save must not write into what is now dead space.
TEST(LevelSaverChangedTablesTest, MovedFilesAndChangedTableFieldsAreNoticed) {
    const struct {
        const char* What;
        std::function<void(BuiltArea&)> Change;
        std::string Reason;
    } cases[] = {
        {"object file copied to the padding and repointed",
         [](BuiltArea& a) {
             // The old bytes remain as well, so comparing contents at the old place would find
             // nothing; only the FAT entry gives the move away.
             std::copy(a.Image.begin() + a.Objects().StartOffset, a.Image.begin() + a.Objects().EndOffset,
                       a.Image.begin() + a.PaddingStart());
             MoveFatEntry(a, a.Objects(), a.PaddingStart());
         },
         "the FAT entry of A01_1_bgdat.bin"},
        {"header file's end moved",
         [](BuiltArea& a) { Put32(a.Image, a.FatEntry(a.Header()) + 4, a.Header().EndOffset - 2); },
         "the FAT entry of A01_1.bin"},
        {"FAT copied to the padding and repointed",
         [](BuiltArea& a) {
             // The copied FAT is identical to the old one, so the entries still agree. What
             // differs is the header field at 0x48 that points to the table, hence the check of
             // the header's bytes.
             std::copy(a.Image.begin() + a.Built.FatOffset,
                       a.Image.begin() + a.Built.FatOffset + a.Built.FatSize,
                       a.Image.begin() + a.PaddingStart());
             Put32(a.Image, 0x48, a.PaddingStart());
         },
         "bytes 0x40-0x4F"},
        {"FNT size changed", [](BuiltArea& a) { Put32(a.Image, 0x44, a.Built.FntSize + 4); },
         "bytes 0x40-0x4F"},
        {"ROM cut inside the header's table fields", [](BuiltArea& a) { a.Image.resize(0x48); }, "too short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        BuiltArea area;
        // Opens before the change, the reverse of the overlap tests: TheRom keeps the old tables
        // while the disk gets the new ones.
        area.Open();
        area.TheLevel.LevelObjects[0].X = 999;
        c.Change(area);
        WriteFileBytes(area.Path, area.Image);
        // The first check is on the detail of the case, the second on the wording that all the
        // cases share, even for the shortened ROM.
        EXPECT_THAT(area.ExpectRefused(c.Reason), HasSubstr("was changed by another program"));
    }
}

// A header file whose sprite block overlaps the sprite block offset (bytes 48-49) or a header
// field: what is written must read back as exactly the edited sprites and fields.
TEST(LevelSaverReadBackTest, EditsThatWouldNotReadBackAreRefused) {
    // Sprite 1 at 40-51: bytes 48-49, the block offset, are its OtherBytes 2-3.
    const std::vector<std::uint8_t> overOffset =
        HeaderFile({{94, 12, 5, {0, 0, 40, 0, 0, 0}}, {3, 11, 21, {}}}, 40);
    // Sprite 1 at 110-121: the time limit (bytes 116-117) is its OtherBytes 0-1.
    const std::vector<std::uint8_t> overField =
        HeaderFile({{94, 12, 5, {7, 0, 0, 0, 0, 0}}, {3, 11, 21, {}}}, 110);
    // Both headers load consistently. In `overOffset` the sprite's bytes 40 and 0 are the block
    // offset itself, and in `overField` its byte 7 is also the time limit. Only an edit to one
    // side changes the other.
    const struct {
        const char* What;
        std::vector<std::uint8_t> Header;
        std::function<void(Level&)> Edit;
        std::string Reason;
    } cases[] = {
        {"sprite moves the block onto sprite 2", overOffset,
         [](Level& l) {
             // 52 is 40 + 12, the start of sprite 2. Read back from there, sprite 1 is gone and
             // one sprite is left.
             l.LevelSprites[0].OtherBytes[2] = 52;
             StoreSprite(l, 0);
         },
         "A01_1.bin would read back 1 sprite instead of the 2 edited (its sprite block, 0x0028-0x0042, "
         "overlaps the sprite block offset at bytes 48-49)."},
        {"sprite moves the block past the header's end", overOffset,
         [](Level& l) {
             // Sets the high byte of the offset, so 40 becomes 40 + 256 = 296, beyond the end of
             // the header file.
             l.LevelSprites[0].OtherBytes[3] = 1;
             StoreSprite(l, 0);
         },
         "saved like this, it would no longer load"},
        {"sprite moves the block onto other bytes", overOffset,
         [](Level& l) {
             // 28 is 12 bytes before the real block, so reading would begin one sprite too early,
             // on header bytes that aren't a sprite.
             l.LevelSprites[0].OtherBytes[2] = 28;
             StoreSprite(l, 0);
         },
         "A01_1.bin would read back"},
        {"time limit written over sprite 1", overField,
         [](Level& l) { WriteHeaderField(l.HeaderBytes, HeaderField::TimeLimit, 300); },
         "would read back sprite 1 as ObjType 94, X 12, Y 5, bytes 2C 01 00 00 00 00 instead of ObjType 94, "
         "X 12, Y 5, bytes 07 00 00 00 00 00 (its sprite block, 0x006E-0x0088, overlaps the header field "
         "Start "
         "time limit at byte 116)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        BuiltArea area(c.Header);
        area.Open();
        // The edit is made to the loaded level, and in each case it is valid in itself; the
        // conflict appears only once the header bytes are read again.
        c.Edit(area.TheLevel);
        area.ExpectRefused(c.Reason);
    }
}

// The same overlapping shapes save when what is written reads back as the level shown: a sprite
// edit that leaves the block offset, or one that changes a field's bytes along with the sprite.
TEST(LevelSaverReadBackTest, OverlappingBlocksSaveWhatReadsBack) {
    const struct {
        const char* What;
        std::vector<std::uint8_t> Header;
        std::function<void(Level&)> Edit;
        // Counted from the start of the header file, so the file's own start in the ROM is added
        // when the expected image is made.
        std::size_t ChangedAt;  // in the header file
        std::vector<std::uint8_t> Bytes;
    } cases[] = {
        {"sprite over the block offset moved",
         HeaderFile({{94, 12, 5, {0, 0, 40, 0, 0, 0}}, {3, 11, 21, {}}}, 40),
         [](Level& l) {
             // X is at byte 2 of the sprite, 40 + 2 = 42, clear of the block offset at 48. The
             // block therefore still starts where the sprites are.
             l.LevelSprites[0].X = 300;
             StoreSprite(l, 0);
         },
         42,
         {0x2C, 0x01}},
        {"sprite over the time limit changes it",
         HeaderFile({{94, 12, 5, {7, 0, 0, 0, 0, 0}}, {3, 11, 21, {}}}, 110),
         [](Level& l) {
             // The first of OtherBytes is at 110 + 6 = 116, the low byte of the time limit. The
             // limit goes from 7 to 9 with the sprite, and since both are read from the same byte,
             // they agree after loading.
             l.LevelSprites[0].OtherBytes[0] = 9;
             StoreSprite(l, 0);
         },
         116,
         {9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        BuiltArea area(c.Header);
        area.Open();
        c.Edit(area.TheLevel);
        SaveLevel(area.TheLevel, area.TheRom);
        std::vector<std::uint8_t> expected = area.Image;
        std::copy(c.Bytes.begin(), c.Bytes.end(), expected.begin() + area.Header().StartOffset + c.ChangedAt);
        EXPECT_EQ(ReadFileBytes(area.Path), expected);
    }
}

}  // namespace
}  // namespace tessary
