// The level window's sprite pictures: read from the definitions' "pic" files (alpha kept, files
// that cannot be read left out), drawn at 8x, and read again when the definitions change.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gui/editor/SpritePictureFiles.h"
#include "support/EditorFixture.h"
#include "support/ImageCompare.h"
#include "support/LevelFiles.h"

namespace tessary::testing {
namespace {

namespace fs = std::filesystem;

constexpr QRgb Orange = qRgba(255, 128, 0, 255);

// A 32-pixel square in orange whose top-left quarter is transparent, at previews/<name>.
void WritePicture(const fs::path& folder, const std::string& name, const char* format) {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Orange);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) image.setPixel(x, y, qRgba(0, 0, 0, 0));
    fs::create_directories(folder / "previews");
    ASSERT_TRUE(image.save(QString::fromStdString((folder / "previews" / name).string()), format));
}

class SpritePicturesTest : public EditorFixture {};

TEST_F(SpritePicturesTest, PicturesLoadFromTheDefinitionsWithTheirAlphaAndUnreadableOnesAreLeftOut) {
    WritePicture(Dir.Path(), "walker.png", "PNG");
    WritePicture(Dir.Path(), "flyer.bmp", "BMP");
    std::ofstream(Dir / "previews" / "broken.png", std::ios::binary) << "not a picture at all";
    WriteDefinitions(Dir.Path(),
                     "[sprites]\n1=Walker\n1pic=walker.png\n2=Flyer\n2pic=flyer.bmp\n"
                     "3=Broken\n3pic=broken.png\n4=Gone\n4pic=gone.png\n5=Plain\n");
    DefsFile.Reload();
    const SpritePictureSet pictures = editor::LoadSpritePictures(Defs);
    struct Case {
        std::int16_t Type;
        bool HasPicture;
        std::uint32_t TopLeft;  // 0xAABBGGRR
    };
    for (const Case& c : {Case{1, true, 0x00000000u}, Case{2, true, 0xFF000000u}, Case{3, false, 0},
                          Case{4, false, 0}, Case{5, false, 0}, Case{6, false, 0}}) {
        SCOPED_TRACE(c.Type);
        const RgbaPicture* picture = pictures.Find(c.Type);
        ASSERT_EQ(picture != nullptr, c.HasPicture);
        if (picture == nullptr) continue;
        EXPECT_EQ(picture->Width, 32);
        EXPECT_EQ(picture->Height, 32);
        EXPECT_EQ(picture->Pixels.front() & 0xFF000000u, c.TopLeft);  // a BMP has no alpha: opaque
        EXPECT_EQ(picture->Pixels.back(), 0xFF0080FFu);               // orange: R 255, G 128, B 0
    }
}

TEST_F(SpritePicturesTest, TheViewDrawsThePictureAtEightTimesAndFollowsTheDefinitions) {
    WritePicture(Dir.Path(), "walker.png", "PNG");
    EditorArea area = DefaultArea();
    area.DefinitionsText = std::string(DefaultDefinitionsText) + "1pic=walker.png\n";
    OpenArea(area);
    ResizeEditor(700, 500);
    Editor->ChangeZoomLevel(8);
    QApplication::processEvents();
    // Sprite 2, the Walker at (30, 5): cell pixels 244..251 and 44..51, the picture 16 pixels
    // square from (240, 40), its top-left quarter transparent.
    const QRect rect(230, 30, 40, 40);
    const auto shown = [&] { return GrabCanvas(rect); };
    EXPECT_TRUE(ImageLike(shown(), CoreCanvas(rect)));
    EXPECT_EQ(ColourOf(shown(), 250 - 230, 50 - 30), Rgb(255, 128, 0));
    EXPECT_EQ(ColourOf(shown(), 241 - 230, 41 - 30), ViewBackgroundColour);
    EXPECT_EQ(ColourOf(shown(), 255 - 230, 55 - 30), Rgb(255, 128, 0));  // beyond the cell

    // Without the pic the square comes back, and the pixels beyond the cell are repainted.
    WriteDefinitions(Dir.Path(), DefaultDefinitionsText);
    DefsFile.Reload();
    QApplication::processEvents();
    EXPECT_EQ(Editor->CurrentViewState().SpritePictures->Find(1), nullptr);
    EXPECT_TRUE(ImageLike(shown(), CoreCanvas(rect)));
    EXPECT_EQ(ColourOf(shown(), 250 - 230, 50 - 30), SpriteColour);
    EXPECT_EQ(ColourOf(shown(), 255 - 230, 55 - 30), ViewBackgroundColour);
}

}  // namespace
}  // namespace tessary::testing
