// The first placement of the windows and their geometry kept in the settings.
#include "gui/widgets/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace tessary::widgets {

namespace {

constexpr const char* GeometryKey = "Geometry";
constexpr const char* FrameKey = "Frame";

QString GroupOf(const QWidget& window) {
    return "Windows/" + window.objectName();
}

// Watches its window: places it on its first showing when nothing was restored, and saves it
// whenever it is hidden.
class PlacementKeeper : public QObject {
public:
    PlacementKeeper(QWidget& window, std::function<void(QWidget&)> placeFirst, PlacementExtras extras)
        : QObject(&window), Window(window), PlaceFirst(std::move(placeFirst)), Extras(std::move(extras)) {
        setObjectName("WindowPlacement");
        QSettings settings;
        settings.beginGroup(GroupOf(window));
        const QByteArray geometry = settings.value(GeometryKey).toByteArray();
        const QRect frame = settings.value(FrameKey).toRect();
        // A window saved on a screen that is gone is placed afresh rather than pulled to an edge.
        if (!geometry.isEmpty() && LiesOnAScreen(frame)) IsPlaced = window.restoreGeometry(geometry);
        if (Extras.Restore) Extras.Restore(settings);
        window.installEventFilter(this);
    }

    void Save() const {
        QSettings settings;
        settings.beginGroup(GroupOf(Window));
        settings.setValue(GeometryKey, Window.saveGeometry());
        settings.setValue(FrameKey, Window.frameGeometry());
        if (Extras.Save) Extras.Save(settings);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &Window) {
            // The show event comes before the window system maps the window: placing it here
            // moves it before it appears.
            if (event->type() == QEvent::Show && !IsPlaced) {
                IsPlaced = true;
                if (PlaceFirst) PlaceFirst(Window);
            } else if (event->type() == QEvent::Hide) {
                Save();
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& Window;
    std::function<void(QWidget&)> PlaceFirst;
    PlacementExtras Extras;
    bool IsPlaced = false;
};

QScreen* ScreenOf(const QWidget& window) {
    QScreen* screen = window.screen();
    return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

// Moves the window's frame to `frame`'s top left, kept within `area` as far as it fits.
void MoveFrameInto(QWidget& window, QRect frame, const QRect& area) {
    frame.moveLeft(
        std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() - frame.width() + 1)));
    frame.moveTop(
        std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() - frame.height() + 1)));
    // move() places a window's frame.
    window.move(frame.topLeft());
}

// Fits its window into its screen after every resize that makes it wider or higher.
class GrowthWatcher : public QObject {
public:
    explicit GrowthWatcher(QWidget& window) : QObject(&window), Window(window) {
        setObjectName("KeepOnScreen");
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &Window && event->type() == QEvent::Resize) {
            const auto* resize = static_cast<QResizeEvent*>(event);
            const QSize before = resize->oldSize(), after = resize->size();
            // The first size (an invalid old one) is the placement's business, not a growth.
            if (Window.isVisible() && before.isValid() &&
                (after.width() > before.width() || after.height() > before.height()))
                FitIntoScreen(Window);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& Window;
};

void CentreIn(QWidget& window, const QRect& over, const QRect& area) {
    QRect frame(QPoint(), window.frameGeometry().size());
    frame.moveCenter(over.center());
    MoveFrameInto(window, frame, area);
}

}  // namespace

void RememberPlacement(QWidget& window, std::function<void(QWidget&)> placeFirst, PlacementExtras extras) {
    new PlacementKeeper(window, std::move(placeFirst), std::move(extras));
}

void SaveWindowPlacement(QWidget& window) {
    if (!window.isVisible()) return;  // saved when it was hidden
    for (QObject* child : window.children()) {
        if (auto* keeper = dynamic_cast<PlacementKeeper*>(child)) keeper->Save();
    }
}

bool LiesOnAScreen(const QRect& frame) {
    if (!frame.isValid()) return false;
    const int wantedWidth = std::min(frame.width(), 64);
    const int wantedHeight = std::min(frame.height(), 32);
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect common = frame.intersected(screen->availableGeometry());
        if (common.width() >= wantedWidth && common.height() >= wantedHeight) return true;
    }
    return false;
}

void CentreOnScreen(QWidget& window, double share) {
    const QRect area = ScreenOf(window)->availableGeometry();
    const QSize wanted(static_cast<int>(area.width() * share), static_cast<int>(area.height() * share));
    window.resize(
        wanted.expandedTo(window.minimumSizeHint()).expandedTo(window.minimumSize()).boundedTo(area.size()));
    CentreIn(window, area, area);
}

void CentreOnScreen(QWidget& window) {
    const QRect area = ScreenOf(window)->availableGeometry();
    CentreIn(window, area, area);
}

void CentreOver(QWidget& window, const QWidget& other) {
    const QRect area = ScreenOf(other)->availableGeometry();
    CentreIn(window, other.isVisible() ? other.frameGeometry() : area, area);
}

void CentreOver(QWidget& window, const QWidget* other) {
    if (other != nullptr) {
        CentreOver(window, *other);
    } else {
        CentreOnScreen(window);
    }
}

void FitIntoScreen(QWidget& window) {
    if (!window.isVisible()) return;
    const QRect area = ScreenOf(window)->availableGeometry();
    // The frame (title bar and borders) counts against the area as well as the window's inside.
    const QRect frame = window.frameGeometry();
    const QSize border = frame.size() - window.size();
    const QSize inside = window.size()
                             .boundedTo(area.size() - border)
                             .expandedTo(window.minimumSize())
                             .boundedTo(window.maximumSize());
    if (inside != window.size()) window.resize(inside);
    MoveFrameInto(window, QRect(frame.topLeft(), inside + border), area);
}

void KeepOnScreenAsItGrows(QWidget& window) {
    new GrowthWatcher(window);
}

}  // namespace tessary::widgets
