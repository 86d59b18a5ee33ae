// The Check Area window: what would break the open area in the game, one line for each finding,
// kept up to date while it is open; a double-clicked line names its item to the editor.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/level/AreaChecks.h"
#include "gui/editor/Session.h"

class QListWidget;
class QPushButton;

namespace tessary::dialogs {

// The line the window shows when the checks find nothing.
inline constexpr const char* NoProblemsText = "No problems found.";

// The editor's item a finding is about, to select: sprites, entrances, views and zones are items
// themselves; a path is its first node (nothing when it has none in its node block); the area and
// its settings are no item.
std::optional<std::pair<ItemKind, std::int16_t>> FindingItem(const Level& level, const AreaFinding& finding);

// A modeless top-level window (objectName "frmCheckArea"), first shown centred over `centreOver`:
// the list of findings (lstFindings) and Close (cmdClose). The checks run whenever it is shown and
// whenever the document changes while it is shown. Hidden, never destroyed, by Close, Escape and
// its close box.
class frmCheckArea : public QWidget {
    Q_OBJECT
public:
    frmCheckArea(editor::Session& session, QWidget* centreOver, QWidget* parent = nullptr);
    ~frmCheckArea() override;

    // Runs the checks on the open area (with the ROM's other areas of its level) and lists them.
    void Refresh();
    // What the list shows, a line for each (none: the list shows NoProblemsText).
    const std::vector<AreaFinding>& Findings() const { return CurrentFindings; }

signals:
    // A line was double-clicked: its item (FindingItem), to be selected and scrolled to.
    void ItemChosen(tessary::ItemKind kind, std::int16_t number);
    // A line about the area's settings was double-clicked.
    void SettingsChosen();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void LineChosen(int line);

    QListWidget* lstFindings = nullptr;
    QPushButton* cmdClose = nullptr;

    editor::Session& TheSession;
    QPointer<QWidget> CentreOverWindow;
    std::vector<AreaFinding> CurrentFindings;
    int DocumentListener = 0;
};

}  // namespace tessary::dialogs
