// Checks of how a window is laid out, for the window tests: no text control cut or covered, where
// controls stand relative to one another, and fonts that stand for a larger scale.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFont>
#include <QFontInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRect>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <sstream>
#include <string>
#include <vector>

namespace tessary::testing {

// The rectangle `widget` covers, in `window`'s coordinates.
inline QRect PlaceIn(const QWidget& window, const QWidget& widget) {
    return {widget.mapTo(&window, QPoint(0, 0)), widget.size()};
}

inline std::string Describe(const QWidget& widget) {
    std::ostringstream out;
    out << widget.metaObject()->className() << " \"" << widget.objectName().toStdString() << "\"";
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        out << " (" << label->text().toStdString() << ")";
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        out << " (" << button->text().toStdString() << ")";
    return out.str();
}

// The controls of `window` that show a text of their own and are shown: labels and buttons with a
// text, check boxes and radio buttons (their box too), and text boxes. The arrows of a number box
// are no text control.
inline std::vector<const QWidget*> TextControls(const QWidget& window) {
    std::vector<const QWidget*> controls;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window) || widget->window() != &window) continue;
        const auto* label = qobject_cast<const QLabel*>(widget);
        const auto* button = qobject_cast<const QAbstractButton*>(widget);
        if ((label != nullptr && !label->text().isEmpty()) ||
            (button != nullptr && !button->text().isEmpty()) || qobject_cast<const QCheckBox*>(widget) ||
            qobject_cast<const QRadioButton*>(widget) || qobject_cast<const QLineEdit*>(widget))
            controls.push_back(widget);
    }
    return controls;
}

// Nothing of `window`'s texts is cut: every shown label and button is at least as large as its size
// hint (a word-wrapped label as wide as its longest word and as high as its lines need at its width),
// lies wholly inside the window, and no two text controls (text boxes included) overlap.
inline ::testing::AssertionResult NothingClipped(const QWidget& window) {
    std::ostringstream faults;
    const std::vector<const QWidget*> controls = TextControls(window);
    const QRect inside = window.rect();
    for (const QWidget* control : controls) {
        const QRect place = PlaceIn(window, *control);
        if (!inside.contains(place)) faults << "\n  " << Describe(*control) << " reaches outside the window";
        if (qobject_cast<const QLineEdit*>(control) != nullptr) continue;
        QSize needed = control->sizeHint();
        const auto* label = qobject_cast<const QLabel*>(control);
        if (label != nullptr && label->wordWrap())
            needed = {label->minimumSizeHint().width(), label->heightForWidth(control->width())};
        if (control->width() < needed.width() || control->height() < needed.height()) {
            faults << "\n  " << Describe(*control) << " is " << control->width() << " x " << control->height()
                   << " but needs " << needed.width() << " x " << needed.height();
        }
    }
    for (std::size_t i = 0; i < controls.size(); ++i)
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            // A control inside another (a button in a button box) is no overlap.
            if (controls[i]->isAncestorOf(controls[j]) || controls[j]->isAncestorOf(controls[i])) continue;
            if (PlaceIn(window, *controls[i]).intersects(PlaceIn(window, *controls[j])))
                faults << "\n  " << Describe(*controls[i]) << " overlaps " << Describe(*controls[j]);
        }
    if (faults.str().empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << window.objectName().toStdString() << " at " << window.width()
                                         << " x " << window.height() << ":" << faults.str();
}

// `window`'s frame lies on the available area of its screen, along each side where it fits; where
// it is larger than the area, it starts at the area's edge (its title bar reachable).
inline ::testing::AssertionResult KeptOnItsScreen(const QWidget& window) {
    const QScreen* screen = window.screen();
    if (screen == nullptr) return ::testing::AssertionFailure() << "the window is on no screen";
    const QRect area = screen->availableGeometry(), frame = window.frameGeometry();
    const auto fits = [](int start, int length, int areaStart, int areaLength) {
        return length <= areaLength ? start >= areaStart && start + length <= areaStart + areaLength
                                    : start == areaStart;
    };
    if (fits(frame.x(), frame.width(), area.x(), area.width()) &&
        fits(frame.y(), frame.height(), area.y(), area.height()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the frame " << frame.width() << " x " << frame.height() << " at (" << frame.x() << ", "
           << frame.y() << ") leaves the screen's area " << area.width() << " x " << area.height() << " at ("
           << area.x() << ", " << area.y() << ")";
}

// Moves `window`'s frame so that its bottom right corner touches that of its screen's available
// area: any growth would take it past the screen's edges.
inline void MoveToScreensCorner(QWidget& window) {
    const QRect area = window.screen()->availableGeometry();
    window.move(area.right() + 1 - window.frameGeometry().width(),
                area.bottom() + 1 - window.frameGeometry().height());
}

// `a` and `b` are laid out in the same cell of `container`'s grid layout, one over the other, as
// a picture and the label that stands in for it (whichever of them is hidden at the time).
inline bool ShareAGridCell(const QWidget& container, const QWidget& a, const QWidget& b) {
    const auto* grid = qobject_cast<const QGridLayout*>(container.layout());
    if (grid == nullptr) return false;
    const auto cell = [grid](const QWidget& widget) {
        int row = -1, column = -1, rows = 0, columns = 0;
        const int index = grid->indexOf(&widget);
        if (index >= 0) grid->getItemPosition(index, &row, &column, &rows, &columns);
        return std::vector<int>{row, column, rows, columns};
    };
    return grid->indexOf(&a) >= 0 && cell(a) == cell(b);
}

// `a` lies wholly left of `b` / wholly above `b`, in `window`'s coordinates.
inline bool IsLeftOf(const QWidget& window, const QWidget& a, const QWidget& b) {
    return PlaceIn(window, a).right() < PlaceIn(window, b).left();
}
inline bool IsAbove(const QWidget& window, const QWidget& a, const QWidget& b) {
    return PlaceIn(window, a).bottom() < PlaceIn(window, b).top();
}
// `a` and `b` share a row: each one's vertical middle lies within the other.
inline bool ShareARow(const QWidget& window, const QWidget& a, const QWidget& b) {
    const QRect ra = PlaceIn(window, a), rb = PlaceIn(window, b);
    return ra.top() <= rb.center().y() && rb.center().y() <= ra.bottom() && rb.top() <= ra.center().y() &&
           ra.center().y() <= rb.bottom();
}

// A number box's arrows stand just right of it, touching it, as high as it.
inline void ExpectArrowsBeside(const QWidget& window, const QWidget& box, const QWidget& arrows) {
    const QRect b = PlaceIn(window, box), a = PlaceIn(window, arrows);
    EXPECT_EQ(a.left(), b.right() + 1) << Describe(arrows);
    EXPECT_EQ(a.top(), b.top()) << Describe(arrows);
    EXPECT_EQ(a.height(), b.height()) << Describe(arrows);
}

// OK and Cancel share a row under every other control of the window, side by side in the order
// the platform gives a dialog's buttons (OK first on Windows and KDE, Cancel first on GNOME and
// macOS).
inline void ExpectOkCancelAtTheBottom(const QWidget& window, const QWidget& ok, const QWidget& cancel) {
    EXPECT_TRUE(ShareARow(window, ok, cancel));
    const auto layout = static_cast<QDialogButtonBox::ButtonLayout>(
        window.style()->styleHint(QStyle::SH_DialogButtonLayout, nullptr, &window));
    if (layout == QDialogButtonBox::WinLayout || layout == QDialogButtonBox::KdeLayout) {
        EXPECT_TRUE(IsLeftOf(window, ok, cancel));
    } else {
        EXPECT_TRUE(IsLeftOf(window, cancel, ok));
    }
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window) || widget->window() != &window || widget == &ok ||
            widget == &cancel || widget->isAncestorOf(&ok) || ok.isAncestorOf(widget) ||
            cancel.isAncestorOf(widget))
            continue;
        EXPECT_LT(PlaceIn(window, *widget).bottom(), PlaceIn(window, ok).top()) << Describe(*widget);
    }
}

// The objectNames of the controls that take the focus by Tab, in the window's tab order from `first`.
inline std::vector<std::string> TabStops(QWidget* first) {
    std::vector<std::string> stops;
    QWidget* widget = first;
    do {
        if (widget->focusPolicy() & Qt::TabFocus) stops.push_back(widget->objectName().toStdString());
        widget = widget->nextInFocusChain();
    } while (widget != first && stops.size() < 100);
    return stops;
}

// The fonts the layouts are tried with: the platform's, a 14-point one, and the platform's at twice
// its pixel size, which lays the windows out as a scale factor of 2 would (the offscreen platform's
// scale is fixed for the process).
struct TrialFont {
    const char* Name;
    QFont Font;
};
inline std::vector<TrialFont> TrialFonts() {
    const QFont platform = QApplication::font();
    QFont large = platform;
    large.setPointSizeF(14);
    QFont doubled = platform;
    doubled.setPixelSize(2 * QFontInfo(platform).pixelSize());
    return {{"platform font", platform}, {"14-point font", large}, {"font at scale 2", doubled}};
}

// Sets the program's font for the lifetime of the object, then puts the old one back.
class ProgramFont {
public:
    explicit ProgramFont(const QFont& font) : Old(QApplication::font()) { QApplication::setFont(font); }
    ~ProgramFont() { QApplication::setFont(Old); }
    ProgramFont(const ProgramFont&) = delete;
    ProgramFont& operator=(const ProgramFont&) = delete;

private:
    QFont Old;
};

}  // namespace tessary::testing
