// The tileset window: four pictures, two in each place, drawn from the loaded tile sheets.
#include "gui/viewers/frmTilesetHolder.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include "core/gfx/BlockDrawing.h"
#include "gui/viewers/ViewerPictures.h"
#include "gui/viewers/ZoomBox.h"
#include "gui/widgets/CanvasWidget.h"
#include "gui/widgets/WindowParts.h"
#include "gui/widgets/WindowPlacement.h"

namespace tessary::viewers {

namespace {

// The pictures' sizes at 1x: the level set's sheet and the shared set's sheet.
constexpr QSize LevelSheetSize(257, 113);
constexpr QSize JyotyuSheetSize(257, 49);

// A picture that copies the sheet chosen by the two flags, as the session holds it when it paints.
widgets::CanvasWidget* MakeSheetPicture(QWidget* parent, const char* name, QSize size, const Graphics& gfx,
                                        bool IsJyotyu, bool UseAltPalette, const int& zoom) {
    auto* picture = new widgets::CanvasWidget(parent);
    picture->setObjectName(QString::fromUtf8(name));
    picture->setFixedSize(size);
    // Hidden, it keeps its place in the layout: each pair shares one place.
    QSizePolicy policy = picture->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    picture->setSizePolicy(policy);
    picture->PaintHandler = [&gfx, IsJyotyu, UseAltPalette, &zoom](Canvas& canvas) {
        PaintPictureBackground(canvas);
        CopySheetInto(TileSheet(gfx, IsJyotyu, UseAltPalette), canvas, zoom);
    };
    return picture;
}

}  // namespace

frmTilesetHolder::frmTilesetHolder(editor::Session& session, QWidget* centreOver, QWidget* parent)
    : QWidget(parent), TheSession(session), CentreOverWindow(centreOver) {
    setObjectName("frmTilesetHolder");
    widgets::SetDialogBorder(this, Qt::Window);
    setWindowTitle("View Tilesets");

    lblNotSure = widgets::MakeLabel("Not sure why you might want this.. but there. =P", "lblNotSure", this);

    const Graphics& gfx = TheSession.Document.Gfx();
    pbxLevelTiles = MakeSheetPicture(this, "pbxLevelTiles", LevelSheetSize, gfx, false, false, Zoom);
    pbxLevelTiles2 = MakeSheetPicture(this, "pbxLevelTiles2", LevelSheetSize, gfx, false, true, Zoom);
    pbxJyotyuTiles = MakeSheetPicture(this, "pbxJyotyuTiles", JyotyuSheetSize, gfx, true, false, Zoom);
    pbxJyotyuTiles2 = MakeSheetPicture(this, "pbxJyotyuTiles2", JyotyuSheetSize, gfx, true, true, Zoom);
    pbxLevelTiles2->hide();
    pbxJyotyuTiles2->hide();

    chkPalette = new QCheckBox(this);
    chkPalette->setObjectName("chkPalette");
    connect(chkPalette, &QCheckBox::toggled, this, [this] { PaletteClick(); });
    cboZoom = MakeZoomBox(this, [this](int zoom) { ChangeZoom(zoom); });

    // The note with the palette box at its end, then the level sheet over the shared one, each pair
    // in one place. The window is as large as they need: the pictures have their own sizes.
    auto* layout = new QGridLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* top = new QHBoxLayout;
    top->addWidget(lblNotSure);
    top->addStretch(1);
    top->addWidget(chkPalette);
    top->addWidget(cboZoom);
    layout->addLayout(top, 0, 0);
    layout->addWidget(pbxLevelTiles, 1, 0, Qt::AlignLeft);
    layout->addWidget(pbxLevelTiles2, 1, 0, Qt::AlignLeft);
    layout->addWidget(pbxJyotyuTiles, 2, 0, Qt::AlignLeft);
    layout->addWidget(pbxJyotyuTiles2, 2, 0, Qt::AlignLeft);
    widgets::RememberPlacement(
        *this, [this](QWidget& window) { widgets::CentreOver(window, CentreOverWindow.data()); });
    // A larger zoom makes the window larger: it stays on its screen.
    widgets::KeepOnScreenAsItGrows(*this);
}

void frmTilesetHolder::PaletteClick() {
    for (QWidget* picture : {pbxLevelTiles, pbxLevelTiles2, pbxJyotyuTiles, pbxJyotyuTiles2}) picture->hide();
    const bool useAlt = chkPalette->isChecked();
    (useAlt ? pbxLevelTiles2 : pbxLevelTiles)->show();
    (useAlt ? pbxJyotyuTiles2 : pbxJyotyuTiles)->show();
}

void frmTilesetHolder::ChangeZoom(int zoom) {
    Zoom = zoom;
    for (QWidget* picture : {pbxLevelTiles, pbxLevelTiles2}) picture->setFixedSize(LevelSheetSize * zoom);
    for (QWidget* picture : {pbxJyotyuTiles, pbxJyotyuTiles2}) picture->setFixedSize(JyotyuSheetSize * zoom);
    for (QWidget* picture : {pbxLevelTiles, pbxLevelTiles2, pbxJyotyuTiles, pbxJyotyuTiles2})
        picture->update();
}

void frmTilesetHolder::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
}

}  // namespace tessary::viewers
