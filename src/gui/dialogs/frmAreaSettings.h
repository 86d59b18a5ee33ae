// The Area Settings dialog: the settings record (block 0) and the camera, background, tileset
// screen and foreground records, each tab a form of the layout's fields; OK stores every changed
// record as one step.
#pragma once

#include <QPointer>
#include <QWidget>
#include <array>
#include <vector>

#include "core/level/AreaRecords.h"
#include "gui/editor/Session.h"

class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTabWidget;

namespace tessary::dialogs {

class RecordFieldsForm;

// A modeless window of its own (as the header editor is), first shown centred over `centreOver`;
// hidden, never destroyed, by OK, Cancel, Escape and its close box. The tabs "Settings",
// "Cameras", "Backgrounds", "Tileset Screens" and "Foregrounds" (tabAreaSettings); each tab but
// the first lists its records (lstCameras, lstBackgrounds, lstTilesetScreens, lstForegrounds) and
// shows the chosen one's fields (each tab's fraRecords, one form for each record). A header without a
// consistent block table shows why in lblNoRecords instead, and OK writes nothing.
class frmAreaSettings : public QWidget {
    Q_OBJECT
public:
    frmAreaSettings(editor::Session& session, QWidget* centreOver, QWidget* parent = nullptr);
    ~frmAreaSettings() override;

    // Fills every tab from the open level's records, forgetting what was typed.
    void InitEditor();

private:
    // One tab's records: a form for each record (kept while the user moves between them).
    struct RecordsTab {
        RecordKind Kind = RecordKind::Camera;
        QListWidget* List = nullptr;  // nullptr for the settings tab
        QStackedWidget* Forms = nullptr;
        std::vector<RecordFieldsForm*> RecordForms;
    };

    // OK: every changed record as one step ("Edit Area Settings"); a refusal shows the core's
    // message and the dialog stays open with what was typed. Nothing changed: hides.
    void OkClick();
    void CancelClick();
    void DocumentChanged(const DocumentChange& change);
    void FillTab(RecordsTab& tab, bool isFollowing);
    void Refuse(const QString& message);

    editor::Session& TheSession;
    QPointer<QWidget> CentreOverWindow;
    QTabWidget* tabAreaSettings = nullptr;
    QLabel* lblNoRecords = nullptr;
    std::array<RecordsTab, 5> Tabs;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    int DocumentListener = 0;
};

}  // namespace tessary::dialogs
