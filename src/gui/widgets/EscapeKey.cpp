// The Escape key of the windows that are no QDialog.
#include "gui/widgets/EscapeKey.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>
#include <utility>

namespace tessary::widgets {

namespace {

// A key a control does not use travels up to its window, whose event filters see it there.
class EscapeFilter : public QObject {
public:
    EscapeFilter(QWidget& window, std::function<void()> cancel)
        : QObject(&window), Window(window), Cancel(std::move(cancel)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &Window && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
            if (key->key() == Qt::Key_Escape && held == Qt::NoModifier) {
                Cancel();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& Window;
    std::function<void()> Cancel;
};

}  // namespace

void CancelOnEscape(QWidget& window, std::function<void()> cancel) {
    window.installEventFilter(new EscapeFilter(window, std::move(cancel)));
}

}  // namespace tessary::widgets
