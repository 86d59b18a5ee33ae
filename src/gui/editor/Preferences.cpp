// The preferences' settings and their dialog, laid out with Qt layouts.
#include "gui/editor/Preferences.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <array>

#include "gui/editor/Backups.h"

namespace tessary::editor {

namespace {

// Reads the preferences from QSettings, with a fallback for a missing or unusable value, and edits
// them in a dialog. Nothing is cached: the emulator command and zoom are looked up at each call,
// so stored changes count from the next one. The dialog fills its controls once, when it is built,
// and OK passes them to Store.
constexpr int StandardZoom = 4;
// Both the check in DefaultZoom and the dialog's choices use this list, so StandardZoom must stay
// in it for the box to find its entry.
constexpr std::array<int, 5> Zooms = {1, 2, 4, 8, 16};
constexpr int MostBackupsKept = 100;

}  // namespace

QString DefaultEmulatorCommand(const QStringList& otherFolders) {
    if (!QStandardPaths::findExecutable("desmume").isEmpty()) return "desmume {rom}";
    // Outside the PATH the command names the program by its path, which QProcess then starts as it
    // is; quoted, so that a folder with spaces stays one argument.
    const QString found = QStandardPaths::findExecutable("desmume", otherFolders);
    // A program at "/opt/my games/desmume" gives "/opt/my games/desmume" in quotes, followed by
    // {rom}.
    if (!found.isEmpty()) return (found.contains(' ') ? "\"" + found + "\"" : found) + " {rom}";
    return {};
}

QString EmulatorCommand() {
    const QSettings settings;
    // Tests whether the key exists, not whether it has text: a command stored as empty stays empty
    // and does not bring back the default.
    if (settings.contains(EmulatorCommandKey)) return settings.value(EmulatorCommandKey).toString();
    return DefaultEmulatorCommand();
}

int DefaultZoom() {
    bool isNumber = false;
    // Text that is no number clears isNumber, and a number such as 3 matches no entry below; both
    // end at 4.
    const int zoom = QSettings().value(DefaultZoomKey, StandardZoom).toInt(&isNumber);
    for (const int allowed : Zooms)
        if (isNumber && zoom == allowed) return zoom;
    return StandardZoom;
}

frmPreferences::frmPreferences(QWidget* parent) : QDialog(parent) {
    setObjectName("frmPreferences");
    setWindowTitle("Preferences");

    txtEmulatorCommand = new QLineEdit(EmulatorCommand(), this);
    txtEmulatorCommand->setObjectName("txtEmulatorCommand");
    // An example only where it would work as it stands.
    txtEmulatorCommand->setPlaceholderText(DefaultEmulatorCommand());
    txtEmulatorCommand->setToolTip(
        "The program and its arguments; {rom} stands for the ROM to test. "
        "Without {rom} the ROM is the last argument.");
    txtEmulatorCommand->setMinimumWidth(txtEmulatorCommand->fontMetrics().averageCharWidth() * 40);

    spnBackupsKept = new QSpinBox(this);
    spnBackupsKept->setObjectName("spnBackupsKept");
    // The range comes before the value because a spin box clamps what it is given: under its
    // initial maximum of 99, a setting of 100 would be cut.
    spnBackupsKept->setRange(0, MostBackupsKept);
    spnBackupsKept->setValue(BackupsKept());
    spnBackupsKept->setToolTip("How many old copies of the ROM each save keeps in its backups folder");

    cmbDefaultZoom = new QComboBox(this);
    cmbDefaultZoom->setObjectName("cmbDefaultZoom");
    // The label is for reading, while the number kept as item data is what findData looks for and
    // Store saves.
    for (const int zoom : Zooms) cmbDefaultZoom->addItem(QString("%1x").arg(zoom), zoom);
    cmbDefaultZoom->setCurrentIndex(cmbDefaultZoom->findData(DefaultZoom()));
    cmbDefaultZoom->setToolTip("The zoom a level opens at");

    auto* form = new QFormLayout;
    form->addRow("&Emulator command:", txtEmulatorCommand);
    form->addRow("&Backups kept per save:", spnBackupsKept);
    form->addRow("Default &zoom:", cmbDefaultZoom);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName("btnPreferences");
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // Storing comes first, so the settings are already written when accept announces the
        // result.
        Store();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void frmPreferences::Store() const {
    QSettings settings;
    // Outer spaces are trimmed, so a box holding only blanks is stored as an empty command.
    settings.setValue(EmulatorCommandKey, txtEmulatorCommand->text().trimmed());
    settings.setValue(BackupsKeptKey, spnBackupsKept->value());
    settings.setValue(DefaultZoomKey, cmbDefaultZoom->currentData().toInt());
}

}  // namespace tessary::editor
