// Window tests of File → Export Patch... and File → Apply Patch...: the export's guard, a patch
// that turns the unmodified ROM into the ROM as saved, the unmodified ROM remembered per ROM, the
// refusals that write nothing, and an applied patch written and opened when asked.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/patch/Bps.h"
#include "gui/app/Program.h"
#include "gui/dialogs/PatchFiles.h"
#include "rombuilder/RomBuilder.h"
#include "samplegen/SampleGraphics.h"
#include "support/AreaRecordsBuilder.h"
#include "support/ExpectedPrompts.h"
#include "support/LayoutChecks.h"
#include "support/LevelFiles.h"
#include "support/RomFixtures.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"
#include "support/WindowChildren.h"

namespace tessary::dialogs {
namespace {

using testing::Child;
using widgets::Prompt;
using widgets::PromptButton;
using widgets::PromptButtons;
using widgets::PromptIcon;

// Runs the patch export and apply windows inside a whole program, over ROM images built in a
// temporary folder. The fixtures keep the expected bytes in memory and compare the files on disk
// with them after each action. Every message box and file chooser is answered by a scripted
// prompter, so a test registers its answers, in the order they will be asked for, before the click
// or trigger that raises them. Remembered base ROMs go through QSettings, keyed by the path of the
// ROM being edited.
const Prompt PatchGuardPrompt{
    "Your level contains unsaved changes.\r\nWould you like to save them before exporting a patch of the "
    "ROM? :)",
    widgets::AppTitle, PromptButtons::YesNoCancel, std::nullopt, PromptIcon::Warning};

Prompt ErrorPrompt(const std::string& text) {
    return {text, widgets::AppTitle, PromptButtons::Ok, std::nullopt, PromptIcon::Error};
}
Prompt InformationPrompt(const std::string& text) {
    return {text, widgets::AppTitle, PromptButtons::Ok, std::nullopt, PromptIcon::Information};
}

std::string Text(const QString& text) {
    return text.toStdString();
}
// The digits are formatted by the dialogs' own CrcText, so a comparison with this line checks
// which bytes were summed, not how the number is written.
std::string CrcLine(const std::vector<std::uint8_t>& bytes) {
    return "CRC-32: " + Text(CrcText(Crc32(bytes)));
}

// A ROM with one clean area (nothing for the save question to find) in test.nds, and the same
// image copied to base.nds, the unmodified ROM; the area opened in the editor.
class PatchTest : public ::testing::Test {
protected:
    // The members, program included, are already constructed when this body runs; the ROM is not
    // loaded until SetUp, when both files exist.
    PatchTest() {
        Image = WriteArea(rom, {{5, 0, 2, 3, 5, 1}});
        // copy_file without options throws if the target exists, so base.nds must not be written
        // before this point.
        std::filesystem::copy_file(rom, base);
    }
    // Runs after the test body while the members still exist, so an expected prompt that never
    // came fails each test of this fixture and of those derived from it.
    ~PatchTest() override { EXPECT_TRUE(prompts.AllAnswered()); }

    void SetUp() override {
        program.LoadRomWindow.LoadRom(rom, "test.nds");
        // The double-click handler is called directly, without a mouse event that would select a
        // row, so the first level is made current by hand.
        Child<QListWidget>(program.LoadRomWindow, "lstLevels")->setCurrentRow(0);
        program.LoadRomWindow.LevelsDblClick();
        // A fatal failure in SetUp makes the framework skip the test body, which would otherwise
        // work on an editor without a level.
        ASSERT_TRUE(Editor().isVisible());
        QApplication::processEvents();
    }

    // Writes an image that differs from others only through its object list and returns the same
    // bytes. It is static and takes the path, so further ROMs can be made beside the fixture's
    // own.
    static std::vector<std::uint8_t> WriteArea(const std::filesystem::path& path,
                                               const std::vector<testing::ObjectRecord>& objects) {
        tools::RomFolder root;
        root.AddFolder("course")
            .AddFile(testing::AreaObjectFileName, testing::ObjectFile(objects))
            .AddFile(testing::AreaHeaderFileName, testing::CleanArea().HeaderFile());
        testing::AddGraphicsFiles(root, tools::BuildSampleGraphics());
        return testing::WriteRomImage(path, root).Image;
    }

    editor::frmLevelEdit& Editor() { return program.LevelEditWindow; }
    // Finds the menu action by its object name and triggers it. Guard prompts come up inside this
    // call, so their answers must be registered before it.
    void Trigger(const char* action) {
        Child<QAction>(Editor(), action)->trigger();
        QApplication::processEvents();
    }
    // The message is built from the level and ROM at the moment of the call, so call this after
    // the edit and before the action that saves.
    void ExpectSaved() {
        prompts.Expect(InformationPrompt(SaveSuccessMessage(program.TheSession.Document.TheLevel(),
                                                            program.TheSession.TheRom)),
                       PromptButton::Ok);
    }
    static QString Q(const std::filesystem::path& path) { return ToQString(path); }
    // The success messages show paths with the platform's separators. The refusal messages use the
    // plain form from Q, so the two helpers are not interchangeable.
    static std::string S(const std::filesystem::path& path) {
        return Text(QDir::toNativeSeparators(Q(path)));
    }
    void ClickOk(QWidget& dialog) {
        Child<QPushButton>(dialog, "cmdOK")->click();
        QApplication::processEvents();
    }

    // Members are initialized from top to bottom: the paths need dir, and program needs both dir
    // and prompts. They are destroyed in reverse, so program goes before the prompter and the
    // folder it uses.
    testing::TempDir dir;
    std::filesystem::path rom = dir / "test.nds";
    std::filesystem::path base = dir / "base.nds";
    std::filesystem::path patchFile = dir / "test.bps";
    std::vector<std::uint8_t> Image;
    testing::ScriptedPrompter prompts;
    app::Program program{testing::WriteDefinitions(dir.Path(), "[0]\n5=Ground Block\n"), prompts, [] {}};
    frmExportPatch& Export() { return program.ExportPatchWindow; }
    frmApplyPatch& Apply() { return program.ApplyPatchWindow; }
};

// Follows the whole path: edit, guard, save, choice of the base, patch file. It then opens the
// window again to see what was remembered.
TEST_F(PatchTest, ExportSavesFirstAndWritesThePatchFromTheUnmodifiedRomToTheSavedOne) {
    Editor().MoveItemBy(ItemKind::Object, 1, 3, 1);
    // Two prompts are queued, the guard and then the save message. Yes has to save before the
    // window appears.
    prompts.Expect(PatchGuardPrompt, PromptButton::Yes);
    ExpectSaved();
    Trigger("mnuExportPatch");
    ASSERT_TRUE(Export().isVisible());
    EXPECT_FALSE(Editor().HasModified());
    // Read after the save, because this is the image the patch must lead to.
    const std::vector<std::uint8_t> saved = tools::ReadFileBytes(rom);
    // If the save had changed nothing, the patch would join two equal images and the round trip
    // below would prove little.
    ASSERT_NE(saved, Image);

    // Nothing remembered yet: the patch beside the ROM, no unmodified ROM and no CRC-32.
    EXPECT_EQ(Child<QLineEdit>(Export(), "txtBaseRom")->text(), QString());
    EXPECT_EQ(Child<QLabel>(Export(), "lblBaseCrc")->text(), QString());
    EXPECT_EQ(Child<QLineEdit>(Export(), "txtPatchFile")->text(), Q(patchFile));
    prompts.ExpectOpenFile(widgets::OpenFileResult{base, "base.nds"});
    Child<QPushButton>(Export(), "cmdBrowseBase")->click();
    EXPECT_EQ(Text(Child<QLabel>(Export(), "lblBaseCrc")->text()), CrcLine(Image));

    // The size comes from a second CreatePatch call on the same inputs, so the test relies on
    // equal inputs giving a patch of equal size.
    const std::size_t size = CreatePatch(Image, saved).size();
    prompts.Expect(InformationPrompt("The patch was written to " + S(patchFile) + " (" +
                                     std::to_string(size) + " bytes)."),
                   PromptButton::Ok);
    ClickOk(Export());
    EXPECT_FALSE(Export().isVisible());
    const std::vector<std::uint8_t> patch = tools::ReadFileBytes(patchFile);
    EXPECT_EQ(patch.size(), size);
    // The real proof: the written file, applied to the unmodified image, gives the saved ROM byte
    // for byte.
    EXPECT_EQ(ApplyPatch(Image, patch), saved);
    EXPECT_EQ(tools::ReadFileBytes(base), Image);

    // The unmodified ROM is remembered for this ROM, and shown with its CRC-32 the next time.
    Trigger("mnuExportPatch");
    EXPECT_EQ(Child<QLineEdit>(Export(), "txtBaseRom")->text(), Q(base));
    EXPECT_EQ(Text(Child<QLabel>(Export(), "lblBaseCrc")->text()), CrcLine(Image));
    EXPECT_EQ(QSettings().value(BaseRomKey(Q(rom))).toString(), Q(base));
    // Another ROM path must give another key; with a shared key one ROM's base would be offered
    // for the next.
    EXPECT_NE(BaseRomKey(Q(rom)), BaseRomKey(Q(dir / "other.nds")));
    Child<QPushButton>(Export(), "cmdCancel")->click();
}

TEST_F(PatchTest, ExportGuardNoPatchesTheRomAsSavedAndCancelShowsNothing) {
    Editor().MoveItemBy(ItemKind::Object, 1, 3, 1);
    // Only the guard is expected: Cancel neither saves nor shows the window.
    prompts.Expect(PatchGuardPrompt, PromptButton::Cancel);
    Trigger("mnuExportPatch");
    EXPECT_FALSE(Export().isVisible());

    // No leaves the edits in the editor and unsaved: the patch is of the ROM on disk.
    prompts.Expect(PatchGuardPrompt, PromptButton::No);
    Trigger("mnuExportPatch");
    ASSERT_TRUE(Export().isVisible());
    EXPECT_TRUE(Editor().HasModified());
    // Typed straight into the box instead of browsed for, which shows that the export goes by the
    // text it finds there.
    Child<QLineEdit>(Export(), "txtBaseRom")->setText(Q(base));
    // Nothing has been saved in this test, so these bytes still equal Image. The patch then joins
    // two equal images, and the moved object must not appear in it.
    const std::vector<std::uint8_t> onDisk = tools::ReadFileBytes(rom);
    prompts.Expect(InformationPrompt("The patch was written to " + S(patchFile) + " (" +
                                     std::to_string(CreatePatch(Image, onDisk).size()) + " bytes)."),
                   PromptButton::Ok);
    ClickOk(Export());
    EXPECT_EQ(ApplyPatch(Image, tools::ReadFileBytes(patchFile)), onDisk);
    EXPECT_TRUE(Editor().HasModified());
}

// Each case has one fault, so its message shows which check refused it.
TEST_F(PatchTest, ExportRefusalsWriteNothing) {
    struct Case {
        std::string Name;
        std::filesystem::path Base;
        std::filesystem::path Patch;
        std::string Message;
    };
    // An empty path stands for a box left blank. The last cases protect existing files: the patch
    // may replace neither the open ROM nor the base.
    const std::vector<Case> cases = {
        {"no unmodified ROM", {}, patchFile, "Choose the unmodified ROM the patch is to be applied to."},
        {"the ROM itself", rom, patchFile,
         "The unmodified ROM must be another file than the ROM being edited (" + Text(Q(rom)) + ")."},
        {"a missing ROM", dir / "gone.nds", patchFile,
         "The unmodified ROM " + Text(Q(dir / "gone.nds")) + " cannot be read (No such file or directory)."},
        {"a folder", dir.Path(), patchFile,
         "The unmodified ROM " + Text(Q(dir.Path())) + " cannot be read (it is a folder)."},
        {"the patch over the ROM", base, rom,
         "The patch would replace the ROM " + Text(Q(rom)) + ": choose another file for it."},
        {"the patch over the base", base, base,
         "The patch would replace the ROM " + Text(Q(base)) + ": choose another file for it."},
        {"no patch file", base, {}, "Choose the file the patch is written to."},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        // The window is closed at the end of each pass and opened again here, so no case inherits
        // the boxes of the one before.
        Trigger("mnuExportPatch");
        Child<QLineEdit>(Export(), "txtBaseRom")->setText(test.Base.empty() ? QString() : Q(test.Base));
        Child<QLineEdit>(Export(), "txtPatchFile")->setText(test.Patch.empty() ? QString() : Q(test.Patch));
        prompts.Expect(ErrorPrompt(test.Message), PromptButton::Ok);
        // Called directly instead of through the button, because the result tells a refusal from a
        // success.
        EXPECT_FALSE(Export().WritePatch());
        EXPECT_TRUE(Export().isVisible());
        EXPECT_FALSE(std::filesystem::exists(patchFile));
        // Needed beside the check on the patch file, since two of the cases name the ROM or the
        // base as the file to be written.
        EXPECT_EQ(tools::ReadFileBytes(rom), Image);
        EXPECT_EQ(tools::ReadFileBytes(base), Image);
        Child<QPushButton>(Export(), "cmdCancel")->click();
    }
    // A base ROM is remembered only by an export that succeeds; the refused ones must leave no
    // setting behind.
    EXPECT_FALSE(QSettings().contains(BaseRomKey(Q(rom))));
}

// A patch from base.nds to a ROM with a second object, in mod.bps.
class ApplyPatchTest : public PatchTest {
protected:
    // The base fixture's constructor has already run, so Image is filled and can serve as the
    // patch's source.
    ApplyPatchTest() {
        Target = WriteArea(dir / "target.nds", {{5, 0, 2, 3, 5, 1}, {1, 1, 10, 4, 3, 2}});
        // Only the bytes are kept. With the file gone, the patched ROM can come only from the
        // window under test.
        std::filesystem::remove(dir / "target.nds");
        Patch = CreatePatch(Image, Target);
        tools::WriteFileBytes(patch, Patch);
    }
    // Fills the window through its two browse buttons. Each file answer is queued just before its
    // own click, so the base path cannot go to the patch box. The ASSERT ends only this helper,
    // not the calling test.
    void ChooseBaseAndPatch(const std::filesystem::path& chosenBase) {
        Trigger("mnuApplyPatch");
        ASSERT_TRUE(Apply().isVisible());
        prompts.ExpectOpenFile(widgets::OpenFileResult{chosenBase, chosenBase.filename().string()});
        Child<QPushButton>(Apply(), "cmdBrowseBase")->click();
        prompts.ExpectOpenFile(widgets::OpenFileResult{patch, "mod.bps"});
        Child<QPushButton>(Apply(), "cmdBrowsePatch")->click();
    }
    std::filesystem::path patch = dir / "mod.bps";
    std::filesystem::path output = dir / "mod.nds";
    // Target is the image the patch should produce and Patch the bytes of the patch; the
    // lower-case patch above is the path those bytes are stored under.
    std::vector<std::uint8_t> Target, Patch;
};

TEST_F(ApplyPatchTest, ApplyWritesThePatchedRomAndOpensItAfterTheGuard) {
    ChooseBaseAndPatch(base);
    EXPECT_EQ(Text(Child<QLabel>(Apply(), "lblBaseCrc")->text()), CrcLine(Image));
    // Both sizes and checksums are computed from the images here, so source and target swapped in
    // the text would be noticed.
    EXPECT_EQ(Text(Child<QLabel>(Apply(), "lblPatchInfo")->text()),
              "Made for a ROM of " + std::to_string(Image.size()) + " bytes, CRC-32 " +
                  Text(CrcText(Crc32(Image))) + ".\nMakes a ROM of " + std::to_string(Target.size()) +
                  " bytes, CRC-32 " + Text(CrcText(Crc32(Target))) + ".");
    EXPECT_EQ(Text(Child<QLabel>(Apply(), "lblBaseMatch")->text()),
              "The base ROM's CRC-32 and size are the patch's.");
    // Nobody typed this path: choosing mod.bps proposes mod.nds in the same folder.
    EXPECT_EQ(Child<QLineEdit>(Apply(), "txtOutputRom")->text(), Q(output));
    // Choosing the files changed the label texts, so the layout has to settle before clipping is
    // measured.
    QApplication::processEvents();
    EXPECT_TRUE(testing::NothingClipped(Apply()));

    // An edit in the open level: opening the patched ROM asks the ROM guard first.
    Editor().MoveItemBy(ItemKind::Object, 1, 3, 1);
    // The queue follows the order of events: the ROM is written first, then the question about
    // opening it, then the guard for the edited level.
    prompts.Expect({"The patched ROM was written to " + S(output) + ".\n\nOpen the patched ROM?",
                    widgets::AppTitle, PromptButtons::YesNo, std::nullopt, PromptIcon::Information},
                   PromptButton::Yes);
    // No drops the edit instead of saving it, which is why the open ROM's file is expected to be
    // unchanged below.
    prompts.Expect(testing::RomGuardPrompt, PromptButton::No);
    ClickOk(Apply());
    EXPECT_FALSE(Apply().isVisible());
    EXPECT_EQ(tools::ReadFileBytes(output), Target);
    EXPECT_EQ(tools::ReadFileBytes(base), Image);
    EXPECT_EQ(tools::ReadFileBytes(rom), Image);
    EXPECT_EQ(program.TheSession.TheRom.RomPath, output);
    // Opening the patched ROM ends in the level list with the editor closed, as no level of the
    // new ROM has been chosen yet.
    EXPECT_TRUE(program.LoadRomWindow.isVisible());
    EXPECT_FALSE(Editor().isVisible());
}

TEST_F(ApplyPatchTest, ApplyNoLeavesTheOpenRomAndWritesTheOutput) {
    ChooseBaseAndPatch(base);
    prompts.Expect({"The patched ROM was written to " + S(output) + ".\n\nOpen the patched ROM?",
                    widgets::AppTitle, PromptButtons::YesNo, std::nullopt, PromptIcon::Information},
                   PromptButton::No);
    // Declining to open still counts as success: the file is written and the session stays on the
    // old ROM.
    EXPECT_TRUE(Apply().ApplyClick());
    EXPECT_EQ(tools::ReadFileBytes(output), Target);
    EXPECT_EQ(program.TheSession.TheRom.RomPath, rom);
    EXPECT_TRUE(Editor().isVisible());
}

TEST_F(ApplyPatchTest, ARefusedPatchIsShownAndWritesNothing) {
    std::vector<std::uint8_t> damaged = Patch;
    // Inverting all the bits of the middle byte is certain to change it, while the length of the
    // patch stays the same.
    damaged[damaged.size() / 2] ^= 0xFF;
    const std::filesystem::path otherBase = dir / "other.nds";
    WriteArea(otherBase, {{1, 1, 10, 4, 3, 2}});
    // Gets the expected reason from ApplyPatch itself, called with the same bytes. The window is
    // thereby checked for passing the reason on after its own prefix, and the wording is not
    // repeated here. A patch that unexpectedly applies is recorded as a failure.
    const auto refusal = [](const std::vector<std::uint8_t>& source, const std::vector<std::uint8_t>& bytes) {
        try {
            ApplyPatch(source, bytes);
        } catch (const PatchError& error) {
            return std::string(error.what());
        }
        ADD_FAILURE() << "the patch applied";
        return std::string();
    };
    const std::vector<std::uint8_t> other = tools::ReadFileBytes(otherBase);

    // The wrong base says so before OK.
    ChooseBaseAndPatch(otherBase);
    // The mismatch is shown as soon as both files are chosen, with both checksums and sizes, but
    // it does not close the window.
    EXPECT_EQ(Text(Child<QLabel>(Apply(), "lblBaseMatch")->text()),
              "The base ROM does not fit: its CRC-32 is " + Text(CrcText(Crc32(other))) + " (" +
                  std::to_string(other.size()) + " bytes), the patch was made for " +
                  Text(CrcText(Crc32(Image))) + " (" + std::to_string(Image.size()) + " bytes).");
    struct Case {
        std::string Name;
        std::filesystem::path Base;
        std::vector<std::uint8_t> PatchBytes;
        std::filesystem::path Output;
        std::string Message;
    };
    // The first two cases fail in the patch itself, the last two on the output path although base
    // and patch fit each other.
    const std::vector<Case> cases = {
        {"a wrong base", otherBase, Patch, output,
         "The patch " + Text(Q(patch)) + " cannot be applied: " + refusal(other, Patch)},
        {"a damaged patch", base, damaged, output,
         "The patch " + Text(Q(patch)) + " cannot be applied: " + refusal(Image, damaged)},
        {"the output over the base", base, Patch, base,
         "The patched ROM would replace " + Text(Q(base)) + ": choose another file for it."},
        {"the output over the open ROM", base, Patch, rom,
         "The patched ROM would replace " + Text(Q(rom)) + ": choose another file for it."},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        // The file changes on disk after the window has already read it for its labels. With the
        // right base, the damaged case is refused only if applying reads the file again.
        tools::WriteFileBytes(patch, test.PatchBytes);
        // The window stays open from case to case, since a refusal does not close it, so both
        // paths are set anew each time.
        Child<QLineEdit>(Apply(), "txtBaseRom")->setText(Q(test.Base));
        Child<QLineEdit>(Apply(), "txtOutputRom")->setText(Q(test.Output));
        prompts.Expect(ErrorPrompt(test.Message), PromptButton::Ok);
        EXPECT_FALSE(Apply().ApplyClick());
        EXPECT_TRUE(Apply().isVisible());
        // Covers the cases that name the usual output; those naming the base or the open ROM are
        // covered by the byte comparisons that follow.
        EXPECT_FALSE(std::filesystem::exists(output));
        EXPECT_EQ(tools::ReadFileBytes(base), Image);
        EXPECT_EQ(tools::ReadFileBytes(rom), Image);
    }
}

}  // namespace
}  // namespace tessary::dialogs
