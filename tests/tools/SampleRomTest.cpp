// Tests of the sample ROM generator: the sample parses, lists and loads its levels with every type
// named and coloured, saves them byte-identical, and holds whole block graphics for every object.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

#include "core/defs/Definitions.h"
#include "core/edit/LevelEdit.h"
#include "core/gfx/BlockDrawing.h"
#include "core/gfx/Graphics.h"
#include "core/gfx/Lz77.h"
#include "core/level/AreaChecks.h"
#include "core/level/AreaHeader.h"
#include "core/level/AreaRecords.h"
#include "core/level/HeaderFields.h"
#include "core/level/ItemCaptions.h"
#include "core/level/Level.h"
#include "core/level/LevelNames.h"
#include "rombuilder/RomBuilder.h"
#include "samplegen/SampleGraphics.h"
#include "samplegen/SampleRom.h"
#include "support/TempDir.h"

namespace tessary {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// The picture of a PNG file as a canvas of its size; nothing when it does not decode.
std::optional<Canvas> ReadPng(const std::filesystem::path& path) {
    // libpng's simplified API wants a zeroed structure with its version set before the first call,
    // which then fills in the width, the height and the file's own format.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.string().c_str()) == 0) return std::nullopt;
    // The format is set after the header has been read, which overwrites it, and before
    // PNG_IMAGE_SIZE, which works out the buffer from it: three bytes for each pixel.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    // A row stride of 0 stands for tightly packed rows. With no background colour given,
    // transparent pixels are composed over what the buffer holds, here zeros, so they come out
    // against black.
    const bool isRead = png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
    // Freeing releases libpng's internal state but leaves the width and height fields, which are
    // still read below.
    png_image_free(&image);
    if (!isRead) return std::nullopt;
    Canvas picture(static_cast<std::int32_t>(image.width), static_cast<std::int32_t>(image.height));
    // Both sides are packed row by row, so one index serves them: pixel 2 takes bytes 6, 7 and 8.
    for (std::size_t i = 0; i < picture.Pixels().size(); ++i) {
        picture.Pixels()[i] = Rgb(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
    }
    return picture;
}

// Writes a fresh sample into a temporary folder for each test and opens it from disk, so a test
// that saves into the ROM cannot disturb another.
class SampleRomTest : public ::testing::Test {
protected:
    void SetUp() override {
        tools::WriteSample(Dir.Path());
        LoadRomFileSystem(TheRom, Dir / std::string(tools::SampleRomFileName));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can count on
        // an open ROM.
        ASSERT_TRUE(TheRom.RomLoaded);
    }

    std::filesystem::path DefsPath() const { return Dir / "objdef.ini"; }

    // The file's bytes, read from the sample on disk.
    std::span<const std::uint8_t> Bytes(const char* name) const {
        const std::optional<std::int32_t> index = FindRomFile(TheRom, name);
        // Fatal assertions work only in functions returning void, so a missing file is reported by
        // an exception, which GoogleTest turns into a failure that names the file.
        if (!index) throw std::runtime_error(std::string("the sample has no ") + name);
        return RomFileBytes(TheRom, *index);
    }

    // Members are destroyed in reverse order, so with Dir declared first the folder outlives the
    // Rom opened from it.
    testing::TempDir Dir;
    Rom TheRom;
};

TEST_F(SampleRomTest, IsTheSameOnEveryBuild) {
    // Two builds in one process must agree with each other and, below, with the file SetUp wrote.
    // A generator that drew on the time, on addresses or on leftover state would show up here.
    const tools::SampleFiles first = tools::BuildSample();
    const tools::SampleFiles second = tools::BuildSample();
    EXPECT_EQ(first.RomImage, second.RomImage);
    EXPECT_EQ(first.DefinitionsText, second.DefinitionsText);
    EXPECT_EQ(tools::ReadFileBytes(Dir / "sample.nds"), first.RomImage);
}

TEST_F(SampleRomTest, ListsItsLevelAreas) {
    std::vector<std::string> names;
    for (const auto& entry : ListLevels(TheRom)) names.push_back(entry.DisplayName);
    // The order matters: World 10-10 is expected last, while a sort of the display names as text
    // would put it before World 2-1.
    EXPECT_THAT(names, ElementsAre("World 1-1 area 1", "World 1-1 area 2", "World 1-2 area 1",
                                   "World 2-1 area 1", "World 10-10 area 1"));
    // FileIndex is a position in RomFiles, so the same listing yields the file names, which must
    // match the generator's list in order as well. The area tests rely on that to use one index
    // for both.
    std::vector<std::string> fileNames;
    for (const auto& entry : ListLevels(TheRom)) {
        fileNames.push_back(TheRom.RomFiles[static_cast<std::size_t>(entry.FileIndex)].Name);
    }
    EXPECT_EQ(fileNames, tools::SampleLevelFileNames());
    // Unnamed overlay ids come first, as in a game's ROM, and the tree has nested folders.
    EXPECT_TRUE(TheRom.RomFiles.at(1).Name.empty());
    // The lookup takes the bare file name, without the folders it lies in.
    EXPECT_TRUE(FindRomFile(TheRom, "smoke.bin").has_value());
    EXPECT_TRUE(FindRomFile(TheRom, "castle.strm").has_value());
}

TEST_F(SampleRomTest, DefinitionsFileUsesCrLfLineEnds) {
    // Binary mode is needed: a text stream on Windows turns CR LF into LF, and the check would
    // then fail on a correct file.
    std::ifstream in(DefsPath(), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(text.empty());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            // The test of i > 0 keeps the index in range; a line feed as the very first byte
            // counts as bare. Being fatal, the assertion reports one bad line end instead of
            // hundreds.
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at byte " << i;
        }
    }
    const auto objects = ScanDefinitionEntries(DefsPath(), DefinitionMode::Objects);
    const auto sprites = ScanDefinitionEntries(DefsPath(), DefinitionMode::Sprites);
    // Both scans return optionals, which must hold a value before the sizes are read.
    ASSERT_TRUE(objects && sprites);
    EXPECT_GE(objects->size(), 10u);
    EXPECT_GE(sprites->size(), 8u);
}

TEST_F(SampleRomTest, EveryLevelLoadsWithEveryTypeNamedAndColoured) {
    Definitions defs(DefsPath());
    for (const auto& entry : ListLevels(TheRom)) {
        SCOPED_TRACE(entry.DisplayName);
        Level level;
        Graphics gfx;
        ASSERT_NO_THROW(LoadLevel(level, TheRom, defs, entry.FileIndex, entry.DisplayName));
        EXPECT_GE(level.ObjectCount(), 20);
        EXPECT_GE(level.SpriteCount(), 5);
        for (const auto& caption : GetItemCaptions(level, defs, ItemKind::Object))
            EXPECT_THAT(caption, Not(HasSubstr("Unknown")));
        for (const auto& caption : GetItemCaptions(level, defs, ItemKind::Sprite))
            EXPECT_THAT(caption, Not(HasSubstr("Unknown")));
        // Objects are numbered from 1 but stored from 0, so object n is element n - 1. The counter
        // is widened before it is compared with the unsigned count.
        for (std::int16_t n = 1; static_cast<std::size_t>(n) <= level.ObjectCount(); ++n) {
            const LevelObject& object = level.LevelObjects[static_cast<std::size_t>(n) - 1];
            // White is the fallback for a type the file gives no colour; the sample colours all of them.
            EXPECT_NE(object.Colour, Palette16[15]) << "object " << n;
            EXPECT_GE(object.X, 0);
            // The two directions differ at the far edge. An object at Y 510 with height 2 ends
            // exactly at 512 and passes, whereas one at X 510 with width 2 fails, as it must end
            // at 511 or before.
            EXPECT_LT(object.X + object.Width, 512);
            EXPECT_GE(object.Y, 0);
            EXPECT_LE(object.Y + object.Height, 512);
        }
        EXPECT_GE(level.HeaderBytes.RawBytes().size(), 256u);
        // Each field the header editor offers must be readable, so a header too short for one of
        // them fails under that field's key.
        for (const HeaderFieldDef& def : HeaderFieldDefs) {
            EXPECT_TRUE(ReadHeaderField(level.HeaderBytes, def.Field).has_value()) << def.Key;
        }
        // The header file's block table is consistent, so that sprites can be added and removed.
        EXPECT_EQ(SpriteCountFixedReason(level), std::nullopt);
        // The edits go to a copy, which leaves the loaded level as it was.
        Level edited = level;
        // The first inner list, of objects, is empty; the second holds one sprite.
        ApplyEdit(edited, MakeAddEdit(edited, defs, {{}, {{1, 2, 3, {}}}}));
        // An edit is built from the level in its present state, so the deletion can only be made
        // once the addition has been applied. Building both beforehand would describe a level that
        // no longer exists.
        ApplyEdit(edited, MakeDeleteEdit(edited, ItemKind::Sprite, {1}));
        EXPECT_EQ(SpriteCountFixedReason(edited), std::nullopt);
    }
}

TEST_F(SampleRomTest, DefinitionsDescribeTheSettingsOfEverySpriteTheLevelsUse) {
    const Definitions defs(DefsPath());
    // The file has to read without complaint before its descriptions are held against the levels.
    EXPECT_THAT(defs.Problems(), IsEmpty());
    for (const auto& entry : ListLevels(TheRom)) {
        SCOPED_TRACE(entry.DisplayName);
        Level level;
        ASSERT_NO_THROW(LoadLevel(level, TheRom, defs, entry.FileIndex, entry.DisplayName));
        for (const LevelSprite& sprite : level.LevelSprites) {
            SCOPED_TRACE(sprite.ObjType);
            const std::vector<SpriteField>& fields = defs.SpriteFields(sprite.ObjType);
            // A sprite type without any described field would pass the loop below with nothing
            // checked.
            EXPECT_THAT(fields, Not(IsEmpty()));
            // The sample's settings are ones its descriptions name.
            for (const SpriteField& field : fields) {
                // Only list fields name their values one by one. A field that the sprite's present
                // bytes hide is left out, since its value is not offered for that sprite.
                if (field.Kind == SpriteFieldKind::List && IsSpriteFieldShown(sprite.OtherBytes, field)) {
                    EXPECT_TRUE(field.Values.contains(ReadSpriteField(sprite.OtherBytes, field)))
                        << field.Name;
                }
            }
        }
    }
}

TEST_F(SampleRomTest, UntouchedLevelsSaveByteIdentical) {
    const auto romPath = Dir / "sample.nds";
    // Taken before the first save. The comparison at the end spans the whole ROM, so a save that
    // disturbed a neighbouring file or one of the tables would show too, not just a change in the
    // level's own files.
    const std::vector<std::uint8_t> before = tools::ReadFileBytes(romPath);
    Definitions defs(DefsPath());
    for (const auto& entry : ListLevels(TheRom)) {
        SCOPED_TRACE(entry.DisplayName);
        Level level;
        Graphics gfx;
        LoadLevel(level, TheRom, defs, entry.FileIndex, entry.DisplayName);
        // Nothing was edited between load and save, so what is written has to equal what was read,
        // byte for byte.
        ASSERT_NO_THROW(SaveLevel(level, TheRom));
        // The save wrote into the file; it is opened again, as the level document does after a
        // save, before the next level's files are read.
        LoadRomFileSystem(TheRom, romPath);
    }
    EXPECT_EQ(tools::ReadFileBytes(romPath), before);
}

// ---------------------------------------------------------------------------------------------
// The areas' records: entrances, views, zones and paths the game can play.

// An area's header file, the level it belongs to ("A01") and its number in it (2 for A01_2).
struct SampleArea {
    // The first five characters of the object file's name, such as "A01_2"; with ".bin" added it
    // names the header file.
    std::string Code;
    std::string LevelCode;
    int Number = 0;
    AreaHeader Header;
};

// Records are decoded in block order, so a position in the result is the record's index. That is
// not its Id: other records refer to an entrance by Id, and callers must search for it.
std::vector<AreaEntrance> EntrancesOf(const AreaHeader& header) {
    std::vector<AreaEntrance> entrances;
    for (std::size_t i = 0; i < AreaRecordCount(header, RecordKind::Entrance); ++i)
        entrances.push_back(DecodeEntrance(AreaRecord(header, RecordKind::Entrance, i)));
    return entrances;
}

// The kind must be one whose records are rectangles, as each record goes to DecodeRectangle
// whatever the kind.
std::vector<AreaRectangle> RectanglesOf(const AreaHeader& header, RecordKind kind) {
    std::vector<AreaRectangle> rectangles;
    for (std::size_t i = 0; i < AreaRecordCount(header, kind); ++i)
        rectangles.push_back(DecodeRectangle(AreaRecord(header, kind, i)));
    return rectangles;
}

// A path carries only the range of its nodes, FirstNode and NodeCount. The nodes are records of a
// kind of their own and have to be read separately with DecodePathNode.
std::vector<AreaPath> PathsOf(const AreaHeader& header, RecordKind kind) {
    std::vector<AreaPath> paths;
    for (std::size_t i = 0; i < AreaRecordCount(header, kind); ++i)
        paths.push_back(DecodePath(AreaRecord(header, kind, i)));
    return paths;
}

// The right and bottom edges lie outside: a rectangle at X 16 with width 32 holds x from 16 to 47,
// and one without width or height holds nothing.
bool Holds(const AreaRectangle& r, std::int32_t x, std::int32_t y) {
    return x >= r.X && x < r.X + r.Width && y >= r.Y && y < r.Y + r.Height;
}

// Offers each area in two forms: Areas() reads the header files directly, and LoadedArea() goes
// through the editor's loader. Both follow the ROM's order, so one index means the same area in
// either, a match that ListsItsLevelAreas checks.
class SampleAreasTest : public SampleRomTest {
protected:
    std::vector<SampleArea> Areas() const {
        std::vector<SampleArea> areas;
        for (const std::string& objectFile : tools::SampleLevelFileNames()) {
            // For the code "A01_2" the level is "A01" and the character at index 4 gives '2' - '0'
            // = 2. The split depends on this fixed shape, with a single digit for the area.
            const std::string code = objectFile.substr(0, 5);
            const std::span<const std::uint8_t> bytes = Bytes((code + ".bin").c_str());
            areas.push_back(
                {code, code.substr(0, 3), code[4] - '0', AreaHeader({bytes.begin(), bytes.end()})});
        }
        return areas;
    }

    // Area `n` of the sample (in the ROM's order) as the editor loads it.
    Level LoadedArea(std::size_t n) const {
        // An index past the last area makes at() throw, which fails the calling test.
        const LevelListEntry entry = ListLevels(TheRom).at(n);
        Level level;
        LoadLevel(level, TheRom, Definitions(DefsPath()), entry.FileIndex, entry.DisplayName);
        return level;
    }
};

TEST_F(SampleAreasTest, HeadersHoldTheGamesBlocksWithTheHeaderFieldsWhereTheyWere) {
    for (const SampleArea& area : Areas()) {
        SCOPED_TRACE(area.Code);
        // Fatal, since the rest of the test reads blocks and records by that layout.
        ASSERT_TRUE(area.Header.HasGameLayout());
        // Every block but the sprites' holds whole records of its kind, and the blocks follow one
        // another in table order, so that records can be added to any of them.
        std::uint64_t next = HeaderBlockTableSize;
        for (std::size_t block = 0; block < HeaderBlockCount; ++block) {
            const HeaderBlock entry = area.Header.Block(block);
            // Each block must begin where the one before it ended, the first right after the
            // table, so gaps and overlaps both fail. An empty block shares its offset with the
            // next one.
            EXPECT_EQ(entry.Offset, next) << "block " << block;
            next = entry.Offset + entry.Size;
        }
        // The end of the last block is the end of the file, with no stray bytes behind it.
        EXPECT_EQ(next, area.Header.Size());
        for (const RecordKind kind : AllRecordKinds) {
            const RecordLayout& layout = LayoutOf(kind);
            // A partial record at the end of a block would make the two sides differ.
            EXPECT_EQ(area.Header.Block(layout.Block).Size, AreaRecordCount(area.Header, kind) * layout.Size)
                << layout.Name;
        }
        EXPECT_EQ(AreaRecordCount(area.Header, RecordKind::Settings), 1u);
        EXPECT_GE(AreaRecordCount(area.Header, RecordKind::Camera), 1u);
        // The header editor reads its fields at the places of the game's usual layout too.
        for (const HeaderFieldDef& def : HeaderFieldDefs) {
            const std::vector<std::uint8_t>& bytes = area.Header.Bytes();
            // The same field is read a second way, as the little-endian word at its fixed
            // ReadOffset: bytes 34 12 give 0x1234. This agrees with StoredField only while the
            // blocks before it keep their usual places.
            EXPECT_EQ(area.Header.StoredField(def.Field),
                      bytes[def.ReadOffset] | bytes[def.ReadOffset + 1] << 8)
                << def.Key;
        }
        // The start position is the start entrance's.
        const auto start = static_cast<int>(ReadField(AreaRecord(area.Header, RecordKind::Settings, 0),
                                                      RecordKind::Settings, "startEntrance"));
        const std::vector<AreaEntrance> entrances = EntrancesOf(area.Header);
        const auto entrance = std::find_if(entrances.begin(), entrances.end(),
                                           [start](const AreaEntrance& e) { return e.Id == start; });
        ASSERT_NE(entrance, entrances.end());
        // Entrances are placed in units sixteen times finer than the header fields. Dividing by
        // 16.0 rather than 16 keeps the fraction: an X of 40 gives 2.5, where integer division
        // would give 2.
        EXPECT_EQ(ReadHeaderField(area.Header, HeaderField::StartX), entrance->X / 16.0);
        EXPECT_EQ(ReadHeaderField(area.Header, HeaderField::StartY), entrance->Y / 16.0);
    }
}

TEST_F(SampleAreasTest, EveryAreaIsPlayable) {
    const std::vector<SampleArea> areas = Areas();
    // The index is kept alongside the area because LoadedArea needs it to load the same area
    // through the editor.
    for (std::size_t n = 0; n < areas.size(); ++n) {
        const SampleArea& area = areas[n];
        SCOPED_TRACE(area.Code);
        // The checks the editor runs before a save and `tessary-cli check` runs find nothing,
        // destinations in the level's other areas included.
        EXPECT_EQ(FindingsText(CheckArea(LoadedArea(n), TheRom)), "");
        // Every layer shows something in every area.
        for (const RecordKind kind : {RecordKind::Entrance, RecordKind::View, RecordKind::Zone})
            EXPECT_GE(AreaRecordCount(area.Header, kind), 1u) << LayoutOf(kind).Name;
        // Each entrance names the view it lies in.
        const std::vector<AreaRectangle> views = RectanglesOf(area.Header, RecordKind::View);
        for (const AreaEntrance& entrance : EntrancesOf(area.Header)) {
            // ViewId refers to a view's Id, so the view is looked up and not indexed. It must
            // exist, and it must also contain the entrance's position.
            const auto view = std::find_if(views.begin(), views.end(),
                                           [&](const AreaRectangle& v) { return v.Id == entrance.ViewId; });
            ASSERT_NE(view, views.end()) << "entrance " << int{entrance.Id};
            EXPECT_TRUE(Holds(*view, entrance.X, entrance.Y)) << "entrance " << int{entrance.Id};
        }
    }
    // Two paths of 3 to 5 nodes, each node in its area's view.
    std::vector<std::string> withPaths;
    for (const SampleArea& area : areas) {
        for (const AreaPath& path : PathsOf(area.Header, RecordKind::Path)) {
            SCOPED_TRACE(area.Code + " path " + std::to_string(path.Id));
            // Recorded once for each path, so the final comparison also fixes how many paths there
            // are: one in each of two areas and none elsewhere.
            withPaths.push_back(area.Code);
            EXPECT_GE(path.NodeCount, 3);
            EXPECT_LE(path.NodeCount, 5);
            const std::vector<AreaRectangle> views = RectanglesOf(area.Header, RecordKind::View);
            // The path's nodes are a run in the area's node block: a FirstNode of 2 with 3 nodes
            // reads records 2, 3 and 4. The sum is made in size_t, so narrow field types cannot
            // wrap.
            for (std::size_t n = path.FirstNode; n < std::size_t{path.FirstNode} + path.NodeCount; ++n) {
                const AreaPathNode node = DecodePathNode(AreaRecord(area.Header, RecordKind::PathNode, n));
                // Lying in one of the area's views is enough, whichever it is.
                EXPECT_TRUE(std::any_of(views.begin(), views.end(),
                                        [&](const AreaRectangle& v) { return Holds(v, node.X, node.Y); }))
                    << "node " << n;
            }
        }
    }
    EXPECT_THAT(withPaths, ElementsAre("A02_1", "J10_1"));
}

TEST_F(SampleAreasTest, WorldOneOnesPipesLeadIntoEachOthersAreas) {
    // Areas 0 and 1 of the ROM's order are the two of World 1-1. Taking them in both directions
    // also catches a pipe of the second area that the first does not answer.
    const std::vector<SampleArea> areas = Areas();
    // Each pipe of either area leads to a pipe of the other that leads back to it.
    for (const auto& [from, to] : {std::pair{0, 1}, std::pair{1, 0}}) {
        SCOPED_TRACE(areas[from].Code);
        std::vector<int> pipes;
        const std::vector<AreaEntrance> theirs = EntrancesOf(areas[to].Header);
        for (const AreaEntrance& entrance : EntrancesOf(areas[from].Header)) {
            // Types 3 to 6 are the pipes; other entrances lead nowhere that this test follows.
            if (entrance.Type < 3 || entrance.Type > 6) continue;
            pipes.push_back(entrance.Id);
            SCOPED_TRACE("pipe " + std::to_string(entrance.Id));
            // DestArea is the number from the area's file name, which counts from 1, not the index
            // used in this loop.
            EXPECT_EQ(entrance.DestArea, areas[to].Number);
            const auto there = std::find_if(theirs.begin(), theirs.end(), [&](const AreaEntrance& e) {
                return e.Id == entrance.DestEntrance;
            });
            ASSERT_NE(there, theirs.end());
            EXPECT_TRUE(there->Type >= 3 && there->Type <= 6);
            // The way back is checked exactly: the pipe found must name this area and this very
            // entrance. Two pipes sharing one exit would fail, as the exit can name only one of
            // them.
            EXPECT_EQ(there->DestArea, areas[from].Number);
            EXPECT_EQ(there->DestEntrance, entrance.Id);
        }
        // Without a single pipe the loop above would pass having checked nothing.
        EXPECT_THAT(pipes, Not(IsEmpty()));
    }
}

// The checks find each fault a damage to World 1-1 area 1 (or World 1-2, for its path) makes,
// the destinations read from the ROM's other areas of the level.
TEST_F(SampleAreasTest, TheChecksFindEachDamage) {
    // Each row overwrites one field of one record and names the finding that must follow.
    const struct {
        const char* Damage;
        std::size_t Area;  // World 1-1 area 1, or World 1-2 for its path
        RecordKind Kind;
        // Counts from 0, while the messages count from 1: Index 2 among the entrances is reported
        // as "Entrance 3".
        std::size_t Index;
        const char* Key;
        std::int64_t Value;
        // The finding's kind may differ from the damaged record's: narrowing a zone is reported on
        // the sprites it no longer covers.
        FindingKind Finding;
        // Only a part of the message, searched for within the whole.
        const char* Message;
    } cases[] = {
        {"a midway entrance that is not there", 0, RecordKind::Settings, 0, "midwayEntrance", 9,
         FindingKind::Settings, "midway entrance id 9 names no entrance"},
        {"two entrances of one id", 0, RecordKind::Entrance, 1, "id", 0, FindingKind::Entrance, "share id 0"},
        {"two zones of one id", 0, RecordKind::Zone, 1, "id", 0, FindingKind::Zone, "share id 0"},
        {"an entrance beyond the views", 0, RecordKind::Entrance, 2, "y", 4000, FindingKind::Entrance,
         "Entrance 3 lies in no view"},
        {"a zone short of the sprites", 0, RecordKind::Zone, 1, "width", 16, FindingKind::Sprite,
         "lies in no zone"},
        {"a pipe to an area the level lacks", 0, RecordKind::Entrance, 2, "destArea", 3,
         FindingKind::Entrance, "destination area 3 names no area"},
        {"a pipe to an entrance the cave lacks", 0, RecordKind::Entrance, 2, "destEntrance", 7,
         FindingKind::Entrance, "destination entrance 7 names no entrance of destination area 2"},
        {"a connected pipe without its path", 0, RecordKind::Entrance, 2, "flags", EntranceConnectedPipe,
         FindingKind::Entrance, "names no path"},
        {"a path of one node", 2, RecordKind::Path, 0, "nodeCount", 1, FindingKind::Path,
         "Path 1 has 1 node"},
        {"a path past its nodes", 2, RecordKind::Path, 0, "firstNode", 1, FindingKind::Path,
         "lie outside its node block"},
        {"a view beyond the grid", 0, RecordKind::View, 1, "x", 8100, FindingKind::View,
         "View 2 lies outside the 512 x 512 grid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Damage);
        // Loaded anew for each row, so that damages do not add up.
        Level damaged = LoadedArea(c.Area);
        const RecordLayout& layout = LayoutOf(c.Kind);
        const HeaderBlock block = damaged.HeaderBytes.Block(layout.Block);
        // The value goes straight into the loaded header's bytes, at the block's offset plus Index
        // whole records, so Index 2 skips two of them. FindField's result is dereferenced at once,
        // so a row's Key must be a field of its Kind.
        WriteField(std::span(damaged.HeaderBytes.RawBytes())
                       .subspan(block.Offset + c.Index * layout.Size, layout.Size),
                   *FindField(c.Kind, c.Key), c.Value);
        const std::vector<AreaFinding> findings = CheckArea(damaged, TheRom);
        // One damage may lead to several findings, so the expected one need not stand alone. If it
        // is absent, the failure prints all that were found.
        EXPECT_TRUE(std::any_of(findings.begin(), findings.end(), [&](const AreaFinding& f) {
            return f.Kind == c.Finding && f.Message.find(c.Message) != std::string::npos;
        })) << FindingsText(findings);
    }
}

// ---------------------------------------------------------------------------------------------
// Block graphics.

TEST_F(SampleRomTest, CompressedGraphicsDecodeToTheirWholeBuffers) {
    // These sizes agree with the counts used elsewhere in the tests: 1024 is 512 colours of 2
    // bytes, 12288 is 192 tiles of 64 bytes, and 28672 is 112 areas of 256 bytes.
    const struct {
        const char* Name;
        std::int32_t Size;
    } files[] = {
        {JyotyuFileNames.Palette, 1024},
        {JyotyuFileNames.Tiles, 12288},
        {LevelFileNames.Palette, 1024},
        {LevelFileNames.Tiles, 28672},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.Name);
        const std::span<const std::uint8_t> stream = Bytes(f.Name);
        ASSERT_FALSE(stream.empty());
        EXPECT_EQ(stream[0], 0x10);
        EXPECT_EQ(Lz77DecodedSize(stream), f.Size);
        EXPECT_LT(stream.size(), static_cast<std::size_t>(f.Size)) << "compression saves space";
        // Decoded over two different fillings, every byte comes out the same: the stream itself
        // writes all of the buffer, none of it is left as it was.
        std::vector<std::uint8_t> overZeros(static_cast<std::size_t>(f.Size), 0x00);
        // A byte the stream failed to write would stay 00 in one buffer and FF in the other, and
        // the comparison would find it.
        std::vector<std::uint8_t> overOnes(static_cast<std::size_t>(f.Size), 0xFF);
        EXPECT_EQ(DecompressLZ77(stream, overZeros), f.Size);
        DecompressLZ77(stream, overOnes);
        EXPECT_EQ(overZeros, overOnes);
        // A stream of nothing but zeros would pass the comparison above, so some content is asked
        // for as well.
        EXPECT_TRUE(std::any_of(overZeros.begin(), overZeros.end(), [](std::uint8_t b) { return b != 0; }));
    }
}

TEST_F(SampleRomTest, PaletteHalvesDiffer) {
    Graphics gfx;
    LoadGraphics(gfx, TheRom);
    // The streamed message is evaluated only when the assertion fails, that is, when there is a
    // first problem to show.
    ASSERT_TRUE(gfx.Problems.empty()) << gfx.Problems.front();
    for (const bool isJyotyu : {true, false}) {
        SCOPED_TRACE(isJyotyu ? "Jyotyu set" : "level set");
        const std::array<Colour, 512>& palette = isJyotyu ? gfx.JyotyuPalette : gfx.LevelPalette;
        int differing = 0;
        // Colour k of the first 256 is held against colour k + 256. Some may be equal, as long as
        // at least 100 of the pairs differ.
        for (std::size_t k = 0; k < 256; ++k) differing += palette[k] != palette[k + 256] ? 1 : 0;
        EXPECT_GE(differing, 100);
        // So the two sheets of a set show the same tiles in other colours.
        EXPECT_NE(isJyotyu ? gfx.JyotyuTiles : gfx.LevelTiles, isJyotyu ? gfx.JyotyuTiles2 : gfx.LevelTiles2);
    }
}

TEST_F(SampleRomTest, BlockMapsAreWholeRecordsWithMirroredTiles) {
    Graphics gfx;
    LoadGraphics(gfx, TheRom);
    for (const bool isJyotyu : {true, false}) {
        SCOPED_TRACE(isJyotyu ? "Jyotyu set" : "level set");
        const std::span<const std::uint8_t> map =
            Bytes(isJyotyu ? JyotyuFileNames.BlockMap : LevelFileNames.BlockMap);
        ASSERT_FALSE(map.empty());
        // A record is 8 bytes, four entries of 16 bits, so a map of 80 bytes must load as 10
        // blocks.
        EXPECT_EQ(map.size() % 8, 0u);
        EXPECT_EQ((isJyotyu ? gfx.JyotyuBlocks : gfx.LevelBlocks).size(), map.size() / 8);
        int xOnly = 0, yOnly = 0, both = 0;
        for (std::size_t i = 0; i + 1 < map.size(); i += 2) {
            // Entries are little-endian, with the mirror flags in bits 10 and 11. Bytes 05 0C give
            // 0x0C05: tile 5, mirrored both ways.
            const int entry = map[i] | map[i + 1] << 8;
            const bool flipX = (entry & 0x400) != 0, flipY = (entry & 0x800) != 0;
            // The three cases are counted apart, so a map that only ever mirrors both ways at once
            // does not pass for one that uses each flip alone.
            xOnly += flipX && !flipY ? 1 : 0;
            yOnly += flipY && !flipX ? 1 : 0;
            both += flipX && flipY ? 1 : 0;
            // The shared sheet has 6 rows of 32 tiles.
            if (isJyotyu) {
                // 6 rows of 32 make 192 tiles, numbered 0 to 191, though the low byte could name
                // up to 255.
                EXPECT_LT(entry & 0xFF, 192) << "entry " << i / 2;
            }
        }
        EXPECT_GT(xOnly, 0);
        EXPECT_GT(yOnly, 0);
        EXPECT_GT(both, 0);
    }
}

TEST_F(SampleRomTest, ObjectDefinitionsHaveSeveralRowsEmptyCellsAndValidBlocks) {
    Graphics gfx;
    LoadGraphics(gfx, TheRom);
    ASSERT_TRUE(gfx.Problems.empty()) << gfx.Problems.front();
    // The generator's constants and the loaded definitions must agree in number; the level and
    // preview tests use those constants as object numbers.
    EXPECT_EQ(gfx.JyotyuObjectDefs.size(), tools::JyotyuObjects::Count);
    EXPECT_EQ(gfx.LevelObjectDefs.size(), tools::LevelSetObjects::Count);
    for (const bool isJyotyu : {true, false}) {
        SCOPED_TRACE(isJyotyu ? "Jyotyu set" : "level set");
        const std::vector<ObjectDef>& defs = isJyotyu ? gfx.JyotyuObjectDefs : gfx.LevelObjectDefs;
        EXPECT_LE(defs.size(), static_cast<std::size_t>(MaxObjectNumber + 1))
            << "only objects 0 to 80 are drawn";
        bool hasSeveralRows = false, hasEmptyCells = false;
        for (std::size_t n = 0; n < defs.size(); ++n) {
            const ObjectDef& def = defs[n];
            // MaxRow and MaxCol are the last indices, not counts: 0 means a single row or column,
            // and the loops below include them.
            ASSERT_GE(def.MaxRow, 0) << "object " << n;
            ASSERT_GE(def.MaxCol, 0) << "object " << n;
            hasSeveralRows = hasSeveralRows || def.MaxRow >= 1;
            for (std::int32_t r = 0; r <= def.MaxRow; ++r) {
                for (std::int32_t c = 0; c <= def.MaxCol; ++c) {
                    const ObjectCell& cell = def.Cell(r, c);
                    // An empty cell names no block, so the limit does not apply to it.
                    if (cell.IsEmpty()) {
                        hasEmptyCells = true;
                        continue;
                    }
                    // Shared-set cells name a block of the block map; level-set cells a 16 × 16 area
                    // of the 16 × 7 areas of the level sheet.
                    const std::size_t limit = isJyotyu ? gfx.JyotyuBlocks.size() : 112;
                    EXPECT_LT(cell.Block, limit) << "object " << n << " cell " << r << "," << c;
                }
            }
        }
        // Gathered over the whole set: one object with several rows and one with an empty cell are
        // enough.
        EXPECT_TRUE(hasSeveralRows);
        EXPECT_TRUE(hasEmptyCells);
    }
    // Ground and pipes keep their top row at the top however deep they are drawn in the levels.
    for (const std::uint8_t n : {tools::LevelSetObjects::Ground, tools::LevelSetObjects::Pipe}) {
        SCOPED_TRACE(static_cast<int>(n));
        const ObjectDef& def = gfx.LevelObjectDefs.at(n);
        // A last row of at least 7 means eight rows or more, and a last column of 1 means exactly
        // two.
        EXPECT_GE(def.MaxRow, 7);
        EXPECT_EQ(def.MaxCol, 1);
        // If a lower row repeated the top row's cell, the surface would show again further down.
        // The left column stands for the row here.
        for (std::int32_t r = 1; r <= def.MaxRow; ++r)
            EXPECT_NE(def.Cell(r, 0), def.Cell(0, 0)) << "row " << r;
    }
}

TEST_F(SampleRomTest, EveryLevelObjectIsDrawnFromAnObjectOfItsSet) {
    Definitions defs(DefsPath());
    for (const auto& entry : ListLevels(TheRom)) {
        SCOPED_TRACE(entry.DisplayName);
        Level level;
        Graphics gfx;
        LoadLevel(level, TheRom, defs, entry.FileIndex, entry.DisplayName);
        LoadGraphics(gfx, TheRom);
        ASSERT_TRUE(gfx.Problems.empty()) << gfx.Problems.front();
        bool usesShared = false, usesLevelSet = false;
        for (std::int16_t n = 1; static_cast<std::size_t>(n) <= level.ObjectCount(); ++n) {
            const LevelObject& object = level.LevelObjects[static_cast<std::size_t>(n) - 1];
            SCOPED_TRACE("object " + std::to_string(n));
            // objdef.ini's section [0] is the shared set (Tile2 0) and [1] the level set.
            ASSERT_LE(object.Tile2, 1);
            const bool isJyotyu = object.Tile2 == 0;
            (isJyotyu ? usesShared : usesLevelSet) = true;
            const std::vector<ObjectDef>& set = isJyotyu ? gfx.JyotyuObjectDefs : gfx.LevelObjectDefs;
            // Checked before drawing, since Tile1 is the object's position in its set.
            ASSERT_LT(object.Tile1, set.size());
            // At 16× the object shows blocks: some pixel of its rectangle is not the background.
            Canvas canvas(16 * object.Width, 16 * object.Height);
            DrawObjectGraphics(gfx, object.Tile1, 0, 0, object.Width, object.Height, isJyotyu, canvas);
            EXPECT_TRUE(std::any_of(canvas.Pixels().begin(), canvas.Pixels().end(),
                                    [&](Colour c) { return c != canvas.Background(); }));
        }
        // The flags start afresh for each level, so every level has to use both sets, not just the
        // sample as a whole.
        EXPECT_TRUE(usesShared && usesLevelSet);
    }
}

TEST_F(SampleRomTest, EveryTypeNamesAPreviewPictureThatDecodes) {
    Definitions defs(DefsPath());
    std::size_t pictures = 0;
    for (const DefinitionMode mode : {DefinitionMode::Objects, DefinitionMode::Sprites}) {
        const auto& entries = defs.Entries(mode);
        ASSERT_TRUE(entries.has_value());
        for (const DefinitionEntry& entry : *entries) {
            const std::string section =
                mode == DefinitionMode::Sprites ? "sprites" : std::to_string(entry.Tile2);
            SCOPED_TRACE(section + "/" + entry.Text);
            // A sprite is found by its number alone, but an object's number means something only
            // within its set, so Tile2 goes with it.
            const std::optional<std::filesystem::path> path =
                mode == DefinitionMode::Sprites ? defs.SpritePicture(entry.Number)
                                                : defs.ObjectPicture(entry.Number, entry.Tile2);
            ASSERT_TRUE(path.has_value());
            const std::optional<Canvas> picture = ReadPng(*path);
            ASSERT_TRUE(picture.has_value());
            EXPECT_GT(picture->Width(), 0);
            EXPECT_GT(picture->Height(), 0);
            ++pictures;
        }
    }
    // Empty entry lists would let the loops pass without opening a picture.
    EXPECT_GT(pictures, 0u);
}

TEST_F(SampleRomTest, SpritePreviewsAreFiguresOnATransparentGround) {
    Definitions defs(DefsPath());
    const auto& entries = defs.Entries(DefinitionMode::Sprites);
    ASSERT_TRUE(entries.has_value());
    for (const DefinitionEntry& entry : *entries) {
        SCOPED_TRACE(entry.Text);
        const std::optional<std::filesystem::path> path = defs.SpritePicture(entry.Number);
        ASSERT_TRUE(path.has_value());
        // Read here and not through ReadPng, which drops the alpha channel this test is about.
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_NE(png_image_begin_read_from_file(&image, path->string().c_str()), 0);
        // Taken before the format is replaced in the next statement; after that the alpha flag
        // would be set for any file.
        const bool hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
        image.format = PNG_FORMAT_RGBA;
        std::vector<png_byte> rgba(PNG_IMAGE_SIZE(image));
        ASSERT_NE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr), 0);
        png_image_free(&image);
        EXPECT_TRUE(hasAlpha);
        std::size_t transparent = 0, opaque = 0;
        // Alpha is the fourth byte of each pixel, at 3, 7, 11 and so on. Partly transparent pixels
        // count as opaque, since only an alpha of 0 counts as transparent.
        for (std::size_t i = 3; i < rgba.size(); i += 4) (rgba[i] == 0 ? transparent : opaque) += 1;
        // Some of each: a figure, not a filled square and not nothing.
        EXPECT_GT(transparent, rgba.size() / 4 / 8);
        EXPECT_GT(opaque, rgba.size() / 4 / 8);
    }
}

TEST_F(SampleRomTest, AnObjectsPreviewIsTheCoresDrawingOfIt) {
    Definitions defs(DefsPath());
    Graphics gfx;
    LoadGraphics(gfx, TheRom);
    // The hill of the level set: a shape with empty cells, which show the view's background.
    const std::optional<std::filesystem::path> path = defs.ObjectPicture(tools::LevelSetObjects::Hill, 1);
    ASSERT_TRUE(path.has_value());
    const std::optional<Canvas> picture = ReadPng(*path);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->Width(), 16 * tools::HillWidth);
    EXPECT_EQ(picture->Height(), 16 * tools::HillHeight);
    // Sized from the picture, so both hold the same number of pixels in the same rows.
    Canvas drawn(picture->Width(), picture->Height());
    DrawObjectGraphics(gfx, tools::LevelSetObjects::Hill, 0, 0, tools::HillWidth, tools::HillHeight, false,
                       drawn);
    // PNG is lossless, so equality to the pixel can be asked for. Given both end iterators,
    // std::equal also returns false when the lengths differ.
    EXPECT_TRUE(std::equal(drawn.Pixels().begin(), drawn.Pixels().end(), picture->Pixels().begin(),
                           picture->Pixels().end()));
}

}  // namespace
}  // namespace tessary
