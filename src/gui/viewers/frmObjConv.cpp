// The object conversions window: the list of the level set's object definitions, the selected
// line's text and its preview drawn by the core's DrawObjectGraphics.
#include "gui/viewers/frmObjConv.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "core/gfx/BlockDrawing.h"
#include "gui/viewers/ViewerPictures.h"
#include "gui/viewers/ZoomBox.h"
#include "gui/widgets/CanvasWidget.h"
#include "gui/widgets/WindowParts.h"
#include "gui/widgets/WindowPlacement.h"

namespace tessary::viewers {

namespace {

constexpr int PreviewWidth = 297;
constexpr int PreviewHeight = 81;
constexpr std::int32_t PreviewColumns = 8;
constexpr std::int32_t PreviewRows = 4;

}  // namespace

frmObjConv::frmObjConv(editor::Session& session, QWidget* centreOver, QWidget* parent)
    : QWidget(parent),
      TheSession(session),
      CentreOverWindow(centreOver),
      PreviewPixels(PreviewWidth, PreviewHeight, 0, 0, PictureBackground) {
    setObjectName("frmObjConv");
    widgets::SetDialogBorder(this, Qt::Window);
    setWindowTitle("View Object Conversions");

    lblWIP = widgets::MakeLabel("** This is currently in beta. [No Jyotyu support in this yet] **", "lblWIP",
                                this);
    lblWIP->setAlignment(Qt::AlignCenter);

    lstObjConv = widgets::MakeList("lstObjConv", this);
    lstObjConv->setUniformItemSizes(true);
    // The selection, not Qt's current row: a list that gets the focus puts its current row on the
    // first line without selecting anything, and that is no click.
    connect(lstObjConv, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> selected = lstObjConv->selectedItems();
        ObjConvClick(selected.isEmpty() ? -1 : lstObjConv->row(selected.front()));
    });

    txtDisp = new QPlainTextEdit(this);
    txtDisp->setObjectName("txtDisp");
    txtDisp->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Two lines of text.
    txtDisp->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    txtDisp->setFixedHeight(2 * txtDisp->fontMetrics().lineSpacing() + 2 * txtDisp->frameWidth() +
                            static_cast<int>(2 * txtDisp->document()->documentMargin()));

    pbxPreviewObj = new widgets::CanvasWidget(this);
    pbxPreviewObj->setObjectName("pbxPreviewObj");
    pbxPreviewObj->setFixedSize(PreviewWidth, PreviewHeight);
    pbxPreviewObj->PaintHandler = [this](Canvas& canvas) { CopySheetInto(PreviewPixels, canvas, Zoom); };
    cboZoom = MakeZoomBox(this, [this](int zoom) { ChangeZoom(zoom); });

    // Top to bottom: the note, the list (which takes what the window grows by), the line's text and
    // the preview.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblWIP);
    layout->addWidget(lstObjConv, 1);
    layout->addWidget(txtDisp);
    auto* preview = new QHBoxLayout;
    preview->addWidget(pbxPreviewObj, 0, Qt::AlignLeft | Qt::AlignTop);
    preview->addStretch(1);
    preview->addWidget(cboZoom, 0, Qt::AlignTop);
    layout->addLayout(preview);
    widgets::RememberPlacement(
        *this, [this](QWidget& window) { widgets::CentreOver(window, CentreOverWindow.data()); });
    // A larger zoom makes the window larger: it stays on its screen.
    widgets::KeepOnScreenAsItGrows(*this);
}

void frmObjConv::FillList() {
    const std::vector<std::string>& captions = TheSession.Document.Gfx().ObjConvCaptions;
    bool isSame = static_cast<std::size_t>(lstObjConv->count()) == captions.size();
    for (std::size_t i = 0; isSame && i < captions.size(); ++i) {
        isSame = lstObjConv->item(static_cast<int>(i))->text().toStdString() == captions[i];
    }
    if (isSame) return;
    lstObjConv->clear();
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(captions.size()));
    for (const std::string& caption : captions) lines.push_back(QString::fromStdString(caption));
    lstObjConv->addItems(lines);
}

void frmObjConv::ObjConvClick(int row) {
    if (row < 0) return;
    txtDisp->setPlainText(lstObjConv->item(row)->text());
    PreviewPixels.Clear();
    // Rows beyond the 16-bit range are far above the last object that draws.
    const auto object =
        static_cast<std::int16_t>(std::min(row, int{std::numeric_limits<std::int16_t>::max()}));
    DrawObjectGraphics(TheSession.Document.Gfx(), object, 0, 0, PreviewColumns, PreviewRows, false,
                       PreviewPixels);
    pbxPreviewObj->update();
}

void frmObjConv::ChangeZoom(int zoom) {
    Zoom = zoom;
    pbxPreviewObj->setFixedSize(PreviewWidth * zoom, PreviewHeight * zoom);
    pbxPreviewObj->update();
}

void frmObjConv::showEvent(QShowEvent* event) {
    FillList();
    QWidget::showEvent(event);
}

void frmObjConv::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
}

}  // namespace tessary::viewers
