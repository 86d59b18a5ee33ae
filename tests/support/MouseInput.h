// Real mouse events for the window tests, sent straight to a widget at exact (also fractional)
// positions, with no cursor and no timing involved.
#pragma once

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointF>
#include <QWidget>

namespace tessary::testing {

inline void SendMouse(QWidget* widget, QEvent::Type type, double x, double y, Qt::MouseButton button,
                      Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QPointF local(x, y);
    QMouseEvent event(type, local, widget->mapToGlobal(local), button, buttons, modifiers);
    QCoreApplication::sendEvent(widget, &event);
}

inline void Press(QWidget* widget, double x, double y, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    SendMouse(widget, QEvent::MouseButtonPress, x, y, button, button, modifiers);
}

// A move with `buttons` held (the left button unless told).
inline void Move(QWidget* widget, double x, double y, Qt::MouseButtons buttons = Qt::LeftButton) {
    SendMouse(widget, QEvent::MouseMove, x, y, Qt::NoButton, buttons);
}

inline void Release(QWidget* widget, double x, double y, Qt::MouseButton button = Qt::LeftButton,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    SendMouse(widget, QEvent::MouseButtonRelease, x, y, button, Qt::NoButton, modifiers);
}

// A click with the keys `modifiers` held (Ctrl+click).
inline void Click(QWidget* widget, double x, double y, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Press(widget, x, y, Qt::LeftButton, modifiers);
    Release(widget, x, y, Qt::LeftButton, modifiers);
}

// A double-click as the window system delivers it: press, release, double-click, release.
inline void DoubleClick(QWidget* widget, double x, double y, Qt::MouseButton button = Qt::LeftButton) {
    Press(widget, x, y, button);
    Release(widget, x, y, button);
    SendMouse(widget, QEvent::MouseButtonDblClick, x, y, button, button);
    Release(widget, x, y, button);
}

}  // namespace tessary::testing
