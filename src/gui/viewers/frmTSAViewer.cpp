// The block viewer: the block view drawn by the core's DrawBlock in pbxTSAView's paint handling,
// repainted whenever one of the choices changes.
#include "gui/viewers/frmTSAViewer.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/gfx/BlockDrawing.h"
#include "gui/viewers/ViewerPictures.h"
#include "gui/widgets/CanvasWidget.h"
#include "gui/widgets/WindowParts.h"
#include "gui/widgets/WindowPlacement.h"

namespace tessary::viewers {

namespace {

constexpr std::int64_t BlockSize = 16;
constexpr std::int64_t BlocksPerRow = 32;
constexpr Colour GridLineColour = Rgb(0, 0, 0);

}  // namespace

void DrawBlockView(const Graphics& gfx, bool IsJyotyu, bool UseAltPalette, bool gridLines, Canvas& target) {
    PaintPictureBackground(target);
    const std::vector<BlockDef>& blocks = IsJyotyu ? gfx.JyotyuBlocks : gfx.LevelBlocks;
    const auto count = static_cast<std::int64_t>(blocks.size());
    // A block row's lines and blocks reach from its top to 16 pixels below it; rows wholly above
    // or below the target add nothing, so a huge block table costs only what is visible.
    const std::int64_t firstRow = std::max<std::int64_t>(0, (target.OriginY() - BlockSize) / BlockSize);
    const std::int64_t endRow =
        std::max<std::int64_t>(0, (target.OriginY() + target.Height()) / BlockSize + 1);
    const std::int64_t first = std::min(count, firstRow * BlocksPerRow);
    const std::int64_t end = std::min(count, endRow * BlocksPerRow);
    for (std::int64_t j = first; j < end; ++j) {
        const std::int64_t x = BlockSize * (j % BlocksPerRow), y = BlockSize * (j / BlocksPerRow);
        // DrawBlock draws nothing above 767; the numbers beyond would not fit its 16-bit argument.
        if (j <= MaxBlockNumber)
            DrawBlock(gfx, static_cast<std::int16_t>(j), x, y, IsJyotyu, target, UseAltPalette);
        if (gridLines) {
            target.Line(x, y, x + BlockSize, y, GridLineColour);
            target.Line(x, y, x, y + BlockSize, GridLineColour);
        }
    }
}

frmTSAViewer::frmTSAViewer(editor::Session& session, QWidget* centreOver, QWidget* parent)
    : QWidget(parent), TheSession(session), CentreOverWindow(centreOver) {
    setObjectName("frmTSAViewer");
    widgets::SetDialogBorder(this, Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("TSA Viewer");

    pbxTSAView = new widgets::CanvasWidget(this);
    pbxTSAView->setObjectName("pbxTSAView");
    pbxTSAView->setFixedSize(513, 385);
    pbxTSAView->PaintHandler = [this](Canvas& canvas) {
        DrawBlockView(TheSession.Document.Gfx(), ShowsJyotyu(), chkPal2->isChecked(),
                      chkGridLines->isChecked(), canvas);
    };

    optWhatToShow[0] = new QRadioButton("Show Blocks (Jyotyu)", this);
    optWhatToShow[0]->setObjectName("optWhatToShow0");
    optWhatToShow[0]->setChecked(true);
    optWhatToShow[1] = new QRadioButton("Show Level Tileset", this);
    optWhatToShow[1]->setObjectName("optWhatToShow1");

    chkGridLines = new QCheckBox("Show Gridlines", this);
    chkGridLines->setObjectName("chkGridLines");
    chkPal2 = new QCheckBox("Use Alt. Palette", this);
    chkPal2->setObjectName("chkPal2");

    // The picture, and under it the choices: the two sets, then the two switches. The window is as
    // large as they need: the picture has its own size.
    auto* choices = new QGridLayout;
    choices->addWidget(optWhatToShow[0], 0, 0);
    choices->addWidget(optWhatToShow[1], 0, 1);
    choices->addWidget(chkGridLines, 1, 0);
    choices->addWidget(chkPal2, 1, 1);
    choices->setColumnStretch(2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(pbxTSAView, 0, Qt::AlignLeft);
    layout->addLayout(choices);
    widgets::RememberPlacement(
        *this, [this](QWidget& window) { widgets::CentreOver(window, CentreOverWindow.data()); });
    widgets::KeepOnScreenAsItGrows(*this);

    // Every choice clears the picture and draws the block view again: its paint handling does both.
    const auto redraw = [this] { pbxTSAView->update(); };
    for (QRadioButton* option : optWhatToShow) connect(option, &QRadioButton::toggled, this, redraw);
    connect(chkGridLines, &QCheckBox::toggled, this, redraw);
    connect(chkPal2, &QCheckBox::toggled, this, redraw);
}

bool frmTSAViewer::ShowsJyotyu() const {
    return optWhatToShow[0]->isChecked();
}

}  // namespace tessary::viewers
