// The list input helpers: a filter on the list's viewport that sees each mouse event before the
// list handles it.
#include "gui/widgets/ListInput.h"

#include <QEvent>
#include <QListWidget>
#include <QMouseEvent>

namespace tessary::widgets {

namespace {

// Remembers the button of the latest double-click on the viewport. The list emits
// itemDoubleClicked while it handles that same event, after this filter has seen it.
class DoubleClickButtonFilter : public QObject {
public:
    using QObject::QObject;
    Qt::MouseButton Button = Qt::NoButton;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick) Button = static_cast<QMouseEvent*>(event)->button();
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void ConnectLeftDoubleClick(QListWidget* list, std::function<void()> handler) {
    auto* filter = new DoubleClickButtonFilter(list);
    list->viewport()->installEventFilter(filter);
    QObject::connect(list, &QListWidget::itemDoubleClicked, filter, [filter, handler = std::move(handler)] {
        if (filter->Button == Qt::LeftButton) handler();
    });
}

}  // namespace tessary::widgets
