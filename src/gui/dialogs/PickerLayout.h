// The layout the two type pickers share.
#pragma once

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

#include "gui/widgets/WindowParts.h"

namespace tessary::dialogs {

// The controls of a picker, in the order they are laid out.
struct PickerControls {
    QWidget* Filter;
    QWidget* List;
    QPushButton* Ok;
    QPushButton* Cancel;
    QWidget* Preview;
    QWidget* Description;
    QWidget* Numbers;
};

// The filter box over the list at the left, with OK and Cancel under them; the preview, the
// description and the type's numbers at the right. The tab order runs top to bottom, then left to
// right.
inline void LayOutPicker(QWidget& picker, const PickerControls& c) {
    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(c.Filter);
    listColumn->addWidget(c.List, 1);
    listColumn->addWidget(widgets::OkCancelRow(c.Ok, c.Cancel, &picker));
    auto* pictures = new QVBoxLayout;
    pictures->addWidget(c.Preview, 1);
    pictures->addWidget(c.Description, 1);
    pictures->addWidget(c.Numbers);
    auto* layout = new QHBoxLayout(&picker);
    layout->addLayout(listColumn, 3);
    layout->addLayout(pictures, 2);

    QWidget::setTabOrder(c.Filter, c.List);
    QWidget::setTabOrder(c.List, c.Description);
    QWidget::setTabOrder(c.Description, c.Ok);
    QWidget::setTabOrder(c.Ok, c.Cancel);
}

}  // namespace tessary::dialogs
