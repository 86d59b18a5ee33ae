// The fixture of the window tests that open a level in the editor (the editor's, the dialogs', the
// viewers'): a ROM written by the ROM builder into a temporary folder with the area A01_1 (and the
// sample's block graphics), objdef.ini, a session, and a shown editor.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QRect>
#include <QStatusBar>
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/gfx/Canvas.h"
#include "core/gfx/Graphics.h"
#include "core/level/AreaChecks.h"
#include "core/level/Level.h"
#include "core/rom/NitroRom.h"
#include "core/view/LevelView.h"
#include "gui/editor/Session.h"
#include "gui/editor/frmLevelEdit.h"
#include "gui/widgets/CanvasWidget.h"
#include "rombuilder/RomBuilder.h"
#include "samplegen/SampleGraphics.h"
#include "support/ExpectedPrompts.h"
#include "support/ImageCompare.h"
#include "support/LevelFiles.h"
#include "support/RomFixtures.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"
#include "support/WindowChildren.h"

namespace tessary::testing {

// Names and colours for most of the default area's types; object (7, 0) and sprite 94 have none.
inline constexpr const char* DefaultDefinitionsText =
    "[0]\n5=Ground Block\n5colour=10\n3=Hard Block\n3colour=14\n2=Coin\n2colour=11\n"
    "[1]\n1=Pipe\n1colour=9\n"
    "[sprites]\n1=Walker\n2=Flyer\n";

// What the ROM holds.
struct EditorArea {
    std::vector<ObjectRecord> Objects;  // A01_1_bgdat.bin
    std::vector<SpriteRecord> Sprites;  // the sprite block of A01_1.bin
    // A01_1.bin with the game's block table (TabledHeaderFile), so that sprites can come and go.
    bool IsTabledHeader = false;
    // A01_1.bin as given, when not empty, in place of one made from Sprites (an area with
    // entrances, views and zones).
    std::vector<std::uint8_t> HeaderFile;
    std::string DefinitionsText = DefaultDefinitionsText;
    // The sample's shared and level block sets; without them the 16x view has nothing to draw
    // with and Graphics::Problems names the missing files.
    bool WithGraphics = true;
    // Changes the sample's graphics files before they go into the ROM (a larger block map, other
    // object definitions...).
    std::function<void(tools::SampleGraphicsFiles&)> ChangeGraphics;
    // Further files in the ROM's "course" folder beside the area (other areas, damaged ones).
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> ExtraFiles;
    // The size of a file that the ROM holds before every other file, to move the area's offsets.
    std::size_t FillerBytes = 0;
};

// Five objects and three sprites:
//   object 1 (2,3) 5x1 Ground Block, green   object 2 (10,4) 3x2 Pipe, blue
//   object 3 (0,0) 1x1 Unknown Tile, white    object 4 (20,20) 4x4 Hard Block, yellow
//   object 5 (12,12) 2x2 Coin, cyan
//   sprite 1 (8,8) Unknown Enemy (94)   sprite 2 (30,5) Walker (1)
//   sprite 3 (6,3) Flyer (2), on the last unit of object 1
inline EditorArea DefaultArea() {
    EditorArea area;
    area.Objects = {
        {5, 0, 2, 3, 5, 1},   {1, 1, 10, 4, 3, 2},  {7, 0, 0, 0, 1, 1},
        {3, 0, 20, 20, 4, 4}, {2, 0, 12, 12, 2, 2},
    };
    area.Sprites = {{94, 8, 8, {}}, {1, 30, 5, {}}, {2, 6, 3, {}}};
    return area;
}

class EditorFixture : public ::testing::Test {
protected:
    EditorFixture()
        : DefsFile(Dir / "objdef.ini"), TheSession(DefsFile, Prompts, [this] { ++EndProgramCalls; }) {
        TheSession.LoadRomWindow = LoadRomWindow.get();
    }

    void TearDown() override {
        EXPECT_TRUE(Prompts.AllAnswered()) << "a message box that was expected never came";
    }

    // Writes objdef.ini and the ROM (at RomPath) and reads the ROM into the session.
    void WriteRom(const EditorArea& area) {
        WriteDefinitions(Dir.Path(), area.DefinitionsText);
        DefsFile.Reload();
        tools::RomFolder root;
        if (area.FillerBytes > 0)
            root.AddFile("filler.bin", std::vector<std::uint8_t>(area.FillerBytes, 0x5A));
        tools::RomFolder& course =
            area.HeaderFile.empty()
                ? AddArea(root.AddFolder("course"), area.Objects, area.Sprites, area.IsTabledHeader)
                : root.AddFolder("course")
                      .AddFile(AreaObjectFileName, ObjectFile(area.Objects))
                      .AddFile(AreaHeaderFileName, area.HeaderFile);
        for (const auto& [name, bytes] : area.ExtraFiles) course.AddFile(name, bytes);
        if (area.WithGraphics) {
            tools::SampleGraphicsFiles graphics = tools::BuildSampleGraphics();
            if (area.ChangeGraphics) area.ChangeGraphics(graphics);
            AddGraphicsFiles(root, graphics);
        }
        RomPath = Dir / "test.nds";
        Built = WriteRomImage(RomPath, root);
        LoadRomFileSystem(TheSession.TheRom, RomPath);
        ObjectFileIndex = FindRomFile(TheSession.TheRom, AreaObjectFileName).value();
    }

    // A shown editor window with nothing loaded.
    void CreateEditor() {
        Editor = std::make_unique<editor::frmLevelEdit>(TheSession);
        TheSession.LevelEditWindow = Editor.get();
        Editor->show();
        QApplication::processEvents();
    }

    // The ROM, a shown editor, and the area opened in it as the ROM window opens it: LoadLevel,
    // then InitLevel.
    void OpenArea(const EditorArea& area = DefaultArea()) {
        WriteRom(area);
        CreateEditor();
        ASSERT_TRUE(Editor->LoadLevel(ObjectFileIndex, AreaLevelName));
        Editor->InitLevel();
        QApplication::processEvents();
    }

    // Writes the ROM anew from `area` and opens the area in the shown editor again, as the ROM
    // window opens it: the level and its graphics as that ROM holds them.
    void ReopenArea(const EditorArea& area) {
        WriteRom(area);
        ASSERT_TRUE(Editor->LoadLevel(ObjectFileIndex, AreaLevelName));
        Editor->InitLevel();
        QApplication::processEvents();
    }

    // Opens in place of the open level a copy of it changed by `change`, as a tool hands a level
    // over: for a level with a property that no edit makes. Its history starts afresh.
    void AdoptChangedLevel(const std::function<void(Level&)>& change) {
        Level level = TheSession.Document.TheLevel();
        change(level);
        TheSession.Document.Adopt(std::move(level));
        QApplication::processEvents();
    }

    // Scripts the question a save asks first when the checks find problems in the open area as it
    // is now (the default area's header has no block table: that one finding), answered with
    // `answer`; nothing when they find none.
    void ExpectSaveQuestion(widgets::PromptButton answer = widgets::PromptButton::SaveAnyway) {
        std::vector<std::string> messages;
        for (const AreaFinding& finding : editor::SaveFindings(TheSession.Document))
            messages.push_back(finding.Message);
        if (!messages.empty()) Prompts.Expect(SaveQuestionPrompt(messages), answer);
    }

    // Resizes the window (inner size) and lets the resize arrive.
    void ResizeEditor(int width, int height) {
        Editor->resize(width, height);
        QApplication::processEvents();
    }

    std::string StatusText() const {
        return Child<QStatusBar>(*Editor, "stbStatus")
            ->findChild<QLabel*>("stbStatusText")
            ->text()
            .toStdString();
    }

    // The viewport as it appears on screen: the visible part of the canvas over pbxScroller.
    QImage GrabViewport() const { return Child<QWidget>(*Editor, "pbxScroller")->grab().toImage(); }
    // A rectangle of the canvas in canvas pixels, painted as the window paints it.
    QImage GrabCanvas(const QRect& rect) const {
        return Child<widgets::CanvasWidget>(*Editor, "pbxDisplay")->grab(rect).toImage();
    }
    // The same rectangle drawn by the core from the model and the window's view state.
    Canvas CoreCanvas(const QRect& rect) const {
        Canvas canvas(rect.width(), rect.height(), rect.x(), rect.y());
        RedrawLevel(TheSession.Document.TheLevel(), TheSession.Document.Gfx(), Editor->CurrentViewState(),
                    canvas);
        return canvas;
    }

    TempDir Dir;
    ScriptedPrompter Prompts;
    editor::DefinitionsFile DefsFile;
    const Definitions& Defs = DefsFile.Current();
    int EndProgramCalls = 0;
    // Stands in for the ROM window, which a damaged level (and opening another) shows again.
    std::unique_ptr<QWidget> LoadRomWindow = std::make_unique<QWidget>();
    editor::Session TheSession;
    tools::BuiltRom Built;
    std::filesystem::path RomPath;
    std::int32_t ObjectFileIndex = 0;
    std::unique_ptr<editor::frmLevelEdit> Editor;
};

}  // namespace tessary::testing
