// The PNG writer in this process: a picture drawn a strip at a time, on several threads, decodes to
// exactly the canvas the core draws at once, whatever the strip's height; failures name the file and
// leave it alone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>

#include "PngPicture.h"
#include "cli/CliCommon.h"
#include "cli/PngWriter.h"
#include "core/defs/Definitions.h"
#include "core/gfx/Graphics.h"
#include "core/level/Level.h"
#include "core/rom/NitroRom.h"
#include "core/view/LevelView.h"
#include "rombuilder/RomBuilder.h"
#include "support/RomFixtures.h"
#include "support/TempDir.h"

namespace tessary {
namespace {

using ::testing::HasSubstr;
using testing::ReadPng;

// The sample's block sets and an area whose objects of both sets cross many rows of the view at
// 16x, with a sprite and a selected object.
class PngWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        tools::RomFolder root;
        testing::AddArea(
            root.AddFolder("course"),
            {{0, 0, 2, 15, 20, 6}, {1, 1, 10, 20, 8, 10}, {3, 0, 25, 30, 5, 4}, {2, 1, 30, 17, 12, 3}},
            {{94, 12, 24, {}}});
        testing::AddGraphicsFiles(root, tools::BuildSampleGraphics());
        ParseRomFileSystem(TheRom, tools::BuildRom(root).Image);
        Definitions defs(testing::WriteDefinitions(Dir.Path(), "[0]\r\n0=Ground\r\n"));
        LoadLevel(TheLevel, TheRom, defs, FindRomFile(TheRom, testing::AreaObjectFileName).value(),
                  testing::AreaLevelName);
        LoadGraphics(Gfx, TheRom);
        View.ZoomLevel = 16;
        View.SelectedObjectLine = 1;
    }

    cli::DrawStrip Drawing() {
        return [this](Canvas& strip) { RedrawLevel(TheLevel, Gfx, View, strip); };
    }

    testing::TempDir Dir;
    Rom TheRom;
    Level TheLevel;
    Graphics Gfx;
    ViewState View;
};

TEST_F(PngWriterTest, StripsGiveThePixelsOfTheWholeCanvas) {
    // A rectangle off the view's corner, 300 rows: strips of one row, of a height that does not
    // divide it, of a strip size, of exactly the picture and of more than the picture.
    constexpr std::int32_t Width = 613, Height = 300;
    constexpr std::int64_t X = 40, Y = 290;
    Canvas whole(Width, Height, X, Y);
    RedrawLevel(TheLevel, Gfx, View, whole);
    ASSERT_GT(std::count_if(whole.Pixels().begin(), whole.Pixels().end(),
                            [](Colour c) { return c != ViewBackgroundColour; }),
              Width * Height / 8)
        << "the rectangle should show the objects";

    const std::string path = (Dir.Path() / "view.png").string();
    for (const std::int32_t rows : {1, 7, 64, cli::PngStripRows, Height, Height + 5}) {
        SCOPED_TRACE("strips of " + std::to_string(rows) + " rows");
        cli::WritePngInStrips(Width, Height, X, Y, Drawing(), path, rows);
        const testing::PngPicture picture = ReadPng(path);
        EXPECT_EQ(picture.BitDepth, 8);
        EXPECT_EQ(picture.ColourType, PNG_COLOR_TYPE_RGB);
        ASSERT_EQ(picture.Width, static_cast<std::uint32_t>(Width));
        ASSERT_EQ(picture.Height, static_cast<std::uint32_t>(Height));
        EXPECT_TRUE(std::equal(picture.Pixels.begin(), picture.Pixels.end(), whole.Pixels().begin(),
                               whole.Pixels().end()));
    }
    cli::WritePng(whole, path);
    const testing::PngPicture picture = ReadPng(path);
    EXPECT_TRUE(std::equal(picture.Pixels.begin(), picture.Pixels.end(), whole.Pixels().begin(),
                           whole.Pixels().end()));
}

TEST_F(PngWriterTest, FailuresNameTheFileAndLeaveItAsItWas) {
    const std::string path = (Dir.Path() / "old.png").string();
    tools::WriteFileBytes(path, {'o', 'l', 'd'});
    // Strips are drawn on several threads; the third drawing fails, and the others stop.
    std::atomic<int> drawn{0};
    const cli::DrawStrip failing = [&drawn](Canvas& strip) {
        if (++drawn == 3) throw std::runtime_error("the drawing failed");
        strip.Clear();
    };
    EXPECT_THROW(cli::WritePngInStrips(100, 100, 0, 0, failing, path, 10), std::runtime_error);
    EXPECT_GE(drawn, 3);
    EXPECT_EQ(tools::ReadFileBytes(path), (std::vector<std::uint8_t>{'o', 'l', 'd'}));

    for (const auto& [width, height] : {std::pair{0, 10}, std::pair{10, 0}, std::pair{-1, 10}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        try {
            cli::WritePngInStrips(width, height, 0, 0, Drawing(), path);
            ADD_FAILURE() << "no CliError";
        } catch (const cli::CliError& error) {
            EXPECT_THAT(error.what(), HasSubstr("\"" + path + "\" would hold an empty picture"));
        }
    }
    EXPECT_EQ(tools::ReadFileBytes(path), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
}

}  // namespace
}  // namespace tessary
