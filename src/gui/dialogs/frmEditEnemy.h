// The Edit Enemy dialog: edits one sprite's type, position and six further bytes, the bytes as
// checked hexadecimal text, and stores the edited sprite as an edit of the level document on OK.
#pragma once

#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/defs/SpriteFields.h"
#include "core/level/Level.h"
#include "gui/dialogs/FollowedBoxes.h"
#include "gui/editor/Session.h"

class QCloseEvent;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tessary::widgets {
class UpDown;
}

namespace tessary::dialogs {

class frmPickEnemy;

// The message of OK when the other-bytes text is not six hexadecimal pairs (either case; the box
// shows capitals) separated by single blanks.
inline constexpr const char* OtherBytesFormatMessage =
    "Your 'other bytes' text is in an improper format! It should be six hex 1-byte values, seperated by "
    "spaces, using capital letters. <_<";
// The message of the Pick button when the definitions file is missing.
inline constexpr const char* EnemyDefinitionsMissingMessage =
    "The object definition file could not be found. (Are you sure one exists?)";

// A dialog window of `parent` (the program gives the editor: the dialog stays above it while the user
// works in the view beside it).
// Modeless, laid out for its texts and first shown centred over `centreOver`; hidden, never destroyed,
// by OK, Cancel, Escape and the close box, each of which also hides the enemy picker. The caller shows it and
// then calls GetReady. Every event works on the sprite that TheSession.EditingSprite names at that moment;
// nothing else is kept but the boxes' texts. The dialog owns its enemy picker (EnemyPicker, a window of its
// own with this dialog as its parent), whose OK writes the chosen type into txtObjType. While it is shown the
// dialog follows its sprite through the level document: a change made elsewhere (a drag, a nudge, an undo)
// updates the boxes the user has not changed since they were filled, and a reorder takes the dialog along to
// the sprite's new number.
//
// A sprite type the definitions file gives settings fields (Definitions::SpriteFields) shows one
// control a field in fraFields above the bytes, labelled with the field's name and its
// description as tooltip: a value as a spin box (its offset added), a check as a check box, a
// list as a drop-down list of its named values (a value the list does not name shows as
// "7 (unnamed)"). The controls and the bytes text stay in step as either is typed in, a field
// whose condition does not hold is hidden, and a new type in the type box brings its own
// fields. A type without fields shows the bytes alone.
class frmEditEnemy : public QWidget {
    Q_OBJECT
public:
    frmEditEnemy(editor::Session& session, QWidget* centreOver, QWidget* parent = nullptr);
    ~frmEditEnemy() override;

    // Fills every control from LevelSprites(EditingSprite): the type, position, the other-bytes
    // text and "Sprite number N", then the type's name, preview and description. A number that
    // names no sprite leaves the controls as they are.
    void GetReady();
    // The name, preview and description of the type exactly as typed in txtObjType ("05" finds
    // nothing under 5), with the fallbacks "Unknown tile", no preview, "No description available.".
    void LoadEnemyData();

    // The enemy picker this dialog owns (a window of its own with this dialog as its parent).
    frmPickEnemy* EnemyPicker() const { return Picker; }

signals:
    // Cancel, Escape or the close box closed the dialog: the editor takes back an item it added
    // only to open this dialog.
    void Cancelled();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // OK: refuses (with a message, writing nothing and staying open) an other-bytes text of the
    // wrong form, and whatever the level document's sprite edit refuses (a type outside
    // -32768..32767 or equal to -1, positions outside -32768..32767 after rounding half to even,
    // a sprite whose record the header bytes cannot hold) with the edit's message; otherwise
    // stores the sprite as one edit and hides itself and the picker. A number that names no
    // sprite writes nothing and closes as Cancel does.
    void OkClick();
    // Cancel (and Escape): hides this dialog, then the picker; nothing is written.
    void CancelClick();
    // Pick: the picker filled afresh (InitPicker) and shown, or, when the definitions file is
    // missing, EnemyDefinitionsMissingMessage with a warning icon.
    void PickClick();

    editor::Session& TheSession;
    QPointer<QWidget> CentreOverWindow;  // the window it is first centred over
    frmPickEnemy* Picker = nullptr;

    // --- Controls, with their names (control arrays as name_index: lblInfo_0, udObjType_0) ---
    QLabel* lblObjNum = nullptr;
    QLabel* lblObjName = nullptr;
    std::array<QLabel*, 3> lblInfo{};  // named "lblInfo_0" .. "lblInfo_2"
    QLineEdit* txtObjType = nullptr;
    std::array<widgets::UpDown*, 1> udObjType{};  // named "udObjType_0"
    QPushButton* cmdPickTile = nullptr;
    QLineEdit* txtXPos = nullptr;
    widgets::UpDown* udXPos = nullptr;
    QLineEdit* txtYPos = nullptr;
    widgets::UpDown* udYPos = nullptr;
    QLineEdit* txtOther = nullptr;
    QGroupBox* fraPreview = nullptr;
    QLabel* lblNoPreview = nullptr;  // inside fraPreview, over imgPreview
    QLabel* imgPreview = nullptr;    // inside fraPreview
    QPlainTextEdit* txtDesc = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    bool NamesASprite(std::int16_t number) const;
    void DocumentChanged(const DocumentChange& change);
    void ShowSprite(bool isFollowing);

    FollowedBoxes Boxes;
    int DocumentListener = 0;
    void Refuse(const char* message, widgets::PromptIcon icon);
    void HideWithPicker();

    // --- The settings fields of the type in the type box ---
    struct FieldControl {
        SpriteField Field;
        QWidget* Control = nullptr;  // spnField_N, chkField_N or cboField_N (N from 0)
    };
    QGroupBox* fraFields = nullptr;  // "Settings"
    QFormLayout* FieldsForm = nullptr;
    std::vector<FieldControl> FieldControls;
    SpriteSettings FieldBytes{};  // the bytes text read last that was of the right form
    bool IsSyncing = false;       // the controls or the bytes text are being written from code

    // Makes the controls of the type's fields anew when they differ from those shown.
    void BuildFields(const std::vector<SpriteField>& fields);
    // The controls set from the bytes text (when it is of the right form), and shown or hidden.
    void ShowFieldValues();
    // A control's new value written into the bytes text.
    void FieldEdited(std::size_t index, std::uint64_t value);
};

}  // namespace tessary::dialogs
