// The pieces the Edit Tile dialog and the tile picker build alike: design sizes in twips, the
// window border, the preview frame and the description box.
#pragma once

#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRect>
#include <QString>
#include <QWidget>

namespace tessary::dialogs::tileparts {

// The design sizes are in twips, 15 to a pixel at 96 dpi.
constexpr int Px(int twips) {
    return twips / 15;
}

inline QRect TwipsRect(int left, int top, int width, int height) {
    return {Px(left), Px(top), Px(width), Px(height)};
}

// A fixed border with the close box only (no minimise or maximise button), `width` × `height`
// twips inside, and the caption.
inline void SetFixedDialogWindow(QWidget* window, const QString& caption, int width, int height) {
    window->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    window->setWindowTitle(caption);
    window->setFixedSize(Px(width), Px(height));
}

// A label that shows text from the definitions file as it stands: never read as rich text.
inline QLabel* PlainLabel(const QString& text, const char* name, const QRect& geometry, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(geometry);
    return label;
}

// The "Preview" frame at `left`, `top` (1335 × 1335 twips) with the unscaled picture and, over it,
// the centred "no preview" label.
struct PreviewFrame {
    QGroupBox* Frame;
    QLabel* Image;
    QLabel* NoPreview;
};

inline PreviewFrame MakePreviewFrame(int left, int top, QWidget* parent) {
    PreviewFrame parts{};
    parts.Frame = new QGroupBox("Preview", parent);
    parts.Frame->setObjectName("fraPreview");
    parts.Frame->setGeometry(TwipsRect(left, top, 1335, 1335));
    parts.Image = new QLabel(parts.Frame);
    parts.Image->setObjectName("imgPreview");
    parts.Image->setGeometry(TwipsRect(120, 240, 1095, 975));
    parts.Image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    parts.Image->setScaledContents(false);
    parts.NoPreview = PlainLabel("No preview is available for this object.", "lblNoPreview",
                                 TwipsRect(120, 240, 1095, 615), parts.Frame);
    parts.NoPreview->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    parts.NoPreview->setWordWrap(true);
    parts.NoPreview->raise();
    return parts;
}

// The read-only, multi-line description box with its vertical scroll bar, in a small font.
inline QPlainTextEdit* MakeDescriptionBox(const QRect& geometry, QWidget* parent) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName("txtDesc");
    box->setGeometry(geometry);
    box->setReadOnly(true);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont small = box->font();
    small.setPointSizeF(6.75);
    box->setFont(small);
    return box;
}

}  // namespace tessary::dialogs::tileparts
