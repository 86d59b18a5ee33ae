// The up/down arrows bound to a text box: reading, stepping, the range and the change handling.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QToolButton>

#include "gui/widgets/UpDown.h"

namespace tessary::widgets {
namespace {

TEST(UpDownTest, StepsTheBoxsNumberWithinTheRange) {
    const struct {
        const char* Text;
        bool IsUp;
        const char* Expected;
    } cases[] = {
        {"5", true, "6"},      {"5", false, "4"},    {"255", true, "255"}, {"0", false, "0"},
        {"12abc", true, "13"}, {"", true, "1"},      {"&H10", true, "17"}, {"300", false, "255"},
        {"-7", true, "0"},     {"3.5", true, "4.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Text) + (c.IsUp ? " up" : " down"));
        QLineEdit box;
        UpDown arrows(&box, 0, 255);
        box.setText(c.Text);
        (c.IsUp ? arrows.UpButton : arrows.DownButton)->click();
        EXPECT_EQ(box.text().toStdString(), c.Expected);
    }
}

TEST(UpDownTest, AClickRaisesTheBoxsChangeHandlingAndTypingStaysFree) {
    QLineEdit box;
    UpDown arrows(&box, 0, 511);
    int changes = 0;
    QObject::connect(&box, &QLineEdit::textChanged, [&] { ++changes; });
    box.setText("600");  // typing beyond the range is not stopped
    EXPECT_EQ(box.text(), "600");
    arrows.StepUp();
    EXPECT_EQ(box.text(), "511");
    EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace tessary::widgets
