// The up/down arrows bound to a text box: a click reads the box as a number, steps it, keeps it
// within the range and writes the decimal text back into the box, which raises its change handling.
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace tessary::widgets {

class UpDown : public QWidget {
    Q_OBJECT
public:
    // The arrows take the room a layout gives them; they wish to be as high as the buddy and as wide
    // as a line of the font (at least 17 pixels). Typing in the box stays free: only a click writes
    // into it.
    UpDown(QLineEdit* buddy, double minimum, double maximum, double step = 1, QWidget* parent = nullptr);

    void SetRange(double minimum, double maximum);
    double Minimum() const { return minimum_; }
    double Maximum() const { return maximum_; }
    QLineEdit* Buddy() const { return buddy_; }

    // What a click on the upper and the lower arrow does.
    void StepUp();
    void StepDown();

    QToolButton* UpButton = nullptr;
    QToolButton* DownButton = nullptr;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void StepBy(double delta);

    QLineEdit* buddy_;
    double minimum_, maximum_, step_;
};

}  // namespace tessary::widgets
