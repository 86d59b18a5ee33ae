// Tests of saving a level that changes size, and of the save's safety: the ROM is replaced whole or
// not at all (killed saves, a full disk, a read-only folder), backups, symbolic links and
// permission bits.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <random>
#include <regex>
#include <thread>

#include "core/level/Level.h"
#include "core/rom/NitroRom.h"
#include "core/rom/RomWriter.h"
#include "core/rom/SafeSave.h"
#include "rombuilder/RomBuilder.h"
#include "support/LevelFiles.h"
#include "support/TempDir.h"

namespace tessary {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing::HeaderFile;
using testing::ObjectFile;
using testing::ObjectRecord;
using tools::ReadFileBytes;
using tools::WriteFileBytes;

// A ROM on disk with readme.txt, the area A01_1 and `bigFile` more bytes in a last file, with the
// header's used-area end, capacity and CRC, opened with its level.
struct SavedArea {
    explicit SavedArea(std::size_t bigFile = 100,
                       std::vector<std::uint8_t> objects = ObjectFile({{5, 0, 10, 20, 3, 4},
                                                                       {6, 1, 30, 40, 2, 2}}))
        : Defs(testing::WriteDefinitions(Dir.Path(), "")) {
        tools::RomFolder root;
        root.AddFile("readme.txt", std::vector<std::uint8_t>(64, 'r'));
        tools::RomFolder& course = root.AddFolder("course");
        course.AddFile("A01_1_bgdat.bin", std::move(objects));
        course.AddFile("A01_1.bin", HeaderFile({{94, 12, 5, {1, 2, 3, 4, 5, 6}}, {3, 11, 21, {}}}));
        root.AddFile("z.bin", std::vector<std::uint8_t>(bigFile, 0x5A));
        tools::RomBuildOptions options;
        options.WriteHeaderSizes = true;
        Image = tools::BuildRom(root, options).Image;
        Path = Dir / "game.nds";
        WriteFileBytes(Path, Image);
        Open();
    }

    void Open() {
        LoadRomFileSystem(TheRom, Path);
        LoadLevel(TheLevel, TheRom, Defs, FindRomFile(TheRom, "A01_1_bgdat.bin").value(), "World 1-1 area 1");
    }

    // One more object, so that the object file outgrows its place.
    void AddObject() {
        // Coloured as the loader colours it (no definitions: every object alike).
        TheLevel.LevelObjects.push_back({1, 2, 3, 4, 0x11, 0, TheLevel.LevelObjects[0].Colour});
    }

    // The image saving the current level must give, by the ROM writer's rules.
    std::vector<std::uint8_t> ExpectedImage() const {
        std::vector<std::uint8_t> table;
        for (std::int16_t n = 1; static_cast<std::size_t>(n) <= TheLevel.ObjectCount(); ++n) {
            const LevelObject& o = TheLevel.LevelObjects[static_cast<std::size_t>(n) - 1];
            table.insert(table.end(), {o.Tile1, o.Tile2});
            for (const std::int16_t field : {o.X, o.Y, o.Width, o.Height}) {
                table.push_back(static_cast<std::uint8_t>(field & 0xFF));
                table.push_back(static_cast<std::uint8_t>((field >> 8) & 0xFF));
            }
        }
        table.insert(table.end(), {0xFF, 0xFF});
        const std::vector<RomReplacement> replaced{
            {TheLevel.ObjectFileIndex, table}, {TheLevel.HeaderFileIndex, TheLevel.HeaderBytes.RawBytes()}};
        return RewriteRomImage(ReadFileBytes(Path), replaced);
    }

    std::vector<fs::path> Temporaries() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(Dir.Path())) {
            if (entry.path().filename().string().ends_with(".tessary-tmp")) found.push_back(entry.path());
        }
        return found;
    }

    testing::TempDir Dir;
    Definitions Defs;
    std::vector<std::uint8_t> Image;
    fs::path Path;
    Rom TheRom;
    Level TheLevel;
};

TEST(LevelSaveMovingTest, GrownObjectFileMovesAndTheRomIsReadAgain) {
    SavedArea area;
    area.AddObject();
    const std::vector<std::uint8_t> expected = area.ExpectedImage();
    SaveLevel(area.TheLevel, area.TheRom);
    EXPECT_EQ(ReadFileBytes(area.Path), expected);

    // The open Rom now describes the new image: the file's new place and bytes, the same level.
    const RomFileEntry& objects =
        area.TheRom.RomFiles[static_cast<std::size_t>(area.TheLevel.ObjectFileIndex)];
    EXPECT_EQ(objects.StartOffset % 0x200, 0);
    EXPECT_GE(static_cast<std::size_t>(objects.StartOffset), area.Image.size());
    const Level edited = area.TheLevel;
    area.Open();
    EXPECT_EQ(area.TheLevel, edited);

    // Every object removed: the file becomes FF FF in place.
    area.TheLevel.LevelObjects.clear();
    const std::vector<std::uint8_t> emptied = area.ExpectedImage();
    SaveLevel(area.TheLevel, area.TheRom);
    EXPECT_EQ(ReadFileBytes(area.Path), emptied);
    const std::span<const std::uint8_t> bytes = RomFileBytes(area.TheRom, area.TheLevel.ObjectFileIndex);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), (std::vector<std::uint8_t>{0xFF, 0xFF}));
}

TEST(LevelSaveMovingTest, ObjectFileOfAnOddSizeSavesAsExactlyTheTable) {
    // 751 bytes load as 75 objects, whose table with its end marker takes 752.
    std::vector<ObjectRecord> records(75, ObjectRecord{1, 0, 2, 3, 1, 1});
    std::vector<std::uint8_t> objects = ObjectFile(records);
    objects.pop_back();
    SavedArea area(100, objects);
    ASSERT_EQ(area.TheLevel.ObjectCount(), 75);
    const std::vector<std::uint8_t> expected = area.ExpectedImage();
    SaveLevel(area.TheLevel, area.TheRom);
    EXPECT_EQ(ReadFileBytes(area.Path), expected);
    EXPECT_EQ(RomFileBytes(area.TheRom, area.TheLevel.ObjectFileIndex).size(), 752u);
}

TEST(LevelSaveBackupTest, BackupsAreHardLinksNamedByTimeAndPrunedToTheNewest) {
    SavedArea area;
    const fs::path folder = BackupFolder(area.Path);
    EXPECT_EQ(folder, area.Dir / "game.nds.backups");
    fs::create_directories(folder);
    // Files of other names are never pruned.
    for (const char* foreign :
         {"notes.txt", "game 2000-01-01 00-00-00.nds.txt", "other 2000-01-01 00-00-00.nds"})
        WriteFileBytes(folder / foreign, {1});

    std::vector<ino_t> oldInodes;
    for (int save = 0; save < 4; ++save) {
        struct stat before {};
        ASSERT_EQ(::stat(area.Path.c_str(), &before), 0);
        oldInodes.push_back(before.st_ino);
        area.AddObject();
        SaveLevel(area.TheLevel, area.TheRom, SaveOptions{3});
    }
    const std::regex name(R"(game \d{4}-\d{2}-\d{2} \d{2}-\d{2}-\d{2}( \(\d+\))?\.nds)");
    std::vector<ino_t> kept;
    std::size_t others = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string file = entry.path().filename().string();
        if (!std::regex_match(file, name)) {
            ++others;
            continue;
        }
        struct stat status {};
        ASSERT_EQ(::stat(entry.path().c_str(), &status), 0);
        kept.push_back(status.st_ino);
    }
    EXPECT_EQ(others, 3u);
    // The newest three, each the old ROM's own inode (a hard link, no copy).
    EXPECT_THAT(kept, ::testing::UnorderedElementsAre(oldInodes[1], oldInodes[2], oldInodes[3]));
}

TEST(LevelSaveBackupTest, BackupsKeptZeroMakesNone) {
    SavedArea area;
    area.AddObject();
    SaveLevel(area.TheLevel, area.TheRom, SaveOptions{0});
    EXPECT_FALSE(fs::exists(BackupFolder(area.Path)));
}

TEST(LevelSaveBackupTest, SecondBackupOfTheSameSecondGetsItsOwnName) {
    std::tm time{};
    time.tm_year = 124;
    time.tm_mon = 4;
    time.tm_mday = 1;
    time.tm_hour = 13;
    time.tm_min = 45;
    time.tm_sec = 7;
    EXPECT_EQ(BackupFileName("/x/game.nds", time), "game 2024-05-01 13-45-07.nds");
    EXPECT_EQ(BackupFileName("/x/game.nds", time, 2), "game 2024-05-01 13-45-07 (2).nds");
}

TEST(LevelSaveFileTest, SymbolicLinkStaysAndItsTargetIsSavedWithItsPermissionBits) {
    SavedArea area;
    fs::create_directory(area.Dir / "real");
    const fs::path target = area.Dir / "real" / "game.nds";
    fs::rename(area.Path, target);
    fs::create_symlink(target, area.Path);
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    area.Open();
    area.AddObject();
    const std::vector<std::uint8_t> expected = area.ExpectedImage();
    SaveLevel(area.TheLevel, area.TheRom);

    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(area.Path)));
    EXPECT_EQ(fs::read_symlink(area.Path), target);
    EXPECT_EQ(ReadFileBytes(target), expected);
    EXPECT_EQ(fs::status(target).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // No temporary file left beside the target, where the new image was made.
    EXPECT_EQ(std::distance(fs::directory_iterator(area.Dir / "real"), fs::directory_iterator()), 1);
}

TEST(LevelSaveFileTest, StaleTemporariesOfEndedProcessesAreRemovedOthersKept) {
    SavedArea area;
    const pid_t ended = fork();
    if (ended == 0) _exit(0);
    ASSERT_GT(ended, 0);
    waitpid(ended, nullptr, 0);
    const fs::path stale = TemporaryFileFor(area.Path, ended, 0x1234);
    // What earlier versions named by the file and the process id only; one of this process's id
    // (a reused one) no longer stands in the way of a save.
    const fs::path olderStale = area.Dir / (".game.nds." + std::to_string(ended) + ".tessary-tmp");
    const fs::path reused = area.Dir / (".game.nds." + std::to_string(::getpid()) + ".tessary-tmp");
    const fs::path fresh = TemporaryFileFor(area.Path, ended, 0x5678);  // may be a save of a moment ago
    const fs::path running = TemporaryFileFor(area.Path, 1, 0x9ABC);    // init always runs
    const fs::path foreign = area.Dir / ".game.nds.12.tmp";
    const auto minutesAgo = fs::file_time_type::clock::now() - std::chrono::minutes(2);
    for (const fs::path& path : {stale, olderStale, reused, fresh, running, foreign}) {
        WriteFileBytes(path, {1});
        if (path != fresh) fs::last_write_time(path, minutesAgo);
    }

    area.AddObject();
    SaveLevel(area.TheLevel, area.TheRom);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_FALSE(fs::exists(olderStale));
    for (const fs::path& kept : {reused, fresh, running, foreign}) {
        SCOPED_TRACE(kept.filename().string());
        EXPECT_TRUE(fs::exists(kept));
    }
    // Writers of other files clean up the same way.
    WriteFileBytes(stale, {1});
    fs::last_write_time(stale, minutesAgo);
    WriteFileAtomically(area.Dir / "export.json", std::vector<std::uint8_t>{'{', '}'});
    EXPECT_FALSE(fs::exists(stale));
}

// Runs `body` in a child process and returns its exit code (or 128 + the signal that ended it).
int InChild(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) _exit(body());
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return 255;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(LevelSaveCrashTest, KilledSaveLeavesTheOldRomOrTheNewOneAndNoTemporaryAfterTheNext) {
    SavedArea area(3 << 20);  // a few MiB, so that a save takes long enough to be cut short
    area.AddObject();
    const std::vector<std::uint8_t> old = area.Image;
    const std::vector<std::uint8_t> expected = area.ExpectedImage();

    // How long one save takes, measured on a copy.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(InChild([&] {
                  Rom rom = area.TheRom;
                  SaveLevel(area.TheLevel, rom);
                  return 0;
              }),
              0);
    const auto duration = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(ReadFileBytes(area.Path), expected);

    std::mt19937 random(12345);
    int sawOld = 0, sawNew = 0;
    for (int kill = 0; kill < 30; ++kill) {
        WriteFileBytes(area.Path, old);
        const pid_t child = fork();
        if (child == 0) {
            Rom rom = area.TheRom;
            SaveLevel(area.TheLevel, rom);
            _exit(0);
        }
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(std::chrono::duration_cast<std::chrono::microseconds>(duration) *
                                    std::uniform_real_distribution<double>(0, 1)(random));
        ::kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        const std::vector<std::uint8_t> now = ReadFileBytes(area.Path);
        ASSERT_TRUE(now == old || now == expected) << "a mixed ROM after kill " << kill;
        (now == old ? sawOld : sawNew)++;
    }
    RecordProperty("KilledBeforeRename", sawOld);
    RecordProperty("KilledAfterRename", sawNew);

    // The next save removes what a killed one left, once it is older than a minute.
    for (const fs::path& left : area.Temporaries())
        fs::last_write_time(left, fs::file_time_type::clock::now() - std::chrono::minutes(2));
    WriteFileBytes(area.Path, old);
    SaveLevel(area.TheLevel, area.TheRom);
    EXPECT_TRUE(area.Temporaries().empty());
    EXPECT_EQ(ReadFileBytes(area.Path), expected);
}

TEST(LevelSaveCrashTest, FullDiskRefusesTheSaveAndLeavesTheRomAndNoTemporary) {
    SavedArea area(1 << 20);
    area.AddObject();
    const std::uint64_t limit = area.Image.size() / 2;
    const int result = InChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);  // writes past the limit then fail with EFBIG
        const rlimit size{limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &size) != 0) return 100;
        try {
            SaveLevel(area.TheLevel, area.TheRom);
            return 1;
        } catch (const LevelSaveError& error) {
            const std::string message = error.what();
            const bool named = message.find(area.Path.string()) != std::string::npos &&
                               message.find("unchanged") != std::string::npos;
            return error.ErrorKind == LevelSaveError::Kind::WriteFailed && named ? 0 : 2;
        }
    });
    EXPECT_EQ(result, 0) << "1: saved past the limit; 2: wrong error";
    EXPECT_EQ(ReadFileBytes(area.Path), area.Image);
    EXPECT_TRUE(area.Temporaries().empty());
}

// Runs `body` where permission bits apply: as root, in a child that has become "nobody".
int WithoutRoot(const std::function<int()>& body) {
    return InChild([&] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 100;
        return body();
    });
}

TEST(LevelSaveCrashTest, ReadOnlyFolderRefusesTheSaveNamingTheFolder) {
    SavedArea area;
    area.AddObject();
    fs::permissions(area.Path, fs::perms::all);
    fs::permissions(area.Dir.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
    if (geteuid() != 0) fs::permissions(area.Dir.Path(), fs::perms::owner_write, fs::perm_options::remove);
    const int result = WithoutRoot([&] {
        if (access(area.Dir.Path().c_str(), W_OK) == 0) return 3;
        try {
            SaveLevel(area.TheLevel, area.TheRom, SaveOptions{0});
            return 1;
        } catch (const LevelSaveError& error) {
            const std::string message = error.what();
            const bool says = message.find("cannot hold the temporary file") != std::string::npos &&
                              message.find(area.Dir.Path().string()) != std::string::npos;
            return error.ErrorKind == LevelSaveError::Kind::Refused && says ? 0 : 2;
        }
    });
    EXPECT_EQ(result, 0) << "1: saved into a read-only folder; 2: wrong error; 3: the folder stayed "
                            "writable; 100: root could not be left";
    EXPECT_EQ(ReadFileBytes(area.Path), area.Image);
}

}  // namespace
}  // namespace tessary
