// The pieces the program's fixed windows build alike: design sizes in twips, the fixed border with
// the close box, labels, buttons and lists, the preview frame and the description box.
#pragma once

#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QWidget>

namespace tessary::widgets {

// The design sizes are in twips, 15 to a pixel at 96 dpi.
constexpr int Px(int twips) {
    return twips / 15;
}

inline QRect TwipsRect(int left, int top, int width, int height) {
    return {Px(left), Px(top), Px(width), Px(height)};
}

// A fixed border with the close box only: no minimise or maximise button. `kind` is Qt::Window
// for a window of its own, Qt::Dialog for one owned by its parent that stays off the task bar.
inline void SetFixedBorder(QWidget* window, Qt::WindowType kind) {
    window->setWindowFlags(kind | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

// SetFixedBorder, the caption, and `width` × `height` twips inside.
inline void SetFixedDialogWindow(QWidget* window, const QString& caption, int width, int height,
                                 Qt::WindowType kind = Qt::Dialog) {
    SetFixedBorder(window, kind);
    window->setWindowTitle(caption);
    window->setFixedSize(Px(width), Px(height));
}

// A label with the window's own text, read as Qt reads a label's text by default.
inline QLabel* MakeLabel(const QString& text, const char* name, const QRect& geometry, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    return label;
}

// A label that shows text from the definitions file as it stands: never read as rich text.
inline QLabel* PlainLabel(const QString& text, const char* name, const QRect& geometry, QWidget* parent) {
    QLabel* label = MakeLabel(text, name, geometry, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

inline QPushButton* MakeButton(const QString& caption, const char* name, const QRect& geometry,
                               QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    return button;
}

// A list in which one line at a time is selected, kept in the order the lines are added.
inline QListWidget* MakeList(const char* name, const QRect& geometry, QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setGeometry(geometry);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSortingEnabled(false);
    return list;
}

// The "Preview" frame at `left`, `top` with the unscaled picture and, over it, the "no preview"
// label, each at (120, 240) twips inside the frame.
struct PreviewFrame {
    QGroupBox* Frame;
    QLabel* Image;
    QLabel* NoPreview;
};

// What differs between the windows with a preview, sizes in twips. The rest is the same for all:
// the frame is 1335 wide, the picture 1095 wide and the "no preview" label 615 high.
struct PreviewLayout {
    int FrameHeight = 1335;
    int ImageHeight = 975;
    int NoPreviewWidth = 1095;
    Qt::Alignment NoPreviewAlignment = Qt::AlignHCenter | Qt::AlignTop;
};

inline PreviewFrame MakePreviewFrame(int left, int top, QWidget* parent, const PreviewLayout& layout = {}) {
    PreviewFrame parts{};
    parts.Frame = new QGroupBox("Preview", parent);
    parts.Frame->setObjectName("fraPreview");
    parts.Frame->setGeometry(TwipsRect(left, top, 1335, layout.FrameHeight));
    parts.Image = new QLabel(parts.Frame);
    parts.Image->setObjectName("imgPreview");
    parts.Image->setGeometry(TwipsRect(120, 240, 1095, layout.ImageHeight));
    parts.Image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    parts.Image->setScaledContents(false);
    parts.NoPreview = PlainLabel("No preview is available for this object.", "lblNoPreview",
                                 TwipsRect(120, 240, layout.NoPreviewWidth, 615), parts.Frame);
    parts.NoPreview->setAlignment(layout.NoPreviewAlignment);
    parts.NoPreview->setWordWrap(true);
    parts.NoPreview->raise();
    return parts;
}

// The read-only, multi-line description box with its vertical scroll bar, in a 6.75-point font:
// the window's own family, or `fontFamily` (a sans-serif face where the system has no such family).
inline QPlainTextEdit* MakeDescriptionBox(const QRect& geometry, QWidget* parent,
                                          const char* fontFamily = nullptr) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName("txtDesc");
    box->setGeometry(geometry);
    box->setReadOnly(true);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont small = box->font();
    if (fontFamily != nullptr) {
        small = QFont(fontFamily);
        small.setStyleHint(QFont::SansSerif);
    }
    small.setPointSizeF(6.75);
    box->setFont(small);
    return box;
}

}  // namespace tessary::widgets
