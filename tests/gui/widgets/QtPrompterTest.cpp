// Window tests of the Qt prompter: the real message boxes and file dialog on Qt's offscreen
// platform, answered from a timer once they are shown.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <string>
#include <vector>

#include "gui/widgets/QtPrompter.h"
#include "rombuilder/RomBuilder.h"
#include "support/TempDir.h"

namespace tessary::widgets {
namespace {

// Runs `act` on the modal window once the event loop of `show` is running.
template <typename Dialog>
void WhenShown(std::function<void(Dialog&)> act) {
    // A zero-delay timer fires only once an event loop runs, so this is called before the blocking
    // Ask or OpenFile, whose own loop then delivers the callback. The lambda holds a copy of
    // `act`, but what `act` captures by reference must live until the dialog has returned.
    QTimer::singleShot(0, [act] {
        // The cast gives null both when no window is modal and when the modal one is of another
        // class, so `act` runs only on the kind of dialog the test asked for.
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            ADD_FAILURE() << "no dialog is shown";
            return;
        }
        act(*dialog);
    });
}

// The bar splits a description from its patterns, semicolons between patterns become spaces, and
// each further description and pattern pair is joined with ";;". A filter without a bar, such as
// "*.nds", passes through unchanged.
TEST(QtFileFilterTest, BecomesQtsFilterForm) {
    const struct {
        std::string Filter;
        QString Qt;
    } cases[] = {
        {"Nintendo DS ROMs|*.nds", "Nintendo DS ROMs (*.nds)"},
        {"Pictures|*.bmp;*.gif|All files|*.*", "Pictures (*.bmp *.gif);;All files (*.*)"},
        {"*.nds", "*.nds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Filter);
        EXPECT_EQ(QtFileFilter(c.Filter), c.Qt);
    }
}

// The box can be read only while Ask blocks, so the callback copies its properties into locals and
// the checks follow once Ask has returned.
TEST(QtPrompterTest, ShowsThePromptAsGiven) {
    QtPrompter prompter;
    QString text, title;
    // The starting values of format, icon and default button differ from the expected ones, so a
    // callback that never ran cannot pass the checks.
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    WhenShown<QMessageBox>([&](QMessageBox& box) {
        text = box.text();
        title = box.windowTitle();
        format = box.textFormat();
        icon = box.icon();
        buttons = box.standardButtons();
        // defaultButton() gives a pointer to a button of the box; standardButton turns it into an
        // enum value that can still be compared after the box has gone.
        defaultButton = box.standardButton(box.defaultButton());
        // The click ends the box's event loop; without an answer from here Ask would never return.
        box.button(QMessageBox::No)->click();
    });
    // Text that looks like markup stays as it is, with its line break and indent.
    const Prompt prompt{"Line <b>one</b>\n  two", AppTitle, PromptButtons::YesNoCancel, PromptButton::No,
                        PromptIcon::Warning};

    EXPECT_EQ(prompter.Ask(prompt), PromptButton::No);
    EXPECT_EQ(text, "Line <b>one</b>\n  two");
    EXPECT_EQ(title, "Tessary Editor 2.1");
    // Under Qt::AutoText the <b> tag would make Qt treat the text as rich text, which drops the
    // tags and folds the line break and the indent into single spaces.
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(defaultButton, QMessageBox::No);
}

// Escape and the window's close button must give the mildest answer of each set: Ok where it is
// the only button, No for Yes/No, and Cancel wherever there is one.
TEST(QtPrompterTest, AnswersWithTheButtonPressedOrTheEscapeAnswer) {
    enum class Action { Click, Escape, Close };
    const struct {
        const char* Name;
        PromptButtons Buttons;
        Action How;
        // Read only for Action::Click; the other rows leave it at {}, which is NoButton.
        QMessageBox::StandardButton Clicked;
        PromptButton Answer;
    } cases[] = {
        {"Ok clicked", PromptButtons::Ok, Action::Click, QMessageBox::Ok, PromptButton::Ok},
        {"Ok escaped", PromptButtons::Ok, Action::Escape, {}, PromptButton::Ok},
        {"Yes clicked", PromptButtons::YesNo, Action::Click, QMessageBox::Yes, PromptButton::Yes},
        {"Yes/No escaped", PromptButtons::YesNo, Action::Escape, {}, PromptButton::No},
        {"Yes/No closed", PromptButtons::YesNo, Action::Close, {}, PromptButton::No},
        {"Cancel clicked", PromptButtons::YesNoCancel, Action::Click, QMessageBox::Cancel,
         PromptButton::Cancel},
        {"Yes/No/Cancel escaped", PromptButtons::YesNoCancel, Action::Escape, {}, PromptButton::Cancel},
        {"Yes/No/Cancel closed", PromptButtons::YesNoCancel, Action::Close, {}, PromptButton::Cancel},
        {"Save anyway clicked", PromptButtons::SaveAnywayCancel, Action::Click, QMessageBox::Save,
         PromptButton::SaveAnyway},
        {"Save anyway/Cancel escaped",
         PromptButtons::SaveAnywayCancel,
         Action::Escape,
         {},
         PromptButton::Cancel},
    };
    QtPrompter prompter;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Capturing the case by reference is enough, because Ask returns before the loop moves on
        // to the next case.
        WhenShown<QMessageBox>([&c](QMessageBox& box) {
            if (c.Buttons == PromptButtons::SaveAnywayCancel) {
                // The save button is Qt's standard Save with another text, which is why the table
                // can click it as QMessageBox::Save and still expect SaveAnyway.
                EXPECT_EQ(box.standardButtons(), QMessageBox::Save | QMessageBox::Cancel);
                EXPECT_EQ(box.button(QMessageBox::Save)->text(), "Save anyway");
            }
            switch (c.How) {
                case Action::Click:
                    box.button(c.Clicked)->click();
                    break;
                case Action::Escape:
                    QTest::keyClick(&box, Qt::Key_Escape);
                    break;
                case Action::Close:
                    box.close();
                    break;
            }
        });
        // With nullopt no default button is named, so the answers here come from the click, the
        // key or the close alone.
        EXPECT_EQ(prompter.Ask({"Question?", AppTitle, c.Buttons, std::nullopt, PromptIcon::None}), c.Answer);
        // A box left open would still be the active modal window and could be taken for the box of
        // the next case.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// These buttons are found by their texts instead of by a standard button value. Escaping the Keep
// aside/Discard question must answer KeepAside, so that dismissing it discards nothing.
TEST(QtPrompterTest, RecoveryQuestionsHaveButtonsOfTheirOwnTexts) {
    const struct {
        const char* Name;
        PromptButtons Buttons;
        const char* Clicked;  // nullptr: Escape
        PromptButton Answer;
    } cases[] = {
        {"Recover clicked", PromptButtons::RecoverDiscard, "Recover", PromptButton::Recover},
        {"Discard clicked", PromptButtons::RecoverDiscard, "Discard", PromptButton::Discard},
        {"Keep aside clicked", PromptButtons::KeepAsideDiscard, "Keep aside", PromptButton::KeepAside},
        {"Keep aside/Discard discarded", PromptButtons::KeepAsideDiscard, "Discard", PromptButton::Discard},
        {"Keep aside/Discard escaped", PromptButtons::KeepAsideDiscard, nullptr, PromptButton::KeepAside},
    };
    QtPrompter prompter;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QStringList texts;
        WhenShown<QMessageBox>([&c, &texts](QMessageBox& box) {
            QAbstractButton* clicked = nullptr;
            // The loop goes on after a match, because the texts of all buttons are compared below.
            for (QAbstractButton* button : box.buttons()) {
                texts.push_back(button->text());
                if (c.Clicked != nullptr && button->text() == c.Clicked) clicked = button;
            }
            if (c.Clicked == nullptr) {
                QTest::keyClick(&box, Qt::Key_Escape);
            } else if (clicked != nullptr) {
                clicked->click();
            } else {
                // If the wanted button is missing, the box is ended anyway, so the test fails on
                // its comparisons instead of hanging in Ask.
                box.done(0);
            }
        });
        EXPECT_EQ(prompter.Ask({"Question?", AppTitle, c.Buttons, std::nullopt, PromptIcon::Warning}),
                  c.Answer);
        // The order in which the box lists its buttons is not under test, so the texts are sorted
        // to match the alphabetical lists below.
        texts.sort();
        const QStringList expected = c.Buttons == PromptButtons::RecoverDiscard
                                         ? QStringList{"Discard", "Recover"}
                                         : QStringList{"Discard", "Keep aside"};
        EXPECT_EQ(texts, expected);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST(QtPrompterTest, OpenFileGivesThePathAndTheBareName) {
    testing::TempDir dir;
    // The accented letter and the spaces check that the name survives the way from path to QString
    // and back.
    const auto rom = dir / "Ñame ROM.nds";
    tools::WriteFileBytes(rom, {1, 2, 3});
    QtPrompter prompter;

    QString title;
    QStringList filters;
    WhenShown<QFileDialog>([&](QFileDialog& dialog) {
        title = dialog.windowTitle();
        filters = dialog.nameFilters();
        dialog.selectFile(QString::fromStdString(rom.string()));
        static_cast<QDialog&>(dialog).accept();  // QFileDialog makes its override protected
    });
    const auto chosen = prompter.OpenFile({"Select a ROM...", "Nintendo DS ROMs|*.nds"});

    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->FullPath, rom);
    EXPECT_EQ(chosen->FileName, "Ñame ROM.nds");
    EXPECT_EQ(title, "Select a ROM...");
    EXPECT_EQ(filters, QStringList{"Nintendo DS ROMs (*.nds)"});

    // A dismissed dialog must give an empty optional, not a choice with an empty path.
    WhenShown<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_FALSE(prompter.OpenFile({"Select a ROM...", "Nintendo DS ROMs|*.nds"}).has_value());
}

// The same request is opened twice. The first opening checks the starting size and the detail
// columns, then leaves the dialog smaller and in list view; the second must come up that way.
TEST(QtPrompterTest, FileDialogShowsNameSizeAndDateAndKeepsHowItWasLeft) {
    testing::TempDir dir;
    tools::WriteFileBytes(dir / "a rom with a rather long name of its own.nds", {1, 2, 3});
    QtPrompter prompter;
    const OpenFileRequest request{"Select a ROM...", "Nintendo DS ROMs|*.nds"};

    QSize size;
    bool isQtsOwn = false;
    // Headers of columns that are hidden or cut off. An empty list means that all fit, and on
    // failure the comparison prints which ones did not.
    std::vector<std::string> cutColumns;
    WhenShown<QFileDialog>([&](QFileDialog& dialog) {
        size = dialog.size();
        isQtsOwn = dialog.testOption(QFileDialog::DontUseNativeDialog);
        dialog.setDirectory(QString::fromStdString(dir.Path().string()));
        dialog.setViewMode(QFileDialog::Detail);
        // Lets the new directory and view be laid out first; column positions measured earlier
        // would be stale.
        QApplication::processEvents();
        // "treeView" is the object name of the detail list inside Qt's own file dialog.
        const auto* view = dialog.findChild<QTreeView*>("treeView");
        if (view == nullptr) {
            ADD_FAILURE() << "no detail view";
        } else {
            // Name, Size and Date Modified each whole within the list.
            for (const int column : {0, 1, 3}) {
                // Column 2, the file type, is left out of the loop and may be cut. A column
                // starting at 500 and 150 wide ends at 650, so it counts as cut in a viewport 600
                // wide.
                const QHeaderView* header = view->header();
                if (header->isSectionHidden(column) ||
                    header->sectionViewportPosition(column) + header->sectionSize(column) >
                        view->viewport()->width())
                    cutColumns.push_back(
                        header->model()->headerData(column, Qt::Horizontal).toString().toStdString());
            }
        }
        // Left smaller, in the list view.
        dialog.resize(700, 500);
        dialog.setViewMode(QFileDialog::List);
        // Even a cancelled dialog must have its size and view remembered, which the second opening
        // relies on.
        dialog.reject();
    });
    EXPECT_FALSE(prompter.OpenFile(request).has_value());
    EXPECT_TRUE(isQtsOwn);
    EXPECT_EQ(size, FirstFileDialogSize(nullptr));
    // boundedTo takes the smaller value of each dimension: an available area of 800 x 600 gives
    // 800 x 560, a larger screen the full 900 x 560.
    EXPECT_EQ(FirstFileDialogSize(nullptr),
              QSize(900, 560).boundedTo(QGuiApplication::primaryScreen()->availableGeometry().size()));
    EXPECT_EQ(cutColumns, std::vector<std::string>{});

    // Starts as the opposite of the expected List, so only a value read from the second dialog can
    // pass.
    QFileDialog::ViewMode mode = QFileDialog::Detail;
    WhenShown<QFileDialog>([&](QFileDialog& dialog) {
        size = dialog.size();
        mode = dialog.viewMode();
        dialog.reject();
    });
    EXPECT_FALSE(prompter.OpenFile(request).has_value());
    EXPECT_EQ(size, QSize(700, 500));
    EXPECT_EQ(mode, QFileDialog::List);
}

}  // namespace
}  // namespace tessary::widgets
