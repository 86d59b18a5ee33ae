// The Check Area window: the core's checks listed, run again as the document changes.
#include "gui/dialogs/frmCheckArea.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "core/level/AreaRecords.h"
#include "gui/widgets/EscapeKey.h"
#include "gui/widgets/WindowParts.h"
#include "gui/widgets/WindowPlacement.h"

namespace tessary::dialogs {

// Finds the item to select for a finding. Area and settings findings have none, four kinds map
// directly with the same number, and the two path kinds lead to the path's first node, since the
// path record is not itself returned as an item.
std::optional<std::pair<ItemKind, std::int16_t>> FindingItem(const Level& level, const AreaFinding& finding) {
    switch (finding.Kind) {
        case FindingKind::Area:
        case FindingKind::Settings:
            return std::nullopt;
        case FindingKind::Sprite:
            return std::pair{ItemKind::Sprite, finding.Number};
        case FindingKind::Entrance:
            return std::pair{ItemKind::Entrance, finding.Number};
        case FindingKind::View:
            return std::pair{ItemKind::View, finding.Number};
        case FindingKind::Zone:
            return std::pair{ItemKind::Zone, finding.Number};
        case FindingKind::Path:
        case FindingKind::ProgressPath:
            break;
    }
    const RecordKind pathKind =
        finding.Kind == FindingKind::Path ? RecordKind::Path : RecordKind::ProgressPath;
    const RecordKind nodeKind = NodeKindOf(pathKind);
    // Finding numbers count from 1 and records from 0, so number 3 reads record 2. The range is
    // checked first because the level may no longer hold that record.
    if (finding.Number < 1 ||
        static_cast<std::size_t>(finding.Number) > AreaRecordCount(level.HeaderBytes, pathKind))
        return std::nullopt;
    const AreaPath path = DecodePath(AreaRecord(level.HeaderBytes, pathKind, finding.Number - 1));
    // A path without nodes, or one whose first node lies beyond the node records, gives no item.
    // The 32767 limit keeps the number below within 16 signed bits: index 32766 becomes 32767, the
    // largest that fits.
    if (path.NodeCount == 0 || path.FirstNode >= AreaRecordCount(level.HeaderBytes, nodeKind) ||
        path.FirstNode >= 32767)
        return std::nullopt;
    return std::pair{*ItemKindOf(nodeKind), static_cast<std::int16_t>(path.FirstNode + 1)};
}

frmCheckArea::frmCheckArea(editor::Session& session, QWidget* centreOver, QWidget* parent)
    : QWidget(parent), TheSession(session), CentreOverWindow(centreOver) {
    setObjectName("frmCheckArea");
    widgets::SetDialogBorder(this, Qt::Window);
    setWindowTitle("Check Area");

    lstFindings = widgets::MakeList("lstFindings", this);
    cmdClose = widgets::MakeButton("Close", "cmdClose", this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lstFindings, 1);
    layout->addLayout(buttons);
    resize(fontMetrics().averageCharWidth() * 80, fontMetrics().height() * 16);

    connect(cmdClose, &QPushButton::clicked, this, &QWidget::hide);
    connect(lstFindings, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { LineChosen(lstFindings->row(item)); });
    widgets::CancelOnEscape(*this, [this] { hide(); });
    // A hidden window skips the checks, and showEvent catches up when it appears.
    DocumentListener = TheSession.Document.Subscribe([this](const DocumentChange&) {
        if (isVisible()) Refresh();
    });
    widgets::RememberPlacement(*this, [this](QWidget& window) {
        // Room for a long message, but never beyond the screen at a large font.
        const QWidget* over = CentreOverWindow.data();
        // The limit is three quarters of the usable screen in each direction: 1920 by 1040 allows
        // 1440 by 780. Shrinking comes before centring, which depends on the final size.
        if (const QScreen* screen = over != nullptr ? over->screen() : window.screen())
            window.resize(window.size().boundedTo(screen->availableGeometry().size() * 0.75));
        widgets::CentreOver(window, over);
    });
}

frmCheckArea::~frmCheckArea() {
    TheSession.Document.Unsubscribe(DocumentListener);
}

// Line i of the list stands for CurrentFindings[i], so both are replaced together and in the same
// order. LineChosen relies on this.
void frmCheckArea::Refresh() {
    CurrentFindings = CheckArea(TheSession.Document.TheLevel(), TheSession.TheRom);
    lstFindings->clear();
    for (const AreaFinding& finding : CurrentFindings) {
        auto* line = new QListWidgetItem(QString::fromStdString(finding.Message), lstFindings);
        // The whole message, for a window too narrow to show it.
        line->setToolTip(line->text());
    }
    // This line has no finding behind it. CurrentFindings is empty then, so the range check in
    // LineChosen ignores a choice of it.
    if (CurrentFindings.empty()) new QListWidgetItem(NoProblemsText, lstFindings);
}

void frmCheckArea::showEvent(QShowEvent* event) {
    Refresh();
    QWidget::showEvent(event);
}

void frmCheckArea::LineChosen(int line) {
    if (line < 0 || static_cast<std::size_t>(line) >= CurrentFindings.size()) return;
    const AreaFinding& finding = CurrentFindings[static_cast<std::size_t>(line)];
    if (finding.Kind == FindingKind::Settings) {
        emit SettingsChosen();
        return;
    }
    // The item is a value of its own, so it stays valid even if a receiver of the signal causes a
    // Refresh that replaces the findings. A finding without an item does nothing.
    if (const auto item = FindingItem(TheSession.Document.TheLevel(), finding))
        emit ItemChosen(item->first, item->second);
}

}  // namespace tessary::dialogs
