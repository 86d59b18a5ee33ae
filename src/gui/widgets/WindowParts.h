// The pieces the program's windows build alike: the border with the close box, labels, buttons,
// lists and number boxes, the OK/Cancel row, the preview frame and the description box. The windows
// place them with Qt's layouts, so that they take the room their texts need at any font and scale.
#pragma once

#include <QDialogButtonBox>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace tessary::widgets {

// A border with the close box only: no minimise or maximise button. `kind` is Qt::Window for a
// window of its own, Qt::Dialog for one owned by its parent that stays above it and off the task
// bar.
inline void SetDialogBorder(QWidget* window, Qt::WindowType kind) {
    window->setWindowFlags(kind | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint);
}

// `base` scaled by `factor`, in points or in pixels as `base` is given.
inline QFont ScaledFont(QFont base, double factor) {
    if (base.pointSizeF() > 0) {
        base.setPointSizeF(base.pointSizeF() * factor);
    } else {
        base.setPixelSize(std::max(1, static_cast<int>(std::lround(base.pixelSize() * factor))));
    }
    return base;
}

// A label with the window's own text, read as Qt reads a label's text by default.
inline QLabel* MakeLabel(const QString& text, const char* name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// A label that shows text from the definitions file as it stands: never read as rich text.
inline QLabel* PlainLabel(const QString& text, const char* name, QWidget* parent) {
    QLabel* label = MakeLabel(text, name, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A word-wrapped label that is never cut, whatever width its window gives it: at least
// `minimumCharacters` average characters wide (and as wide as its longest word), and at least as
// high as its text needs at that narrowest width.
class WrappedLabel : public QLabel {
public:
    WrappedLabel(const QString& text, int minimumCharacters, QWidget* parent)
        : QLabel(text, parent), MinimumCharacters(minimumCharacters) {
        setWordWrap(true);
    }
    QSize minimumSizeHint() const override {
        const int width =
            std::max(QLabel::minimumSizeHint().width(), MinimumCharacters * fontMetrics().averageCharWidth());
        return {width, heightForWidth(width)};
    }

private:
    int MinimumCharacters;
};

// A WrappedLabel that shows text from the definitions file as it stands.
inline QLabel* PlainWrappedLabel(const QString& text, const char* name, int minimumCharacters,
                                 QWidget* parent) {
    auto* label = new WrappedLabel(text, minimumCharacters, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

inline QPushButton* MakeButton(const QString& caption, const char* name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

// A list in which one line at a time is selected, kept in the order the lines are added.
inline QListWidget* MakeList(const char* name, QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSortingEnabled(false);
    return list;
}

// A text box for a number of about `digits` digits: as wide as they need in its font (QLineEdit's
// own wish is 17 letters), wider where its column gives it more.
class NumberBox : public QLineEdit {
public:
    NumberBox(int digits, QWidget* parent) : QLineEdit(parent), Digits(digits) {}
    QSize sizeHint() const override {
        QSize hint = QLineEdit::sizeHint();
        const QFontMetrics metrics(font());
        hint.rwidth() += Digits * metrics.horizontalAdvance(QLatin1Char('0')) -
                         17 * metrics.horizontalAdvance(QLatin1Char('x'));
        return hint;
    }

private:
    int Digits;
};

// A number box and its arrows side by side, touching, indented by `indent` pixels.
inline QHBoxLayout* BoxWithArrows(QWidget* box, QWidget* arrows, int indent = 0) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(indent, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(box);
    row->addWidget(arrows);
    return row;
}

// The row of a window's OK and Cancel in the platform's order, its buttons keeping their names and
// handlers.
inline QDialogButtonBox* OkCancelRow(QPushButton* ok, QPushButton* cancel, QWidget* parent) {
    auto* row = new QDialogButtonBox(parent);
    row->setObjectName("OkCancelRow");
    row->addButton(ok, QDialogButtonBox::AcceptRole);
    row->addButton(cancel, QDialogButtonBox::RejectRole);
    return row;
}

// The "Preview" frame with the unscaled picture and, over it in the same place, the word-wrapped
// "no preview" label.
struct PreviewFrame {
    QGroupBox* Frame;
    QLabel* Image;
    QLabel* NoPreview;
};

// What differs between the windows with a preview: the picture's least room (in pixels, those of
// the pictures) and the label's alignment. A larger picture shows its top left part.
struct PreviewLayout {
    QSize ImageRoom{73, 65};
    Qt::Alignment NoPreviewAlignment = Qt::AlignHCenter | Qt::AlignTop;
};

inline PreviewFrame MakePreviewFrame(QWidget* parent, const PreviewLayout& layout = {}) {
    PreviewFrame parts{};
    parts.Frame = new QGroupBox("Preview", parent);
    parts.Frame->setObjectName("fraPreview");
    parts.Image = new QLabel(parts.Frame);
    parts.Image->setObjectName("imgPreview");
    parts.Image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    parts.Image->setScaledContents(false);
    // The picture never widens the window: it has its room, and more when the window is larger.
    parts.Image->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    parts.Image->setMinimumSize(layout.ImageRoom);
    parts.NoPreview =
        PlainWrappedLabel("No preview is available for this object.", "lblNoPreview", 12, parts.Frame);
    parts.NoPreview->setAlignment(layout.NoPreviewAlignment);
    auto* grid = new QGridLayout(parts.Frame);
    grid->addWidget(parts.Image, 0, 0);
    grid->addWidget(parts.NoPreview, 0, 0);
    parts.NoPreview->raise();
    return parts;
}

// The read-only, multi-line description box with its vertical scroll bar, in a font three quarters
// the size of the window's (6.75 points beside the usual 9): the window's own family, or
// `fontFamily` (a sans-serif face where the system has no such family). At least 16 characters wide
// and four lines high; the window's layout gives it more.
inline QPlainTextEdit* MakeDescriptionBox(QWidget* parent, const char* fontFamily = nullptr) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName("txtDesc");
    box->setReadOnly(true);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont small = ScaledFont(box->font(), 0.75);
    if (fontFamily != nullptr) {
        small.setFamily(fontFamily);
        small.setStyleHint(QFont::SansSerif);
    }
    box->setFont(small);
    const QFontMetrics metrics(small);
    box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    box->setMinimumSize(16 * metrics.averageCharWidth() + box->verticalScrollBar()->sizeHint().width(),
                        4 * metrics.lineSpacing() + 2 * box->frameWidth());
    return box;
}

}  // namespace tessary::widgets
