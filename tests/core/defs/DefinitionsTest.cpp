// Tests of the definitions file: the lookup grammar, the typed lookups, reading the file once, the
// object colour rule, preview paths and the scan of all defined types.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "core/defs/Definitions.h"
#include "support/TempDir.h"

namespace tessary {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Checks how a definitions file becomes values, lists, colours and picture paths. Most tests write
// a small text to a temporary folder or parse it directly, then compare single lookups, typed
// lookups or whole lists with expected values. Loading and parsing both give a Definitions value
// that answers later questions without the file, while the scan goes back to the path it is given.
// The remaining tests build real folders, links and permissions, because the preview paths and the
// handling of unreadable files depend on what the file system holds.
void WriteFile(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    // A fatal assertion in a helper leaves only the helper. The calling test goes on, with this
    // failure recorded.
    ASSERT_TRUE(out.good()) << file;
}

// The value as the lookup gives it, "ERROR" standing for none.
std::string Lookup(const Definitions& defs, std::string_view section, std::string_view key) {
    // The copy matters: callers pass temporary Definitions objects, and a view into one would
    // dangle once the statement ends. A value spelt "ERROR" looks the same as none here, so tests
    // that must tell them apart call Value themselves.
    return std::string(defs.Value(section, key).value_or("ERROR"));
}

// The example file of a well-formed definitions file, with CR LF line ends.
const std::string ExampleFile =
    ";shared set\r\n[0]\r\nsectcolour=2\r\n0=Brick block\r\n0pic=brick.bmp\r\n0desc=A plain brick.\r\n"
    "5=Pipe\r\n5colour=10\r\n[sprites]\r\n94=Walker\r\n94desc=Walks to the left.\r\n";

// Names a path but creates nothing there, so a test can start from a missing file, a folder or a
// pipe in its place.
class DefinitionsFileTest : public ::testing::Test {
protected:
    testing::TempDir Dir;
    // Built from Dir, so it has to be declared after it.
    fs::path File = Dir / "objdef.ini";
};

// One file text, one question put to it and the expected answer, where "ERROR" means that nothing
// was found.
struct LookupCase {
    const char* Name;
    std::string Content;
    std::string Section;
    std::string Key;
    std::string Expected;
};

TEST_F(DefinitionsFileTest, LookupFollowsTheGrammar) {
    // Section names and keys ignore case, while values keep theirs. A header must fill its line
    // exactly, so a blank on either side spoils it. A "[" inside a value ends the section, and
    // even the line that holds it is lost. The key asked for decides where a line is split:
    // "A=B=c" answers "c" to the key "a=b", just as "a=b=c" answers "b=c" to "a".
    const LookupCase cases[] = {
        {"name of a type", "[0]\r\n5=Pipe\r\n", "0", "5", "Pipe"},
        {"longer key with the same end", "[0]\r\n15=Big pipe\r\n", "0", "5", "ERROR"},
        {"key with a suffix", "[0]\r\n5pic=pipe.bmp\r\n", "0", "5", "ERROR"},
        {"key with a suffix, looked up", "[0]\r\n5pic=pipe.bmp\r\n", "0", "5pic", "pipe.bmp"},
        {"header in mixed case", "[Sprites]\r\n94=Walker\r\n", "sprites", "94", "Walker"},
        {"section argument in upper case", "[sprites]\r\n94=Walker\r\n", "SPRITES", "94", "Walker"},
        {"key in upper case, value kept", "[0]\r\n5PIC=Brick.BMP\r\n", "0", "5pic", "Brick.BMP"},
        {"blank after the header", "[0] \r\n5=Pipe\r\n", "0", "5", "ERROR"},
        {"blank before the header", " [0]\r\n5=Pipe\r\n", "0", "5", "ERROR"},
        {"\"[\" in a value closes the section", "[0]\r\n5desc=Pipe [tall]\r\n", "0", "5desc", "ERROR"},
        {"lines after it are outside", "[0]\r\n5desc=Pipe [tall]\r\n6=Pipe\r\n", "0", "6", "ERROR"},
        {"comment does not close", "[0]\r\n;[1]\r\n5=Pipe\r\n", "0", "5", "Pipe"},
        {"comment does not open", "[1]\r\n;[0]\r\n5=Pipe\r\n", "0", "5", "ERROR"},
        {"commented definition", "[0]\r\n;5=Pipe\r\n", "0", ";5", "ERROR"},
        {"trailing blanks kept", "[0]\r\n5=Pipe  \r\n", "0", "5", "Pipe  "},
        {"empty value", "[0]\r\n5=\r\n", "0", "5", ""},
        {"first of two wins", "[0]\r\n5=A\r\n5=B\r\n", "0", "5", "A"},
        {"blank before \"=\"", "[0]\r\n5 =Pipe\r\n", "0", "5", "ERROR"},
        {"blank before the key", "[0]\r\n 5=Pipe\r\n", "0", "5", "ERROR"},
        {"other section", "[1]\r\n5=Pipe\r\n", "0", "5", "ERROR"},
        {"before the first header", "5=Pipe\r\n[0]\r\n", "0", "5", "ERROR"},
        {"header twice, second part", "[0]\r\n1=A\r\n[1]\r\n2=B\r\n[0]\r\n3=C\r\n", "0", "3", "C"},
        {"header twice, first part wins", "[0]\r\n3=A\r\n[1]\r\n[0]\r\n3=C\r\n", "0", "3", "A"},
        {"header twice, between them", "[0]\r\n1=A\r\n[1]\r\n2=B\r\n[0]\r\n3=C\r\n", "0", "2", "ERROR"},
        {"section name holding brackets", "[a[b]]\r\nk=v\r\n", "a[b]", "k", "v"},
        {"empty section name", "[]\r\nk=v\r\n", "", "k", "v"},
        {"value holding \"=\"", "[0]\r\na=b=c\r\n", "0", "a", "b=c"},
        {"key holding \"=\"", "[0]\r\nA=B=c\r\n", "0", "a=b", "c"},
        {"key holding \"=\", first wins", "[0]\r\na=b\r\na=b=1\r\na=b=2\r\n", "0", "a=b", "1"},
        {"key holding \"=\", other section", "[1]\r\na=b=1\r\n[0]\r\n", "0", "a=b", "ERROR"},
        {"key holding a line end", "[0]\r\n5=Pipe\r\n", "0", "5=Pipe\r\n5", "ERROR"},
        {"lone CR ends lines", "[0]\r5=Pipe\r6=Big\r", "0", "5", "Pipe"},
        {"lone LF ends lines", "[0]\n5=Pipe\n", "0", "5", "Pipe"},
        {"LF CR is two line ends", "[0]\n\r5=Pipe", "0", "5", "Pipe"},
        {"last line without end", "[0]\r\n5=Pipe", "0", "5", "Pipe"},
        {"empty file", "", "0", "5", "ERROR"},
        {"example: section colour", ExampleFile, "0", "sectcolour", "2"},
        {"example: sprite description", ExampleFile, "sprites", "94desc", "Walks to the left."},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Replaces the text of the case before, as the cases share one path.
        WriteFile(File, c.Content);
        // Read from the file and parsed from the same text alike.
        EXPECT_EQ(Lookup(Definitions::Load(File), c.Section, c.Key), c.Expected);
        EXPECT_EQ(Lookup(Definitions::Parse(c.Content, File), c.Section, c.Key), c.Expected);
    }
}

TEST_F(DefinitionsFileTest, OneParseAnswersEveryLookup) {
    // The example ends inside its sprite section, so the added header opens section 0 a second
    // time. Its line must be found along with those of the first part.
    const Definitions defs = Definitions::Parse(ExampleFile + "[0]\r\na=b=c\r\n", File);
    // The second round asks the same object again, to show that answering a lookup does not change
    // later answers.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(Lookup(defs, "0", "0"), "Brick block");
        EXPECT_EQ(Lookup(defs, "0", "0pic"), "brick.bmp");
        EXPECT_EQ(Lookup(defs, "0", "5colour"), "10");
        // 94 is defined only among the sprites, and sections do not fall back on one another.
        EXPECT_EQ(Lookup(defs, "0", "94"), "ERROR");
        EXPECT_EQ(Lookup(defs, "sprites", "94"), "Walker");
        EXPECT_EQ(Lookup(defs, "0", "a=b"), "c");
        EXPECT_EQ(Lookup(defs, "7", "0"), "ERROR");
    }
    // An empty value is a value.
    EXPECT_EQ(Definitions::Parse("[0]\n5=\n", File).Value("0", "5"), std::optional<std::string_view>(""));
}

TEST_F(DefinitionsFileTest, TypedLookups) {
    // The pictures must exist, since a picture lookup gives a path only for a file that is there.
    fs::create_directories(Dir / "previews");
    WriteFile(Dir / "previews" / "brick.bmp", "BM");
    WriteFile(Dir / "previews" / "walker.bmp", "BM");
    // Parsing takes the text from memory, and nothing is written at the path passed with it. The
    // path still matters, because the pictures are looked for in the previews folder beside it.
    const Definitions defs = Definitions::Parse(
        ExampleFile + "[sprites]\r\n94pic=walker.bmp\r\n3=ERROR\r\n3desc=ERROR\r\n[1]\r\n2=ERROR\r\n", File);

    // The first number is the key and the second the section: 5, 0 asks for "5" in section "[0]".
    EXPECT_EQ(defs.ObjectName(0, 0), "Brick block");
    EXPECT_EQ(defs.ObjectName("5", "0"), "Pipe");
    EXPECT_EQ(defs.ObjectName("05", "0"), std::nullopt);  // the text as typed, not its number
    EXPECT_EQ(defs.ObjectName(94, 0), std::nullopt);
    EXPECT_EQ(defs.ObjectDescription(0, 0), "A plain brick.");
    EXPECT_EQ(defs.ObjectDescription(5, 0), std::nullopt);
    EXPECT_EQ(defs.ObjectPicture(0, 0), Dir / "previews" / "brick.bmp");
    EXPECT_EQ(defs.ObjectPicture(5, 0), std::nullopt);
    // Type 5 has a colour line of its own, 10. Type 0 has none and takes the section's colour, 2.
    EXPECT_EQ(defs.ObjectColour(5, 0), Palette16[10]);
    EXPECT_EQ(defs.ObjectColour(0, 0), Palette16[2]);

    EXPECT_EQ(defs.SpriteName(94), "Walker");
    EXPECT_EQ(defs.SpriteName("094"), std::nullopt);
    EXPECT_EQ(defs.SpriteDescription("94"), "Walks to the left.");
    EXPECT_EQ(defs.SpritePicture(94), Dir / "previews" / "walker.bmp");
    EXPECT_EQ(defs.SpriteName(5), std::nullopt);
    EXPECT_EQ(defs.SpriteDescription(5), std::nullopt);
    EXPECT_EQ(defs.SpritePicture(5), std::nullopt);

    // A value written as "ERROR" is no value to the typed lookups, as it never was to the readers.
    EXPECT_EQ(defs.Value("sprites", "3"), "ERROR");
    EXPECT_EQ(defs.SpriteName(3), std::nullopt);
    EXPECT_EQ(defs.SpriteDescription(3), std::nullopt);
    EXPECT_EQ(defs.ObjectName(2, 1), std::nullopt);
}

TEST_F(DefinitionsFileTest, AValueNeverReadsTheFileAgain) {
    WriteFile(File, "[0]\r\n5=A\r\n[sprites]\r\n1=W\r\n");
    const Definitions defs = Definitions::Load(File);
    // Changes the file behind the loaded object: one value differs and one key is new. Neither may
    // show in the lookups that follow.
    WriteFile(File, "[0]\r\n5=B\r\n6=C\r\n");
    EXPECT_EQ(Lookup(defs, "0", "5"), "A");
    EXPECT_EQ(Lookup(defs, "0", "6"), "ERROR");
    // The list, too, comes from the text loaded first. The file now on disk has no sprite section
    // at all.
    EXPECT_THAT(*defs.Entries(DefinitionMode::Sprites), ElementsAre(DefinitionEntry{"W", 1, 0}));
    fs::remove(File);
    EXPECT_EQ(Lookup(defs, "0", "5"), "A");
    EXPECT_TRUE(defs.IsRead());

    // A copy is a value of its own; a new load sees the file as it is now.
    const Definitions copy = defs;
    EXPECT_EQ(copy.ObjectName(5, 0), "A");
    WriteFile(File, "[0]\r\n5=B\r\n");
    EXPECT_EQ(Definitions::Load(File).ObjectName(5, 0), "B");

    // Without a file nothing is found and nothing listed.
    const Definitions none;
    // A default-constructed object differs from one loaded from an empty file: its lists are
    // missing, not empty.
    EXPECT_FALSE(none.IsRead());
    EXPECT_EQ(none.Value("0", "5"), std::nullopt);
    EXPECT_EQ(none.Entries(DefinitionMode::Objects), std::nullopt);
}

TEST_F(DefinitionsFileTest, MissingFileIsCreatedEmpty) {
    // With no second argument, loading creates a missing file.
    const Definitions defs = Definitions::Load(File);
    EXPECT_EQ(Lookup(defs, "0", "5"), "ERROR");
    ASSERT_TRUE(fs::is_regular_file(File));
    EXPECT_EQ(fs::file_size(File), 0u);
    // The new empty file is read: its lists are empty, not missing.
    EXPECT_THAT(defs.Entries(DefinitionMode::Objects).value(), IsEmpty());

    fs::remove(File);
    // The file has to be removed first, because the load above created it. This mode reports the
    // file as unread and leaves the disk alone.
    const Definitions left = Definitions::Load(File, MissingFile::Leave);
    EXPECT_FALSE(left.IsRead());
    EXPECT_EQ(left.Entries(DefinitionMode::Sprites), std::nullopt);
    EXPECT_FALSE(fs::exists(File));
}

TEST_F(DefinitionsFileTest, MissingFileInReadOnlyFolderIsNoError) {
    const fs::path folder = Dir / "locked";
    fs::create_directory(folder);
    // Without write permission the file cannot be created, and the load must cope without
    // throwing. Run as root, the creation succeeds and the lookup still finds nothing, so the
    // expectation holds either way.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    const Definitions defs = Definitions::Load(folder / "objdef.ini");
    EXPECT_EQ(Lookup(defs, "0", "5"), "ERROR");
    // Gives back write permission, without which an ordinary user could not delete anything inside
    // the folder during clean-up.
    fs::permissions(folder, fs::perms::owner_all);
}

TEST_F(DefinitionsFileTest, FileThatCannotBeReadGivesError) {
    // A folder in the file's place: nothing is read, nothing is created.
    fs::create_directory(File);
    EXPECT_EQ(Lookup(Definitions::Load(File), "0", "5"), "ERROR");
    EXPECT_EQ(ScanDefinitionEntries(File, DefinitionMode::Objects), std::nullopt);

    // A FIFO would block a reader that opened it.
    fs::remove(File);
    // Opening a FIFO for reading waits for a writer, and there is none. Code that opened it would
    // hang the test instead of failing it, so the file type has to be checked first.
    ASSERT_EQ(::mkfifo(File.c_str(), 0600), 0);
    EXPECT_EQ(Lookup(Definitions::Load(File), "0", "5"), "ERROR");
    EXPECT_EQ(ScanDefinitionEntries(File, DefinitionMode::Objects), std::nullopt);
    // The FIFO must still be there, neither removed nor replaced by a new empty file.
    EXPECT_EQ(fs::status(File).type(), fs::file_type::fifo);
}

TEST_F(DefinitionsFileTest, FileWithoutReadPermissionGivesError) {
    WriteFile(File, "[0]\r\n5=A\r\n");
    fs::permissions(File, fs::perms::none);
    // Root reads files whatever their permissions, so the lookups run in a child process that
    // has dropped to an unprivileged user when the tests run as root.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must leave through _exit. Returning would run the rest of the tests a second time
    // and destroy the child's copy of the fixture, whose folder the parent still uses. Assertions
    // made in the child would not reach the parent either, so the result travels in the exit code.
    if (child == 0) {
        // Privileges must be dropped before the load. Code 2 keeps a failure to do so apart from a
        // wrong lookup result, which gives 1.
        if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(2);
        const Definitions defs = Definitions::Load(File);
        // The lookup text alone could also come from an empty file, so the object must say as well
        // that it was not read.
        const bool isError = Lookup(defs, "0", "5") == "ERROR" && !defs.IsRead();
        const bool isMissing = ScanDefinitionEntries(File, DefinitionMode::Objects) == std::nullopt;
        ::_exit(isError && isMissing ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit code to compare, so this is checked first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: a lookup read the file; 2: could not drop privileges";
}

// Tile1 is the key and Tile2 the section, as in the object lookups: 5 and 0 look for "5colour" in
// section "[0]".
struct ColourCase {
    const char* Name;
    std::string Content;
    std::uint8_t Tile1, Tile2;
    Colour Expected;
};

TEST_F(DefinitionsFileTest, ObjectColourRule) {
    // A colour unlike the white of entry 15, so that the two possible answers to 15 can be told
    // apart.
    const Colour background = Rgb(1, 2, 3);
    // The type's own colour comes before the section's, and with neither the answer is entry 15.
    // Numbers are read leniently: " 1 2 " is 12, "&HC" is 12, and 2.5 rounds to the even 2. Only a
    // value of 15 before rounding means the background: 14.6 also rounds to 15 but gives white.
    // Numbers outside the palette, such as 16 and -1, give white too, while text that is no number
    // gives entry 0.
    const ColourCase cases[] = {
        {"15 is the background", "[0]\r\n5colour=15\r\n", 5, 0, background},
        {"no colour line", "[0]\r\n5=Pipe\r\n", 5, 0, Palette16[15]},
        {"entry 12 is red", "[0]\r\n5colour=12\r\n", 5, 0, Rgb(255, 0, 0)},
        {"section colour", "[0]\r\nsectcolour=2\r\n", 5, 0, Rgb(0, 128, 0)},
        {"own colour before section colour", "[0]\r\nsectcolour=2\r\n5colour=10\r\n", 5, 0, Rgb(0, 255, 0)},
        {"section colour of another section", "[1]\r\nsectcolour=2\r\n", 5, 0, Palette16[15]},
        {"other type's colour", "[0]\r\n15colour=12\r\n", 5, 0, Palette16[15]},
        {"largest type numbers", "[255]\r\n255colour=9\r\n", 255, 255, Rgb(0, 0, 255)},
        {"not a number is black", "[0]\r\n5colour=abc\r\n", 5, 0, Palette16[0]},
        {"read leniently", "[0]\r\n5colour= 1 2 \r\n", 5, 0, Palette16[12]},
        {"hexadecimal", "[0]\r\n5colour=&HC\r\n", 5, 0, Palette16[12]},
        {"half rounds to even", "[0]\r\n5colour=2.5\r\n", 5, 0, Palette16[2]},
        {"rounding to 15 is white, not background", "[0]\r\n5colour=14.6\r\n", 5, 0, Palette16[15]},
        {"16 is white", "[0]\r\n5colour=16\r\n", 5, 0, Palette16[15]},
        {"negative is white", "[0]\r\n5colour=-1\r\n", 5, 0, Palette16[15]},
        {"infinite is white", "[0]\r\n5colour=1e999\r\n", 5, 0, Palette16[15]},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(LookUpObjectColour(Definitions::Parse(c.Content, File), c.Tile1, c.Tile2, background),
                  c.Expected);
    }
    // Without the last argument, the background is the view's own colour.
    EXPECT_EQ(LookUpObjectColour(Definitions::Parse("[0]\r\n5colour=15\r\n", File), 5, 0),
              ViewBackgroundColour);
    // A colour written as "ERROR" is none: the section colour stands.
    EXPECT_EQ(Definitions::Parse("[0]\r\nsectcolour=2\r\n5colour=ERROR\r\n", File).ObjectColour(5, 0),
              Palette16[2]);
}

TEST(PreviewPathTest, StaysInsideThePreviewsFolder) {
    testing::TempDir dir;
    const fs::path previews = dir / "previews";
    fs::create_directories(previews / "sub");
    // A folder really named "C:" with a picture in it, so that a refused drive path is refused by
    // the rule and not because the file is missing. The file named "ERROR" serves the same
    // purpose.
    fs::create_directories(previews / "C:");
    for (const fs::path& file : {previews / "sub" / "a.bmp", previews / "b.bmp", previews / "ERROR",
                                 previews / "C:" / "x.bmp", dir / "secret.bmp"}) {
        WriteFile(file, "BM");
    }
    // Expected paths are compared as text, which is stricter than comparing path objects. It shows
    // that a "." step stays in the result as written.
    const std::string subFile = dir.Path().string() + "/previews/sub/a.bmp";
    const std::string outside = (dir / "secret.bmp").string();

    // Backslashes count as separators, and one at the start is dropped. Any ".." step is refused,
    // even in "sub\..\b.bmp", which would end inside the folder. Absolute paths, drive names,
    // folders and empty names give nothing. The last value needs its length of 8 spelt out:
    // without it the string would stop at the zero byte and become "b.bmp", which exists.
    const struct {
        std::string Value;
        std::optional<std::string> Expected;
    } cases[] = {
        {"\\sub\\a.bmp", subFile},
        {"sub\\a.bmp", subFile},
        {"sub/a.bmp", subFile},
        {"sub\\.\\a.bmp", dir.Path().string() + "/previews/sub/./a.bmp"},
        {"b.bmp", dir.Path().string() + "/previews/b.bmp"},
        {"ERROR", std::nullopt},
        {"missing.bmp", std::nullopt},
        {"sub", std::nullopt},
        {"", std::nullopt},
        {"\\", std::nullopt},
        {"..\\secret.bmp", std::nullopt},
        {"\\sub\\..\\..\\secret.bmp", std::nullopt},
        {"sub\\..\\b.bmp", std::nullopt},
        {"\\" + outside, std::nullopt},
        {"\\\\" + outside.substr(1), std::nullopt},
        {"C:\\x.bmp", std::nullopt},
        {"\\C:\\x.bmp", std::nullopt},
        {std::string("b.bmp\0.x", 8), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        const std::optional<fs::path> path = PreviewPath(dir.Path(), c.Value);
        if (c.Expected) {
            // Fatal, because the next line reads the path.
            ASSERT_TRUE(path.has_value());
            EXPECT_EQ(path->string(), *c.Expected);
        } else {
            EXPECT_EQ(path, std::nullopt);
        }
    }
}

// A picture is only shown when it really lies in the previews folder: links inside it may point
// anywhere within it, but a link to a picture or a folder outside leads nowhere.
TEST(PreviewPathTest, SymbolicLinksMustResolveInsideThePreviewsFolder) {
    testing::TempDir dir;
    const fs::path previews = dir / "previews";
    fs::create_directories(previews / "sub");
    fs::create_directories(dir / "elsewhere");
    WriteFile(previews / "sub" / "a.bmp", "BM");
    WriteFile(dir / "secret.bmp", "BM");
    WriteFile(dir / "elsewhere" / "c.bmp", "BM");
    // Two links to the same outside picture, one by absolute and one by relative path, so that
    // neither spelling can slip past the check.
    fs::create_symlink(dir / "secret.bmp", previews / "out.bmp");
    fs::create_symlink("../secret.bmp", previews / "up.bmp");
    fs::create_symlink(dir / "elsewhere", previews / "outdir");
    fs::create_symlink(previews / "sub" / "a.bmp", previews / "in.bmp");
    fs::create_symlink("sub", previews / "indir");
    // Leads from the subfolder back up to the previews folder. A path may pass through it, so
    // "sub\loop\in.bmp" goes round to the top, follows the link there and ends at a.bmp in the
    // subfolder.
    fs::create_symlink(previews, previews / "sub" / "loop");

    const struct {
        std::string Value;
        bool IsShown;
    } cases[] = {
        {"out.bmp", false},     {"up.bmp", false},           {"outdir\\c.bmp", false},      {"in.bmp", true},
        {"indir\\a.bmp", true}, {"sub\\loop\\in.bmp", true}, {"sub\\loop\\out.bmp", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        const std::optional<fs::path> path = PreviewPath(dir.Path(), c.Value);
        EXPECT_EQ(path.has_value(), c.IsShown);
    }
    // The path handed back is the link's own. Following links serves only to decide whether the
    // picture may be shown.
    EXPECT_EQ(PreviewPath(dir.Path(), "in.bmp"), previews / "in.bmp");

    // A previews folder that is itself a link holds what lies in its target.
    testing::TempDir linked;
    // Here the boundary is the link's target, the subfolder. Its picture is found, but its loop
    // link now leads outside, so the second lookup finds nothing.
    fs::create_symlink(previews / "sub", linked / "previews");
    EXPECT_EQ(PreviewPath(linked.Path(), "a.bmp"), linked / "previews" / "a.bmp");
    EXPECT_EQ(PreviewPath(linked.Path(), "loop\\out.bmp"), std::nullopt);
}

// Adds a helper that writes a text to the shared path and scans it from there.
class ScanTest : public DefinitionsFileTest {
protected:
    std::vector<DefinitionEntry> Scan(const std::string& content, DefinitionMode mode) {
        WriteFile(File, content);
        std::optional<std::vector<DefinitionEntry>> entries = ScanDefinitionEntries(File, mode);
        // Fatal assertions need a function that returns nothing, so this one only records the
        // failure. The empty list below then lets the test go on.
        EXPECT_TRUE(entries.has_value());
        return entries.value_or(std::vector<DefinitionEntry>{});
    }
};

TEST_F(ScanTest, ListsObjectsOfTheExample) {
    // Only the name lines become entries. The picture, description and colour lines of the example
    // are left out, and an entry holds the name, the key's number and the section's number.
    EXPECT_THAT(Scan(ExampleFile, DefinitionMode::Objects),
                ElementsAre(DefinitionEntry{"Brick block", 0, 0}, DefinitionEntry{"Pipe", 5, 0}));
}

TEST_F(ScanTest, ListsSpritesOfTheExample) {
    // Sprites have no second number, so it is 0.
    EXPECT_THAT(Scan(ExampleFile, DefinitionMode::Sprites), ElementsAre(DefinitionEntry{"Walker", 94, 0}));
}

TEST_F(ScanTest, IsCaseSensitive) {
    // The lookups ignore case, but the scan does not. "[Sprites]" is not taken for the sprite
    // section and counts as section 0, so its sprite turns up among the objects. "5PIC" and
    // "5DESC" are not recognised as picture and description lines and are listed as names of type
    // 5.
    const std::string file = "[Sprites]\r\n94=Walker\r\n[3]\r\n5PIC=a.bmp\r\n5DESC=Tall\r\n";
    EXPECT_THAT(Scan(file, DefinitionMode::Sprites), IsEmpty());
    EXPECT_THAT(Scan(file, DefinitionMode::Objects),
                ElementsAre(DefinitionEntry{"Walker", 94, 0}, DefinitionEntry{"a.bmp", 5, 3},
                            DefinitionEntry{"Tall", 5, 3}));
}

TEST_F(ScanTest, SkipsByTheWildcardPatterns) {
    const std::string file =
        "[2]\r\n1pic=pipe\r\n2pic=a.bmp\r\n3pic=x=y.z\r\n4desc=\r\n5colour=1\r\nsectcolour=2\r\n;6=Note\r\n"
        "\r\nno equals sign\r\n7=Name=with.dots\r\n=Nameless\r\n";
    EXPECT_THAT(Scan(file, DefinitionMode::Objects),
                ElementsAre(DefinitionEntry{"pipe", 1, 2}, DefinitionEntry{"Name=with.dots", 7, 2},
                            DefinitionEntry{"Nameless", 0, 2}));
}

TEST_F(ScanTest, SectionsAndNumbers) {
    // Lines before the first header belong to section 0, and so do those after a lone "[".
    // Fractions round half to even: 3.5 becomes 4 and 2.5 becomes 2. Numbers that are too large,
    // such as 40000, 70000 and 1e999, drop their entries, while negative ones are kept.
    const std::string file =
        "7=Early\n[12]\r1=One\r\n[2.5]\n3.5=Halves\n[\n4=Bracket\n[40000]\n5=Too far\n[1e999]\n6=Endless\n"
        "[sprites]\n-1=Minus one\n70000=Too far\n[-3]\n2=Negative";
    EXPECT_THAT(Scan(file, DefinitionMode::Objects),
                ElementsAre(DefinitionEntry{"Early", 7, 0}, DefinitionEntry{"One", 1, 12},
                            DefinitionEntry{"Halves", 4, 2}, DefinitionEntry{"Bracket", 4, 0},
                            DefinitionEntry{"Negative", 2, -3}));
    EXPECT_THAT(Scan(file, DefinitionMode::Sprites), ElementsAre(DefinitionEntry{"Minus one", -1, 0}));
}

TEST_F(ScanTest, MissingFileIsReportedAndNotCreated) {
    EXPECT_EQ(ScanDefinitionEntries(File, DefinitionMode::Objects), std::nullopt);
    // Unlike a load with its default setting, a scan never creates the file.
    EXPECT_FALSE(fs::exists(File));
}

TEST(ProgramFolderTest, IsTheExecutablesFolderNotTheWorkingDirectory) {
    testing::TempDir dir;
    // The working directory belongs to the whole process, so it is remembered and put back for the
    // tests that follow.
    const fs::path before = fs::current_path();
    fs::current_path(dir.Path());
    const fs::path folder = ProgramFolder();
    // Restored before the assertions and before the temporary folder goes away, so the process is
    // not left in a deleted directory.
    fs::current_path(before);
    EXPECT_TRUE(folder.is_absolute());
    EXPECT_NE(folder, dir.Path());
    // The folder is recognised by the test program itself, so renaming that program means changing
    // the name here.
    EXPECT_TRUE(fs::is_regular_file(folder / "defs_tests"));
}

TEST(PreviewPathTest, NameThatDiffersOnlyInCaseFindsThePicture) {
    testing::TempDir dir;
    const fs::path previews = dir / "previews";
    fs::create_directories(previews / "Enemies");
    // These two names differ only in case, so the test needs a file system that keeps them apart.
    // Otherwise the second write would replace the first file.
    WriteFile(previews / "Goomba.PNG", "P");
    WriteFile(previews / "goomba.png", "P");  // the exact match wins over Goomba.PNG
    WriteFile(previews / "Enemies" / "Walker.png", "P");
    WriteFile(dir / "Secret.png", "P");
    fs::create_symlink(dir / "Secret.png", previews / "Link.png");

    // Case is ignored in folder names as well as in the file name, and the path returned has the
    // spelling found on disk. "GOOMBA.PNG" matches neither file exactly, and "Goomba.PNG" comes
    // first because a capital G sorts before a small one.
    const struct {
        std::string Value;
        std::optional<fs::path> Found;
    } cases[] = {
        {"goomba.png", previews / "goomba.png"},
        {"GOOMBA.PNG", previews / "Goomba.PNG"},  // first in byte order of the two
        {"enemies\\WALKER.png", previews / "Enemies" / "Walker.png"},
        {"\\ENEMIES\\walker.PNG", previews / "Enemies" / "Walker.png"},
        {"enemies\\runner.png", std::nullopt},
        {"..\\secret.png", std::nullopt},  // still never outside the folder
        {"link.png", std::nullopt},        // nor through a link found by its case
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        EXPECT_EQ(PreviewPath(dir.Path(), c.Value), c.Found);
    }
}

}  // namespace
}  // namespace tessary
