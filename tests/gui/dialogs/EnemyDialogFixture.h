// The fixture of the Edit Enemy dialog and enemy picker tests: the editor's area with sprite types
// that have names, descriptions and preview pictures (a PNG, a BMP, a corrupt file, a WMF file),
// and the dialog attached to the editor's EditSprite as the program attaches it.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "gui/dialogs/frmEditEnemy.h"
#include "gui/dialogs/frmPickEnemy.h"
#include "support/EditorFixture.h"
#include "support/WindowChildren.h"

namespace tessary::testing {

// Sprite types 1 (Walker, PNG preview, description), 2 (Flyer, BMP preview), 5 (Hopper, corrupt
// picture), 7 (Swimmer, WMF picture), a second 1 and 9 (Diver, a picture file that does not exist);
// an object section before and after, which the enemy picker does not list.
inline constexpr const char* EnemyDefinitionsText =
    "[0]\n0=Brick block\n5=Ground Block\n5colour=10\n"
    "[sprites]\n"
    "1=Walker\n1pic=walker.png\n1desc=Walks to the left.\n"
    "2=Flyer\n2pic=\\flyer.bmp\n"
    "5=Hopper\n5pic=hopper.png\n5desc=Hops.\n"
    "7=Swimmer\n7pic=swimmer.wmf\n"
    "1=Walker again\n"
    "9=Diver\n9pic=diver.png\n"
    "[1]\n1=Pipe\n";

inline constexpr int WalkerPictureWidth = 10, WalkerPictureHeight = 8;
inline constexpr int FlyerPictureWidth = 12, FlyerPictureHeight = 6;

class EnemyDialogFixture : public EditorFixture {
protected:
    void SetUp() override {
        EditorArea area = DefaultArea();
        area.DefinitionsText = EnemyDefinitionsText;
        area.Sprites[1].Other = {0, 10, 255, 16, 0, 1};  // sprite 2, Walker (1) at (30,5)
        OpenArea(area);
        WritePreviews();
        Dialog = std::make_unique<dialogs::frmEditEnemy>(TheSession, Editor.get(), Editor.get());
        Picker = Dialog->EnemyPicker();
        // As the program attaches it: the editor's EditSprite shows the dialog, then GetReady.
        QObject::connect(Editor.get(), &editor::frmLevelEdit::EditSpriteRequested, Dialog.get(), [this] {
            Dialog->show();
            Dialog->GetReady();
        });
    }

    void WritePreviews() {
        const std::filesystem::path previews = Dir / "previews";
        std::filesystem::create_directories(previews);
        QImage walker(WalkerPictureWidth, WalkerPictureHeight, QImage::Format_RGB32);
        walker.fill(QColor(255, 0, 0));
        ASSERT_TRUE(walker.save(QString::fromStdString((previews / "walker.png").string()), "PNG"));
        QImage flyer(FlyerPictureWidth, FlyerPictureHeight, QImage::Format_RGB32);
        flyer.fill(QColor(0, 0, 255));
        ASSERT_TRUE(flyer.save(QString::fromStdString((previews / "flyer.bmp").string()), "BMP"));
        // A PNG signature followed by nothing a reader can decode.
        std::ofstream(previews / "hopper.png", std::ios::binary) << "\x89PNG\r\n\x1a\nnot a picture";
        // A placeable metafile header, a picture format Qt has no reader for: its 22 bytes.
        static constexpr char SwimmerHeader[22] = {
            '\xD7', '\xCD', '\xC6', '\x9A',  // key
            0,      0,                       // handle
            0,      0,      0,      0,       // bounding box left, top
            0x10,   0,      0x10,   0,       // bounding box right, bottom
            0x60,   0,                       // units an inch
            0,      0,      0,      0,       // reserved
            0x71,   0x57,                    // checksum: XOR of the ten words before it
        };
        std::ofstream(previews / "swimmer.wmf", std::ios::binary)
            << std::string(SwimmerHeader, sizeof SwimmerHeader);
    }

    // The editor's EditSprite for sprite `n`, as a double-click on its list line runs it.
    void OpenSprite(std::int16_t n) {
        Editor->EditSprite(n);
        QApplication::processEvents();
    }

    static std::string Text(const QLineEdit* box) { return box->text().toStdString(); }
    static std::string Text(const QLabel* label) { return label->text().toStdString(); }
    std::string SpriteLine(int line) const {
        return Child<QListWidget>(*Editor, "lstSprites")->item(line)->text().toStdString();
    }
    // Whether the dialog's preview frame shows a picture rather than the "no preview" label.
    static bool ShowsPicture(const QLabel* image, const QLabel* noPreview) {
        return !image->pixmap().isNull() && noPreview->isHidden();
    }
    // The 12 bytes of sprite `n`'s record in the header bytes.
    std::vector<std::uint8_t> SpriteRecordBytes(int n) const {
        const std::vector<std::uint8_t>& header = TheSession.Document.TheLevel().HeaderBytes.RawBytes();
        const auto begin = header.begin() + TheSession.Document.TheLevel().HeaderBytes.SpriteBlockOffset() +
                           (n - 1) * static_cast<int>(SpriteRecordSize);
        return {begin, begin + static_cast<int>(SpriteRecordSize)};
    }

    std::unique_ptr<dialogs::frmEditEnemy> Dialog;
    dialogs::frmPickEnemy* Picker = nullptr;
};

}  // namespace tessary::testing
