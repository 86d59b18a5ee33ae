// The zoom box of the tile sheets and object conversions viewers: 1x, 2x or 4x.
#pragma once

#include <QComboBox>
#include <QString>

#include "gui/viewers/ViewerPictures.h"

namespace tessary::viewers {

// A box (objectName "cboZoom") with one entry per zoom of ViewerZooms, the first chosen; each entry's
// data is its zoom. `changed` gets the chosen zoom whenever the choice changes.
template <typename Changed>
QComboBox* MakeZoomBox(QWidget* parent, Changed changed) {
    auto* box = new QComboBox(parent);
    box->setObjectName("cboZoom");
    box->setToolTip("Zoom");
    for (const int zoom : ViewerZooms) box->addItem(QString::number(zoom) + "x", zoom);
    QObject::connect(box, &QComboBox::currentIndexChanged, parent,
                     [box, changed](int index) { changed(box->itemData(index).toInt()); });
    return box;
}

}  // namespace tessary::viewers
