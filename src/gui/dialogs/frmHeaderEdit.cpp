// The header editor: its controls at their design places, the boxes filled from HeaderBytes and
// written back on OK through the core's field map.
#include "gui/dialogs/frmHeaderEdit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>
#include <vector>

#include "core/rom/Codecs.h"
#include "gui/widgets/UpDown.h"
#include "gui/widgets/WindowParts.h"

namespace tessary::dialogs {

using widgets::MakeButton;
using widgets::MakeLabel;
using widgets::Px;
using widgets::TwipsRect;

namespace {

QLineEdit* MakeBox(QWidget* parent, const char* name, const char* text, const QRect& place) {
    auto* box = new QLineEdit(QString::fromUtf8(text), parent);
    box->setObjectName(QString::fromUtf8(name));
    box->setGeometry(place);
    return box;
}

widgets::UpDown* MakeArrows(QWidget* parent, const char* name, QLineEdit* buddy, double minimum,
                            double maximum, double step, int left, int top) {
    auto* arrows = new widgets::UpDown(buddy, minimum, maximum, step, parent);
    arrows->setObjectName(QString::fromUtf8(name));
    arrows->move(Px(left), Px(top));
    return arrows;
}

}  // namespace

frmHeaderEdit::frmHeaderEdit(editor::Session& session, editor::frmLevelEdit& editor, QWidget* parent)
    : QWidget(parent), TheSession(session), Editor(editor) {
    setObjectName("frmHeaderEdit");
    widgets::SetFixedDialogWindow(this, "Header Editor", 2025, 2760, Qt::Window);

    lblInfo[0] = MakeLabel("Start time limit:", "lblInfo0", TwipsRect(120, 180, 1095, 255), this);
    txtTimeLimit = MakeBox(this, "txtTimeLimit", "400", TwipsRect(1200, 120, 480, 285));
    udTimeLimit = MakeArrows(this, "udTimeLimit", txtTimeLimit, 0, 2000, 10, 1680, 120);

    lblInfo[1] = MakeLabel("Mario's start position:", "lblInfo1", TwipsRect(120, 480, 1575, 255), this);
    txtStartX = MakeBox(this, "txtStartX", "1", TwipsRect(240, 720, 495, 285));
    udStartX = MakeArrows(this, "udStartX", txtStartX, 0, 511, 1, 735, 720);
    txtStartY = MakeBox(this, "txtStartY", "1", TwipsRect(1200, 720, 495, 285));
    udStartY = MakeArrows(this, "udStartY", txtStartY, 0, 511, 1, 1695, 720);

    lblInfo[2] = MakeLabel("Tileset:", "lblInfo2", TwipsRect(120, 1080, 615, 255), this);
    txtTileset = MakeBox(this, "txtTileset", "", TwipsRect(240, 1320, 495, 285));
    udTileset = MakeArrows(this, "udTileset", txtTileset, 0, 255, 1, 735, 1320);

    lblInfo[3] = MakeLabel("BG (far):", "lblInfo3", TwipsRect(1080, 1080, 735, 255), this);
    txtBGFar = MakeBox(this, "txtBGFar", "", TwipsRect(1200, 1320, 495, 285));
    udBGFar = MakeArrows(this, "udBGFar", txtBGFar, 0, 255, 1, 1695, 1320);

    lblInfo[4] = MakeLabel("BG (near):", "lblInfo4", TwipsRect(120, 1680, 735, 255), this);
    txtBGNear = MakeBox(this, "txtBGNear", "", TwipsRect(240, 1920, 495, 285));
    udBGNear = MakeArrows(this, "udBGNear", txtBGNear, 0, 255, 1, 735, 1920);

    lblInfo[5] = MakeLabel("S.P.", "lblInfo5", TwipsRect(1080, 1680, 375, 255), this);
    cmdSPHelp = MakeButton("?", "cmdSPHelp", TwipsRect(1560, 1635, 375, 255), this);
    txtSP = MakeBox(this, "txtSP", "", TwipsRect(1200, 1920, 735, 285));

    cmdOK = MakeButton("OK", "cmdOK", TwipsRect(120, 2280, 855, 375), this);
    cmdCancel = MakeButton("Cancel", "cmdCancel", TwipsRect(960, 2280, 975, 375), this);

    connect(cmdOK, &QPushButton::clicked, this, [this] { OKClick(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
    connect(cmdSPHelp, &QPushButton::clicked, this, [this] { SPHelpClick(); });
}

QLineEdit* frmHeaderEdit::FieldBox(HeaderField field) const {
    switch (field) {
        case HeaderField::TimeLimit:
            return txtTimeLimit;
        case HeaderField::StartX:
            return txtStartX;
        case HeaderField::StartY:
            return txtStartY;
        case HeaderField::Tileset:
            return txtTileset;
        case HeaderField::BGFar:
            return txtBGFar;
        case HeaderField::BGNear:
            return txtBGNear;
        case HeaderField::SP:
            return txtSP;
    }
    return nullptr;
}

widgets::UpDown* frmHeaderEdit::FieldArrows(HeaderField field) const {
    switch (field) {
        case HeaderField::TimeLimit:
            return udTimeLimit;
        case HeaderField::StartX:
            return udStartX;
        case HeaderField::StartY:
            return udStartY;
        case HeaderField::Tileset:
            return udTileset;
        case HeaderField::BGFar:
            return udBGFar;
        case HeaderField::BGNear:
            return udBGNear;
        case HeaderField::SP:
            return nullptr;
    }
    return nullptr;
}

void frmHeaderEdit::InitEditor() {
    const std::vector<std::uint8_t>& header = TheSession.Document.TheLevel().HeaderBytes;
    for (const HeaderFieldDef& def : HeaderFieldDefs) {
        const std::optional<double> shown = ReadHeaderField(header, def.Field);
        QLineEdit* box = FieldBox(def.Field);
        // A header too short for the field has no value to show, and OK has nowhere to write one:
        // an empty, disabled box says so rather than a made-up number.
        box->setText(shown ? QString::fromStdString(DecimalText(*shown)) : QString());
        box->setEnabled(shown.has_value());
        if (widgets::UpDown* arrows = FieldArrows(def.Field)) arrows->setEnabled(shown.has_value());
    }
}

void frmHeaderEdit::OKClick() {
    // One edit of the level document: a value that does not fit refuses the whole edit before the
    // level changes. Every field is written, changed or not, so that its copies end up equal to the
    // first.
    HeaderValues values;
    for (std::size_t i = 0; i < HeaderFieldDefs.size(); ++i) {
        const QLineEdit* box = FieldBox(HeaderFieldDefs[i].Field);
        if (box->isEnabled()) values[i] = NumberFromText(box->text().toStdString());
    }
    try {
        TheSession.Document.SetHeader(values, HeaderFieldWrite::Every);
    } catch (const EditError& error) {
        TheSession.Prompts.Ask({error.what(), widgets::AppTitle, widgets::PromptButtons::Ok, std::nullopt,
                                widgets::PromptIcon::Warning});
        for (const HeaderFieldDef& def : HeaderFieldDefs) {
            if (error.Field() != def.Key) continue;
            QLineEdit* box = FieldBox(def.Field);
            box->setFocus();
            box->selectAll();
        }
        return;
    }
    hide();
}

void frmHeaderEdit::CancelClick() {
    hide();
}

void frmHeaderEdit::SPHelpClick() {
    TheSession.Prompts.Ask({SPHelpText, widgets::AppTitle, widgets::PromptButtons::Ok, std::nullopt,
                            widgets::PromptIcon::Information});
}

}  // namespace tessary::dialogs
