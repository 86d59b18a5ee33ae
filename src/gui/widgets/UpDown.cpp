// The up/down arrows of the dialogs' number boxes.
#include "gui/widgets/UpDown.h"

#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

#include "core/rom/Codecs.h"

namespace tessary::widgets {

UpDown::UpDown(QLineEdit* buddy, double minimum, double maximum, double step, QWidget* parent)
    : QWidget(parent), buddy_(buddy), minimum_(minimum), maximum_(maximum), step_(step) {
    UpButton = new QToolButton(this);
    DownButton = new QToolButton(this);
    UpButton->setArrowType(Qt::UpArrow);
    DownButton->setArrowType(Qt::DownArrow);
    for (QToolButton* button : {UpButton, DownButton}) {
        button->setAutoRepeat(true);  // held down, the arrow keeps stepping like the platform's up-down
        button->setFocusPolicy(Qt::NoFocus);
    }
    connect(UpButton, &QToolButton::clicked, this, &UpDown::StepUp);
    connect(DownButton, &QToolButton::clicked, this, &UpDown::StepDown);
    // As wide as they wish, as high as the row they stand in.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    resize(sizeHint());
}

QSize UpDown::sizeHint() const {
    return {std::max(17, fontMetrics().height()), buddy_ ? buddy_->sizeHint().height() : 19};
}

QSize UpDown::minimumSizeHint() const {
    return sizeHint();
}

void UpDown::SetRange(double minimum, double maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
}

void UpDown::StepUp() {
    StepBy(step_);
}

void UpDown::StepDown() {
    StepBy(-step_);
}

void UpDown::StepBy(double delta) {
    if (!buddy_) return;
    const double value = NumberFromText(buddy_->text().toStdString());
    const double stepped = std::clamp(value + delta, minimum_, maximum_);
    // setText raises the box's textChanged, as typing does.
    buddy_->setText(QString::fromStdString(DecimalText(stepped)));
}

void UpDown::resizeEvent(QResizeEvent*) {
    const int half = height() / 2;
    UpButton->setGeometry(0, 0, width(), half);
    DownButton->setGeometry(0, half, width(), height() - half);
}

}  // namespace tessary::widgets
