// The header editor: its controls in their layout, the boxes filled from HeaderBytes and written
// back on OK through the core's field map.
#include "gui/dialogs/frmHeaderEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <iterator>
#include <optional>
#include <vector>

#include "core/rom/Codecs.h"
#include "gui/widgets/EscapeKey.h"
#include "gui/widgets/UpDown.h"
#include "gui/widgets/WindowParts.h"
#include "gui/widgets/WindowPlacement.h"

namespace tessary::dialogs {

using widgets::MakeButton;
using widgets::MakeLabel;

namespace {

// The boxes want room for this many digits: 65535, or a start position such as 4095.5.
constexpr int BoxDigits = 6;

QLineEdit* MakeBox(QWidget* parent, const char* name, const char* text) {
    auto* box = new widgets::NumberBox(BoxDigits, parent);
    box->setObjectName(QString::fromUtf8(name));
    box->setText(QString::fromUtf8(text));
    return box;
}

widgets::UpDown* MakeArrows(QWidget* parent, const char* name, QLineEdit* buddy, double minimum,
                            double maximum, double step) {
    auto* arrows = new widgets::UpDown(buddy, minimum, maximum, step, parent);
    arrows->setObjectName(QString::fromUtf8(name));
    return arrows;
}

}  // namespace

frmHeaderEdit::frmHeaderEdit(editor::Session& session, QWidget* centreOver, QWidget* parent)
    : QWidget(parent), TheSession(session), CentreOverWindow(centreOver) {
    setObjectName("frmHeaderEdit");
    widgets::SetDialogBorder(this, Qt::Window);
    setWindowTitle("Header Editor");

    lblInfo[0] = MakeLabel("Start time limit:", "lblInfo0", this);
    txtTimeLimit = MakeBox(this, "txtTimeLimit", "400");
    udTimeLimit = MakeArrows(this, "udTimeLimit", txtTimeLimit, 0, 2000, 10);

    lblInfo[1] = MakeLabel("Mario's start position:", "lblInfo1", this);
    txtStartX = MakeBox(this, "txtStartX", "1");
    udStartX = MakeArrows(this, "udStartX", txtStartX, 0, 511, 1);
    txtStartY = MakeBox(this, "txtStartY", "1");
    udStartY = MakeArrows(this, "udStartY", txtStartY, 0, 511, 1);

    lblInfo[2] = MakeLabel("Tileset:", "lblInfo2", this);
    txtTileset = MakeBox(this, "txtTileset", "");
    udTileset = MakeArrows(this, "udTileset", txtTileset, 0, 255, 1);

    lblInfo[3] = MakeLabel("BG (far):", "lblInfo3", this);
    txtBGFar = MakeBox(this, "txtBGFar", "");
    udBGFar = MakeArrows(this, "udBGFar", txtBGFar, 0, 255, 1);

    lblInfo[4] = MakeLabel("BG (near):", "lblInfo4", this);
    txtBGNear = MakeBox(this, "txtBGNear", "");
    udBGNear = MakeArrows(this, "udBGNear", txtBGNear, 0, 255, 1);

    lblInfo[5] = MakeLabel("S.P.", "lblInfo5", this);
    cmdSPHelp = MakeButton("?", "cmdSPHelp", this);
    txtSP = MakeBox(this, "txtSP", "");

    cmdOK = MakeButton("OK", "cmdOK", this);
    cmdCancel = MakeButton("Cancel", "cmdCancel", this);

    // Two columns, each label over its boxes: the time limit beside its label, the start position's
    // two boxes under theirs, then tileset and far background, then near background and S.P.;
    // OK and Cancel at the bottom.
    const int indent = fontMetrics().averageCharWidth();
    auto* grid = new QGridLayout;
    grid->addWidget(lblInfo[0], 0, 0);
    grid->addLayout(widgets::BoxWithArrows(txtTimeLimit, udTimeLimit), 0, 1);
    grid->addWidget(lblInfo[1], 1, 0, 1, 2);
    grid->addLayout(widgets::BoxWithArrows(txtStartX, udStartX, indent), 2, 0);
    grid->addLayout(widgets::BoxWithArrows(txtStartY, udStartY), 2, 1);
    grid->addWidget(lblInfo[2], 3, 0);
    grid->addWidget(lblInfo[3], 3, 1);
    grid->addLayout(widgets::BoxWithArrows(txtTileset, udTileset, indent), 4, 0);
    grid->addLayout(widgets::BoxWithArrows(txtBGFar, udBGFar), 4, 1);
    grid->addWidget(lblInfo[4], 5, 0);
    auto* spTitle = new QHBoxLayout;
    spTitle->addWidget(lblInfo[5]);
    spTitle->addWidget(cmdSPHelp);
    spTitle->addStretch(1);
    grid->addLayout(spTitle, 5, 1);
    grid->addLayout(widgets::BoxWithArrows(txtBGNear, udBGNear, indent), 6, 0);
    grid->addWidget(txtSP, 6, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addWidget(widgets::OkCancelRow(cmdOK, cmdCancel, this));
    // The tab stops as the controls were made, top to bottom.
    QWidget* order[] = {txtTimeLimit, txtStartX, txtStartY, txtTileset, txtBGFar,
                        txtBGNear,    cmdSPHelp, txtSP,     cmdOK,      cmdCancel};
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    connect(cmdOK, &QPushButton::clicked, this, [this] { OKClick(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
    connect(cmdSPHelp, &QPushButton::clicked, this, [this] { SPHelpClick(); });
    widgets::CancelOnEscape(*this, [this] { CancelClick(); });
    widgets::RememberPlacement(
        *this, [this](QWidget& window) { widgets::CentreOver(window, CentreOverWindow.data()); });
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
    const AreaHeader& header = TheSession.Document.TheLevel().HeaderBytes;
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
            if (error.Field() != EditFieldOfHeader(def.Field)) continue;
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
