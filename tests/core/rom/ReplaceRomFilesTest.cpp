// Tests of putting files into a ROM file on disk: nothing written when nothing changes, saves of
// two processes at once, tables that point past the image, backups within one second and long
// ROM names.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/rom/NitroRom.h"
#include "core/rom/SafeSave.h"
#include "rombuilder/RomBuilder.h"
#include "support/TempDir.h"

namespace tessary {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using tools::ReadFileBytes;
using tools::WriteFileBytes;

void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (std::size_t n = 0; n < 4; ++n) bytes[at + n] = static_cast<std::uint8_t>(value >> (8 * n));
}

// A ROM on disk of three files a.bin, b.bin and c.bin (file ids 1-3 after one unnamed id), with
// the header's used-area end, opened.
struct RomOnDisk {
    explicit RomOnDisk(const std::string& name = "game.nds") {
        tools::RomFolder root;
        root.AddFile("a.bin", std::vector<std::uint8_t>(40, 'a'));
        root.AddFile("b.bin", std::vector<std::uint8_t>(40, 'b'));
        root.AddFile("c.bin", std::vector<std::uint8_t>(4000, 'c'));
        tools::RomBuildOptions options;
        options.FirstFileId = 1;
        options.WriteHeaderSizes = true;
        Built = tools::BuildRom(root, options);
        Path = Dir / name;
        WriteFileBytes(Path, Built.Image);
        LoadRomFileSystem(TheRom, Path);
    }

    std::int32_t Index(const char* name) const { return FindRomFile(TheRom, name).value(); }
    std::size_t FatEntry(std::int32_t index) const { return Built.FatOffset + (index - 1) * 8; }

    testing::TempDir Dir;
    tools::BuiltRom Built;
    fs::path Path;
    Rom TheRom;
};

SaveOptions NoSync(int backups = 0) {
    SaveOptions options;
    options.BackupsKept = backups;
    options.SyncToDisk = false;
    return options;
}

TEST(ReplaceRomFilesTest, UnchangedFilesWriteNothing) {
    RomOnDisk rom;
    struct stat before {};
    ASSERT_EQ(::stat(rom.Path.c_str(), &before), 0);
    const std::int32_t a = rom.Index("a.bin");
    const SaveOutcome outcome =
        ReplaceRomFiles(rom.TheRom, {{a, std::vector<std::uint8_t>(40, 'a'), "a.bin"}}, NoSync(10));
    EXPECT_EQ(outcome, SaveOutcome::NothingToSave);
    struct stat after {};
    ASSERT_EQ(::stat(rom.Path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_FALSE(fs::exists(BackupFolder(rom.Path)));
    EXPECT_EQ(std::distance(fs::directory_iterator(rom.Dir.Path()), fs::directory_iterator()), 1);

    EXPECT_EQ(ReplaceRomFiles(rom.TheRom, {{a, std::vector<std::uint8_t>(40, 'A'), "a.bin"}}, NoSync()),
              SaveOutcome::Saved);
    EXPECT_EQ(RomFileBytes(rom.TheRom, a)[0], 'A');
}

// Two processes save different files of one ROM they opened at the same moment: each change is
// kept, or the save that would lose one is refused.
TEST(ReplaceRomFilesTest, SavesAtTheSameMomentLoseNothing) {
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        RomOnDisk rom;
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        std::vector<pid_t> children;
        for (const char* name : {"a.bin", "b.bin"}) {
            const pid_t child = fork();
            if (child == 0) {
                ::close(go[1]);
                char byte = 0;
                if (::read(go[0], &byte, 1) != 0) _exit(10);
                try {
                    // Growing the file moves it, so that both saves rewrite the FAT and header.
                    ReplaceRomFiles(rom.TheRom,
                                    {{rom.Index(name), std::vector<std::uint8_t>(200, 'x'), name}}, NoSync());
                    _exit(0);
                } catch (const SafeSaveError& error) {
                    _exit(std::string(error.what()).find("changed by another program") != std::string::npos
                              ? 3
                              : 4);
                }
            }
            children.push_back(child);
        }
        ::close(go[0]);
        ::close(go[1]);  // both start now
        std::vector<int> codes;
        for (const pid_t child : children) {
            int status = 0;
            waitpid(child, &status, 0);
            codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        }
        Rom now;
        LoadRomFileSystem(now, rom.Path);
        const char* names[] = {"a.bin", "b.bin"};
        for (std::size_t n = 0; n < 2; ++n) {
            SCOPED_TRACE(names[n]);
            ASSERT_TRUE(codes[n] == 0 || codes[n] == 3) << codes[n];
            const auto bytes = RomFileBytes(now, FindRomFile(now, names[n]).value());
            if (codes[n] == 0) {
                EXPECT_EQ(bytes.size(), 200u) << "a reported save was lost";
            }
        }
    }
}

// A used-area end at 0x80 far beyond the image, or an unnamed FAT entry pointing past it, must not
// make the file that moves land gigabytes out.
TEST(ReplaceRomFilesTest, TablesPointingPastTheImageDoNotGrowIt) {
    const struct {
        const char* What;
        void (*Patch)(RomOnDisk&, std::vector<std::uint8_t>&);
    } cases[] = {
        {"used size 0x80000000",
         [](RomOnDisk&, std::vector<std::uint8_t>& image) { Put32(image, 0x80, 0x80000000); }},
        {"unnamed FAT entry past the image",
         [](RomOnDisk& rom, std::vector<std::uint8_t>& image) {
             Put32(image, rom.Built.FatOffset, 0x7FFFF000);
             Put32(image, rom.Built.FatOffset + 4, 0x7FFFF010);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        RomOnDisk rom;
        std::vector<std::uint8_t> image = rom.Built.Image;
        c.Patch(rom, image);
        WriteFileBytes(rom.Path, image);
        LoadRomFileSystem(rom.TheRom, rom.Path);
        const std::int32_t a = rom.Index("a.bin");
        ReplaceRomFiles(rom.TheRom, {{a, std::vector<std::uint8_t>(300, 'z'), "a.bin"}}, NoSync());
        EXPECT_LE(fs::file_size(rom.Path), image.size() + 300 + 0x200);
        Rom reopened;
        LoadRomFileSystem(reopened, rom.Path);
        EXPECT_EQ(RomFileBytes(reopened, a).size(), 300u);
    }
}

// More saves than backups kept within one second: the newest ten stay, each the ROM as it was
// before one of the last ten saves.
TEST(ReplaceRomFilesTest, ManySavesInOneSecondKeepTheNewestBackups) {
    RomOnDisk rom;
    const std::int32_t a = rom.Index("a.bin");
    std::vector<ino_t> replaced;
    for (int save = 0; save < 25; ++save) {
        struct stat before {};
        ASSERT_EQ(::stat(rom.Path.c_str(), &before), 0);
        replaced.push_back(before.st_ino);
        ReplaceRomFiles(rom.TheRom,
                        {{a, std::vector<std::uint8_t>(40, static_cast<std::uint8_t>(save)), "a.bin"}},
                        NoSync(10));
    }
    std::vector<ino_t> kept;
    for (const auto& entry : fs::directory_iterator(BackupFolder(rom.Path))) {
        struct stat status {};
        ASSERT_EQ(::stat(entry.path().c_str(), &status), 0);
        kept.push_back(status.st_ino);
    }
    EXPECT_THAT(kept, ::testing::UnorderedElementsAreArray(replaced.end() - 10, replaced.end()));
}

// A ROM whose name takes most of the 255 bytes a name may have saves, with its backups.
TEST(ReplaceRomFilesTest, LongRomNamesSaveWithBackups) {
    for (const std::size_t length : {240u, 255u}) {
        SCOPED_TRACE(length);
        RomOnDisk rom(std::string(length - 4, 'n') + ".nds");
        const std::int32_t a = rom.Index("a.bin");
        for (int save = 0; save < 2; ++save) {
            ReplaceRomFiles(rom.TheRom,
                            {{a, std::vector<std::uint8_t>(40, static_cast<std::uint8_t>(save)), "a.bin"}},
                            NoSync(10));
        }
        EXPECT_EQ(RomFileBytes(rom.TheRom, a)[0], 1);
        std::size_t backups = 0;
        for (const auto& entry : fs::directory_iterator(BackupFolder(rom.Path))) {
            EXPECT_LE(entry.path().filename().string().size(), 255u);
            EXPECT_THAT(entry.path().filename().string(), ::testing::EndsWith(".nds"));
            ++backups;
        }
        EXPECT_EQ(backups, 2u);
    }
}

TEST(ReplaceRomFilesTest, BackupFailureIsItsOwnKind) {
    RomOnDisk rom;
    WriteFileBytes(BackupFolder(rom.Path), {1});  // a file where the folder should be
    try {
        ReplaceRomFiles(rom.TheRom, {{rom.Index("a.bin"), std::vector<std::uint8_t>(40, 'q'), "a.bin"}},
                        NoSync(10));
        FAIL() << "saved";
    } catch (const SafeSaveError& error) {
        EXPECT_EQ(error.ErrorKind, SafeSaveError::Kind::BackupFailed);
        EXPECT_THAT(error.what(), HasSubstr("nothing was written"));
    }
    EXPECT_EQ(ReadFileBytes(rom.Path), rom.Built.Image);
}

}  // namespace
}  // namespace tessary
