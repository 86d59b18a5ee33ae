// The list input helpers: event filters that see the list's mouse and key events before the list
// handles them.
#include "gui/widgets/ListInput.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QListWidgetItem>
#include <QMouseEvent>
#include <QString>
#include <utility>

namespace tessary::widgets {

namespace {

// Remembers the button of the latest double-click on the viewport. The list emits
// itemDoubleClicked while it handles that same event, after this filter has seen it.
class DoubleClickButtonFilter : public QObject {
public:
    using QObject::QObject;
    // Written by eventFilter and read when itemDoubleClicked arrives. It is not reset between
    // double-clicks, so it is meaningful only during that signal.
    Qt::MouseButton Button = Qt::NoButton;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick) Button = static_cast<QMouseEvent*>(event)->button();
        // The event is passed on, not consumed, because the list must still handle it to emit
        // itemDoubleClicked.
        return QObject::eventFilter(watched, event);
    }
};

// Takes a Down without Ctrl, Shift or Alt while the list has no selected line.
class FirstDownFilter : public QObject {
public:
    explicit FirstDownFilter(QListWidget* list) : QObject(list), List(list) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && List->count() > 0 &&
            List->selectionModel()->selectedIndexes().isEmpty()) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Some platforms set KeypadModifier on the ordinary arrow keys, so it is masked out
            // before the comparison.
            if (key->key() == Qt::Key_Down && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                List->setCurrentRow(0);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QListWidget* List;
};

bool IsPlainKey(const QKeyEvent* key) {
    return (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Return or Enter on a selected line of its list.
class ReturnFilter : public QObject {
public:
    // The list is the QObject parent, so the filter is deleted with it and List stays valid for
    // the filter's whole life.
    ReturnFilter(QListWidget* list, std::function<void()> handler)
        : QObject(list), List(list), Handler(std::move(handler)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == List && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && IsPlainKey(key) &&
                !List->selectedItems().isEmpty()) {
                Handler();
                // Returning true ends the key here, so it reaches neither the list's own handling
                // nor the default button of a dialog around it.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QListWidget* List;
    std::function<void()> Handler;
};

// Down in a filter box: on into its list.
class FilterDownFilter : public QObject {
public:
    // The box owns this filter, but the list is only pointed to and must still exist whenever Down
    // is pressed in the box.
    FilterDownFilter(QLineEdit* box, QListWidget* list) : QObject(box), Box(box), List(list) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == Box && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Down && IsPlainKey(key)) {
                const QList<QListWidgetItem*> selected = List->selectedItems();
                // Only the first selected line is examined, which suits a single-selection list. A
                // shown selection is kept, so Down returns to the line chosen before.
                if (selected.isEmpty() || selected.front()->isHidden()) {
                    for (int line = 0; line < List->count(); ++line) {
                        if (List->item(line)->isHidden()) continue;
                        SelectLine(List, line);
                        break;
                    }
                }
                List->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit* Box;
    QListWidget* List;
};

}  // namespace

void ConnectReturnOnLine(QListWidget* list, std::function<void()> handler) {
    // Qt runs the filter installed last first, so after a second call for the same list the newer
    // handler takes the key and the older one no longer runs.
    list->installEventFilter(new ReturnFilter(list, std::move(handler)));
}

void SelectLine(QListWidget* list, int row) {
    if (row < 0 || row >= list->count()) {
        // Qt tracks the current line and the selection separately, so both are dropped. On an
        // empty list every row ends up here.
        list->setCurrentRow(-1);
        list->clearSelection();
        return;
    }
    list->setCurrentRow(row);
    list->scrollToItem(list->item(row), QAbstractItemView::PositionAtCenter);
}

void ConnectLeftDoubleClick(QListWidget* list, std::function<void()> handler) {
    auto* filter = new DoubleClickButtonFilter(list);
    // Mouse events go to the viewport, not to the list widget itself, so the filter has to sit
    // there.
    list->viewport()->installEventFilter(filter);
    // The filter is also the connection's context: the connection ends when the filter is deleted,
    // so the captured pointer cannot dangle. A right double-click sets Button first, and the
    // signal that follows then skips the handler.
    QObject::connect(list, &QListWidget::itemDoubleClicked, filter, [filter, handler = std::move(handler)] {
        if (filter->Button == Qt::LeftButton) handler();
    });
}

void SelectLineZeroOnFirstDown(QListWidget* list) {
    list->installEventFilter(new FirstDownFilter(list));
}

QLineEdit* MakeFilterBox(QListWidget* list, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName("txtFilter");
    box->setPlaceholderText("Filter");
    box->setClearButtonEnabled(true);
    // With the list as context, the connection is cut when the list is destroyed, and the captured
    // pointer is not used afterwards.
    QObject::connect(box, &QLineEdit::textChanged, list,
                     [list](const QString& text) { FilterLines(list, text); });
    box->installEventFilter(new FilterDownFilter(box, list));
    return box;
}

void FilterLines(QListWidget* list, const QString& text) {
    const QString wanted = text.trimmed();
    for (int line = 0; line < list->count(); ++line) {
        QListWidgetItem* item = list->item(line);
        // Typing " cas " shows "Castle" and "Lower Case" alike, as the match may lie anywhere in
        // the line. Blanks alone count as no filter.
        const bool isShown = wanted.isEmpty() || item->text().contains(wanted, Qt::CaseInsensitive);
        // OK must never pick a line the user cannot see.
        if (!isShown && item->isSelected()) item->setSelected(false);
        // Lines are shown again once the text matches them, but a selection dropped above does not
        // come back.
        item->setHidden(!isShown);
    }
}

}  // namespace tessary::widgets
