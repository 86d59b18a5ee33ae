// Finding a window's controls in the window tests: by object name, as a user-facing check names
// them, so that the tests go through what the window shows and not through its members.
#pragma once

#include <gtest/gtest.h>

#include <QObject>
#include <QString>
#include <stdexcept>
#include <string>

namespace tessary::testing {

// Thrown when a named child is missing, after the test was marked failed, so that the test ends
// there instead of going on with a null pointer.
struct MissingChild : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The descendant of `window` of type T named `name`. A missing one fails the test (and ends it).
template <typename T>
T* Child(const QObject& window, const QString& name) {
    T* child = window.findChild<T*>(name);
    if (child == nullptr) {
        const std::string message = "no " + std::string(T::staticMetaObject.className()) + " named \"" +
                                    name.toStdString() + "\" in " + window.objectName().toStdString();
        ADD_FAILURE() << message;
        throw MissingChild(message);
    }
    return child;
}

template <typename T>
T* Child(const QObject& window, const char* name) {
    return Child<T>(window, QString::fromUtf8(name));
}

template <typename T>
T* Child(const QObject& window, const std::string& name) {
    return Child<T>(window, QString::fromStdString(name));
}

}  // namespace tessary::testing
