// The tileset window: four pictures, two in each place, drawn from the loaded tile sheets.
#include "gui/viewers/frmTilesetHolder.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>

#include "core/gfx/BlockDrawing.h"
#include "gui/viewers/ViewerPictures.h"
#include "gui/widgets/CanvasWidget.h"
#include "gui/widgets/WindowParts.h"

namespace tessary::viewers {

namespace {

// A picture that copies the sheet chosen by the two flags, as the session holds it when it paints.
widgets::CanvasWidget* MakeSheetPicture(QWidget* parent, const char* name, const QRect& place,
                                        const Graphics& gfx, bool IsJyotyu, bool UseAltPalette) {
    auto* picture = new widgets::CanvasWidget(parent);
    picture->setObjectName(QString::fromUtf8(name));
    picture->setGeometry(place);
    picture->PaintHandler = [&gfx, IsJyotyu, UseAltPalette](Canvas& canvas) {
        PaintPictureBackground(canvas);
        CopySheetInto(TileSheet(gfx, IsJyotyu, UseAltPalette), canvas);
    };
    return picture;
}

}  // namespace

frmTilesetHolder::frmTilesetHolder(editor::Session& session, editor::frmLevelEdit& editor, QWidget* parent)
    : QWidget(parent), TheSession(session), Editor(editor) {
    setObjectName("frmTilesetHolder");
    widgets::SetFixedBorder(this, Qt::Window);
    setWindowTitle("View Tilesets");
    setFixedSize(273, 201);

    lblNotSure = widgets::MakeLabel("Not sure why you might want this.. but there. =P", "lblNotSure",
                                    {8, 8, 257, 17}, this);

    const Graphics& gfx = TheSession.Document.Gfx();
    pbxLevelTiles = MakeSheetPicture(this, "pbxLevelTiles", {8, 24, 257, 113}, gfx, false, false);
    pbxLevelTiles2 = MakeSheetPicture(this, "pbxLevelTiles2", {8, 24, 257, 113}, gfx, false, true);
    pbxJyotyuTiles = MakeSheetPicture(this, "pbxJyotyuTiles", {8, 144, 257, 49}, gfx, true, false);
    pbxJyotyuTiles2 = MakeSheetPicture(this, "pbxJyotyuTiles2", {8, 144, 257, 49}, gfx, true, true);
    pbxLevelTiles2->hide();
    pbxJyotyuTiles2->hide();

    // Made after the pictures so that it lies on top of the label's end.
    chkPalette = new QCheckBox(this);
    chkPalette->setObjectName("chkPalette");
    chkPalette->setGeometry(248, 8, 17, 17);
    connect(chkPalette, &QCheckBox::toggled, this, [this] { PaletteClick(); });
}

void frmTilesetHolder::PaletteClick() {
    for (QWidget* picture : {pbxLevelTiles, pbxLevelTiles2, pbxJyotyuTiles, pbxJyotyuTiles2}) picture->hide();
    const bool useAlt = chkPalette->isChecked();
    (useAlt ? pbxLevelTiles2 : pbxLevelTiles)->show();
    (useAlt ? pbxJyotyuTiles2 : pbxJyotyuTiles)->show();
}

void frmTilesetHolder::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
}

}  // namespace tessary::viewers
