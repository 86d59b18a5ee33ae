// Tests of the recent-ROMs list in the settings, its menu, and which drops carry a ROM.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QStandardPaths>
#include <QUrl>

#include "gui/widgets/RomFiles.h"
#include "support/TempDir.h"

namespace tessary::widgets {
namespace {

// The recent list lives in settings that outlast a single test, so it is emptied both before and
// after each one. The ROM paths lie in a temporary directory of the test's own.
class RecentRomsTest : public ::testing::Test {
protected:
    RecentRomsTest() {
        // The settings of the test mode, never the user's own.
        QStandardPaths::setTestModeEnabled(true);
        // Must come after the switch to test mode, or it would empty the user's real list.
        ClearRecentRoms();
    }
    ~RecentRomsTest() override { ClearRecentRoms(); }

    // Creates an empty file at the path unless `exists` is false. Rom(n, false) therefore serves
    // both for a ROM that is gone and to name one made earlier without touching it.
    QString Rom(int n, bool exists = true) const {
        const QString path = QString::fromStdString((dir / ("rom" + std::to_string(n) + ".nds")).string());
        if (exists) {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
        return path;
    }

    testing::TempDir dir;
};

TEST_F(RecentRomsTest, NewestFirstWithoutDuplicatesAndTenKept) {
    for (int n = 1; n <= 12; ++n) AddRecentRom(Rom(n));
    QStringList expected;
    // Twelve were added and ten are kept, so rom1 and rom2 have dropped off the end.
    for (int n = 12; n >= 3; --n) expected.push_back(Rom(n, false));
    EXPECT_EQ(RecentRoms(), expected);

    // Opened again: moved to the front, not listed twice (also when named through "..").
    AddRecentRom(QString::fromStdString((dir / "sub" / ".." / "rom5.nds").string()));
    // rom5 stood at index 7 of 12, 11, 10 and so on, and moves to index 0. "sub" is not created
    // here, so the ".." has to be resolved from the path's text.
    EXPECT_EQ(RecentRoms().front(), Rom(5, false));
    EXPECT_EQ(RecentRoms().size(), 10);
    EXPECT_EQ(RecentRoms().count(Rom(5, false)), 1);

    ClearRecentRoms();
    EXPECT_TRUE(RecentRoms().isEmpty());
}

TEST_F(RecentRomsTest, MenuDisablesGoneFilesOpensAChosenOneAndClears) {
    AddRecentRom(Rom(1, false));
    AddRecentRom(Rom(2));
    QMenu menu;
    QStringList opened;
    AttachRecentRomsMenu(menu, [&opened](const QString& path) { opened.push_back(path); });
    QList<QAction*> actions = menu.actions();
    // Two ROMs, the separator and Clear List.
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0]->text(), "&1 " + Rom(2, false));
    EXPECT_TRUE(actions[0]->isEnabled());
    EXPECT_EQ(actions[1]->text(), "&2 " + Rom(1, false));
    EXPECT_FALSE(actions[1]->isEnabled());
    EXPECT_TRUE(actions[2]->isSeparator());
    EXPECT_EQ(actions[3]->text(), "&Clear List");

    actions[0]->trigger();
    EXPECT_EQ(opened, QStringList{Rom(2, false)});

    // The menu shows the list as it is when it opens.
    AddRecentRom(Rom(3));
    // Emitted by hand, since the menu is never opened. The actions are fetched again afterwards
    // because the entries have changed.
    emit menu.aboutToShow();
    actions = menu.actions();
    ASSERT_EQ(actions.size(), 5);
    EXPECT_EQ(actions[0]->data().toString(), Rom(3, false));

    actions[4]->trigger();
    EXPECT_TRUE(RecentRoms().isEmpty());
    emit menu.aboutToShow();
    actions = menu.actions();
    ASSERT_EQ(actions.size(), 3);  // "(none)", the separator, Clear List
    EXPECT_FALSE(actions[0]->isEnabled());
    EXPECT_FALSE(actions[2]->isEnabled());
}

// The extension matches in either case and the path keeps its spelling. A web address is passed
// over even when it ends in .nds.
TEST(DroppedRomTest, TakesTheFirstLocalNdsFile) {
    const struct {
        const char* Name;
        QList<QUrl> Urls;
        std::optional<QString> Rom;
    } cases[] = {
        {"a ROM", {QUrl::fromLocalFile("/roms/game.nds")}, "/roms/game.nds"},
        {"upper case", {QUrl::fromLocalFile("/roms/GAME.NDS")}, "/roms/GAME.NDS"},
        {"another file", {QUrl::fromLocalFile("/roms/game.txt")}, std::nullopt},
        {"a web address", {QUrl("https://example.org/game.nds")}, std::nullopt},
        {"a ROM behind other files",
         {QUrl::fromLocalFile("/a.txt"), QUrl::fromLocalFile("/b.nds"), QUrl::fromLocalFile("/c.nds")},
         "/b.nds"},
        {"no URLs", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QMimeData data;
        data.setUrls(c.Urls);
        EXPECT_EQ(DroppedRom(&data), c.Rom);
    }
    QMimeData text;
    text.setText("/roms/game.nds");
    // A path dropped as plain text carries no URL, so it gives no ROM.
    EXPECT_EQ(DroppedRom(&text), std::nullopt);
}

}  // namespace
}  // namespace tessary::widgets
