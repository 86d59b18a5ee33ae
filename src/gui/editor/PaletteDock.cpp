// The palette dock: the mode's types from the definitions, their icons and the filter.
#include "gui/editor/PaletteDock.h"

#include <QColor>
#include <QFile>
#include <QImageReader>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include "core/defs/Palette16.h"
#include "gui/widgets/PixelIcon.h"

namespace tessary::editor {

namespace {

// Lists the object or sprite types of the current mode and turns a click on one into the choice.
// ShowTypes fills Types from the definitions, then ApplyFilter rebuilds the rows from it. Each row
// carries its index in Types, which is how a click, Choose and ShownTypes get from a row back to
// its type, so the rows must be rebuilt whenever Types changes. The choice is a copy held apart
// from both, so it outlives a rebuild of the list.
constexpr int IconSize = 16;

// Red is in the lowest byte, then green, then blue: 0xFF8040 gives red 64, green 128, blue 255.
QColor ToQColor(Colour colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

QIcon SquareIcon(const QColor& colour) {
    return widgets::PixelIcon(QSize(IconSize, IconSize), [colour](QPainter& painter) {
        // The fill covers pixels 2 to 13 on both axes. A one-pixel outline reaches one pixel
        // beyond the size given to drawRect, so 11 rather than 12 puts it on the fill's edge.
        painter.fillRect(2, 2, IconSize - 4, IconSize - 4, colour);
        painter.setPen(Qt::black);
        painter.drawRect(2, 2, IconSize - 5, IconSize - 5);
    });
}

}  // namespace

std::vector<PaletteType> PaletteTypes(const Definitions& defs, ItemKind mode) {
    std::vector<PaletteType> types;
    if (mode != ItemKind::Object && mode != ItemKind::Sprite) return types;
    const auto& entries =
        defs.Entries(mode == ItemKind::Sprite ? DefinitionMode::Sprites : DefinitionMode::Objects);
    if (!entries) return types;
    // A sprite's second number is set to 0 whatever its entry holds, so it plays no part when
    // types are compared.
    for (const DefinitionEntry& entry : *entries)
        types.push_back(
            {mode, entry.Number, mode == ItemKind::Sprite ? std::int16_t{0} : entry.Tile2, entry.Text});
    return types;
}

QString PaletteLine(const PaletteType& type) {
    const QString name = QString::fromStdString(type.Name);
    if (type.Kind == ItemKind::Sprite) return QString("%1 (%2)").arg(name).arg(type.Number);
    return QString("%1 (%2,%3)").arg(name).arg(type.Number).arg(type.Tile2);
}

bool MatchesPaletteFilter(const PaletteType& type, const QString& filter) {
    const QString text = filter.trimmed();
    if (text.isEmpty()) return true;
    if (QString::fromStdString(type.Name).contains(text, Qt::CaseInsensitive)) return true;
    // The whole number has to match: "5" finds type 5 with any second tile, but not 15. Names were
    // tried first, so digits within a name count too.
    if (text == QString::number(type.Number)) return true;
    if (type.Kind != ItemKind::Object) return false;
    // Spaces inside the pair are dropped, so "5, 0" finds the same type as "5,0".
    QString numbers = text;
    numbers.remove(' ');
    return numbers == QString("%1,%2").arg(type.Number).arg(type.Tile2);
}

// The definitions are kept by reference and read again on later calls, so they must outlive the
// dock.
PaletteDock::PaletteDock(const Definitions& defs, QWidget* parent)
    : QDockWidget("Palette", parent), Defs(defs), PlainSpriteIcon(SquareIcon(ToQColor(SpriteColour))) {
    setObjectName("dockPalette");
    // Hidden and shown through the View menu, which keeps the choice in the settings.
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    auto* contents = new QWidget(this);
    contents->setObjectName("PaletteContents");
    auto* layout = new QVBoxLayout(contents);
    layout->setContentsMargins(2, 2, 2, 2);
    txtPaletteFilter = new QLineEdit(contents);
    txtPaletteFilter->setObjectName("txtPaletteFilter");
    txtPaletteFilter->setPlaceholderText("Filter");
    txtPaletteFilter->setClearButtonEnabled(true);
    lstPalette = new QListWidget(contents);
    lstPalette->setObjectName("lstPalette");
    lstPalette->setIconSize(QSize(IconSize, IconSize));
    lstPalette->setUniformItemSizes(true);
    layout->addWidget(txtPaletteFilter);
    layout->addWidget(lstPalette, 1);
    setWidget(contents);
    connect(txtPaletteFilter, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });
    // Rows and Types differ in position once a filter hides something, so the type is found by the
    // index stored in the row, not by the row number.
    const auto choose = [this](QListWidgetItem* item) {
        const int index = item->data(Qt::UserRole).toInt();
        if (index < 0 || static_cast<std::size_t>(index) >= Types.size()) return;
        Chosen = Types[static_cast<std::size_t>(index)];
        emit TypeChosen(*Chosen);
    };
    connect(lstPalette, &QListWidget::itemClicked, this, choose);
    connect(lstPalette, &QListWidget::itemActivated, this, choose);
    // Key presses go to whichever child has the focus, so both are watched for Escape.
    txtPaletteFilter->installEventFilter(this);
    lstPalette->installEventFilter(this);
}

void PaletteDock::ShowTypes(ItemKind mode) {
    Mode = mode;
    // Types has to be replaced before ApplyFilter runs, because the new rows store indexes into
    // it.
    Types = PaletteTypes(Defs, mode);
    widget()->setEnabled(mode == ItemKind::Object || mode == ItemKind::Sprite);
    ApplyFilter();
}

void PaletteDock::Reload() {
    // The cache must be emptied before the list is rebuilt, or IconOf would hand out the old
    // pictures again.
    Pictures.clear();
    ShowTypes(Mode);
}

// The type becomes the choice even when no row shows it. Rows are compared by all fields, the name
// included, and the blocker keeps the list's own signals from going out.
void PaletteDock::Choose(const PaletteType& type) {
    Chosen = type;
    const QSignalBlocker blocker(lstPalette);
    for (int line = 0; line < lstPalette->count(); ++line) {
        QListWidgetItem* item = lstPalette->item(line);
        if (Types[static_cast<std::size_t>(item->data(Qt::UserRole).toInt())] == type) {
            lstPalette->setCurrentItem(item);
            return;
        }
    }
}

void PaletteDock::ClearChoice() {
    Chosen.reset();
    const QSignalBlocker blocker(lstPalette);
    // Selection and current item are separate in a list widget, so both are taken away.
    lstPalette->clearSelection();
    lstPalette->setCurrentItem(nullptr);
}

std::vector<PaletteType> PaletteDock::ShownTypes() const {
    std::vector<PaletteType> shown;
    for (int line = 0; line < lstPalette->count(); ++line)
        shown.push_back(Types[static_cast<std::size_t>(lstPalette->item(line)->data(Qt::UserRole).toInt())]);
    return shown;
}

void PaletteDock::ApplyFilter() {
    const QString filter = txtPaletteFilter->text();
    // Painting is held back until all rows are in place. Clearing deletes the old items, and the
    // marked line with them, while Chosen stays.
    lstPalette->setUpdatesEnabled(false);
    lstPalette->clear();
    for (std::size_t index = 0; index < Types.size(); ++index) {
        if (!MatchesPaletteFilter(Types[index], filter)) continue;
        auto* item = new QListWidgetItem(IconOf(Types[index]), PaletteLine(Types[index]));
        // If only the third type passes the filter, row 0 stores 2.
        item->setData(Qt::UserRole, static_cast<int>(index));
        lstPalette->addItem(item);
    }
    lstPalette->setUpdatesEnabled(true);
}

// Tries the picture first, then falls back to the plain square for a sprite or a coloured one for
// an object.
QIcon PaletteDock::IconOf(const PaletteType& type) {
    const std::optional<std::filesystem::path> picture = type.Kind == ItemKind::Sprite
                                                             ? Defs.SpritePicture(type.Number)
                                                             : Defs.ObjectPicture(type.Number, type.Tile2);
    if (picture) {
        const QString path = QFile::decodeName(picture->string().c_str());
        auto found = Pictures.find(path);
        if (found == Pictures.end()) {
            QIcon icon;
            QImageReader reader(path);
            const QImage image = reader.read();
            if (!image.isNull())
                icon = QIcon(QPixmap::fromImage(
                    image.scaled(IconSize, IconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
            // An unreadable picture is cached as a null icon, so its file is not tried again at
            // every filter change; the check below then passes on to the fallback.
            found = Pictures.insert(path, icon);
        }
        if (!found->isNull()) return *found;
    }
    if (type.Kind == ItemKind::Sprite) return PlainSpriteIcon;
    // An object without a picture shows the colour it is drawn in.
    if (type.Number < 0 || type.Number > 255 || type.Tile2 < 0 || type.Tile2 > 255)
        return SquareIcon(Qt::white);
    return SquareIcon(ToQColor(LookUpObjectColour(Defs, static_cast<std::uint8_t>(type.Number),
                                                  static_cast<std::uint8_t>(type.Tile2))));
}

bool PaletteDock::eventFilter(QObject* watched, QEvent* event) {
    // Escape is used up here, so the focused child never sees it. ClearChoice is silent, so the
    // signal is sent separately, even when nothing was chosen.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        ClearChoice();
        emit ChoiceDropped();
        return true;
    }
    return QDockWidget::eventFilter(watched, event);
}

}  // namespace tessary::editor
