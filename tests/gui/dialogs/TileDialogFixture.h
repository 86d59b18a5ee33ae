// The fixture of the Edit Tile dialog and tile picker tests: a ROM written by the ROM builder with
// the area A01_1, an objdef.ini with previews beside it, a shown editor and the dialog, wired to
// the editor's edit request as the program wires it.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/level/Level.h"
#include "core/rom/NitroRom.h"
#include "gui/dialogs/frmEditTile.h"
#include "gui/dialogs/frmPickTile.h"
#include "gui/editor/Session.h"
#include "gui/editor/frmLevelEdit.h"
#include "rombuilder/RomBuilder.h"
#include "support/LevelFiles.h"
#include "support/RomFixtures.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"
#include "support/WindowChildren.h"

namespace tessary::testing {

// Object types of sections 0 and 1 with names, colours, descriptions and pictures: ground.bmp is
// a 10 × 7 BMP, sub/hard.png a 12 × 5 PNG, broken.bmp holds no picture, vine.wmf is a metafile.
// Type 1 of section 1 is defined twice. Vine has no colour and section 0 no "sectcolour".
inline constexpr const char* TileDefinitionsText =
    "[0]\n"
    "5=Ground Block\n5colour=10\n5pic=ground.bmp\n5desc=Solid ground.\n"
    "3=Hard Block\n3colour=14\n3pic=\\sub\\hard.png\n3desc=Cannot be broken.\n"
    "2=Coin\n2colour=11\n2pic=broken.bmp\n"
    "4=Vine\n4pic=vine.wmf\n4desc=Climb it.\n"
    "[1]\n"
    "1=Pipe\n1colour=9\n1desc=A pipe.\n1=Green pipe\n"
    "[sprites]\n"
    "1=Walker\n";

// Seven objects:
//   1 (2,3) 5x1 Ground Block (5 0)    2 (10,4) 3x2 Pipe (1 1)     3 (-1,0) 1x1 Unknown Tile (7 0)
//   4 (20,20) 4x4 Hard Block (3 0)    5 (12,12) 2x2 Coin (2 0)    6 (30,1) 1x6 Vine (4 0)
//   7 (100,50) 1x1 Ground Block (5 0)
inline std::vector<ObjectRecord> TileDialogObjects() {
    return {
        {5, 0, 2, 3, 5, 1},   {1, 1, 10, 4, 3, 2}, {7, 0, 0xFFFF, 0, 1, 1}, {3, 0, 20, 20, 4, 4},
        {2, 0, 12, 12, 2, 2}, {4, 0, 30, 1, 1, 6}, {5, 0, 100, 50, 1, 1},
    };
}

class TileDialogFixture : public ::testing::Test {
protected:
    TileDialogFixture() : DefsFile(Dir / "objdef.ini"), TheSession(DefsFile, Prompts, [] {}) {}

    void SetUp() override {
        WriteDefinitions(Dir.Path(), TileDefinitionsText);
        DefsFile.Reload();
        WritePreviews();
        WriteRom();
        Editor = std::make_unique<editor::frmLevelEdit>(TheSession);
        TheSession.LevelEditWindow = Editor.get();
        Editor->show();
        ASSERT_TRUE(
            Editor->LoadLevel(FindRomFile(TheSession.TheRom, AreaObjectFileName).value(), AreaLevelName));
        Editor->InitLevel();

        Dialog = std::make_unique<dialogs::frmEditTile>(TheSession, Editor.get(), Editor.get());
        Picker = Dialog->TilePicker();
        QObject::connect(Editor.get(), &editor::frmLevelEdit::EditObjectRequested, Dialog.get(), [this] {
            Dialog->show();
            Dialog->GetReady();
        });
        QApplication::processEvents();
    }

    void TearDown() override {
        EXPECT_TRUE(Prompts.AllAnswered()) << "a message box that was expected never came";
    }

    // The editor's EditObject, as a double-click on the object's list line asks for it.
    void Open(std::int16_t number) {
        Editor->EditObject(number);
        QApplication::processEvents();
    }

    std::string Line(int line) const {
        return Child<QListWidget>(*Editor, "lstObjects")->item(line)->text().toStdString();
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (int i = 0; i < Child<QListWidget>(*Editor, "lstObjects")->count(); ++i) lines.push_back(Line(i));
        return lines;
    }
    static std::string TextOf(const QLineEdit* box) { return box->text().toStdString(); }
    static std::string TextOf(const QLabel* label) { return label->text().toStdString(); }
    // The size of the picture shown in an image control; QSize() when it shows none.
    static QSize PictureSize(const QLabel* image) {
        const QPixmap picture = image->pixmap();
        return picture.isNull() ? QSize() : picture.size();
    }

    std::filesystem::path PreviewsFolder() const { return Dir / "previews"; }

    TempDir Dir;
    ScriptedPrompter Prompts;
    editor::DefinitionsFile DefsFile;
    const Definitions& Defs = DefsFile.Current();
    editor::Session TheSession;
    std::unique_ptr<editor::frmLevelEdit> Editor;
    std::unique_ptr<dialogs::frmEditTile> Dialog;
    dialogs::frmPickTile* Picker = nullptr;

private:
    void WritePreviews() const {
        std::filesystem::create_directories(PreviewsFolder() / "sub");
        const auto save = [](const std::filesystem::path& path, int width, int height, const char* format) {
            QImage picture(width, height, QImage::Format_RGB32);
            picture.fill(Qt::darkGreen);
            ASSERT_TRUE(picture.save(QString::fromStdString(path.string()), format)) << path;
        };
        save(PreviewsFolder() / "ground.bmp", 10, 7, "BMP");
        save(PreviewsFolder() / "sub" / "hard.png", 12, 5, "PNG");
        std::ofstream(PreviewsFolder() / "broken.bmp", std::ios::binary) << "BM this is no picture at all";
        // The placeable metafile key, a header and an end record: a WMF that Qt has no reader for.
        const unsigned char wmf[] = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 0x20, 0, 0x20, 0,    0xA0,
                                     0x05, 0,    0,    0,    0, 0, 0, 1, 0, 9, 0,    0, 3,    0x0C, 0,
                                     0,    0,    0,    0,    0, 0, 0, 0, 3, 0, 0,    0, 0,    0};
        std::ofstream(PreviewsFolder() / "vine.wmf", std::ios::binary)
            .write(reinterpret_cast<const char*>(wmf), sizeof wmf);
    }

    void WriteRom() {
        tools::RomFolder root;
        AddArea(root.AddFolder("course"), TileDialogObjects(), {{1, 8, 8, {}}});
        const std::filesystem::path romPath = Dir / "test.nds";
        WriteRomImage(romPath, root);
        LoadRomFileSystem(TheSession.TheRom, romPath);
    }
};

}  // namespace tessary::testing
