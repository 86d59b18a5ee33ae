// The palette beside the view: the definitions' object or sprite types of the editor's mode, each
// with its picture, and a filter; choosing one starts a stamp in the editor.
#pragma once

#include <QDockWidget>
#include <QHash>
#include <QIcon>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/defs/Definitions.h"
#include "core/level/LevelItems.h"

class QLineEdit;
class QListWidget;

namespace tessary::editor {

// A type the palette offers: an object type (tile 1 in the set of tile 2) or a sprite type.
struct PaletteType {
    ItemKind Kind = ItemKind::Object;
    std::int16_t Number = 0;  // tile 1, or the sprite type
    std::int16_t Tile2 = 0;   // objects only
    std::string Name;
    bool operator==(const PaletteType&) const = default;
};

// The types of a mode: the definitions' object entries in the layout mode, the sprite entries in
// the sprite mode, in file order; none in the area modes or without a file.
std::vector<PaletteType> PaletteTypes(const Definitions& defs, ItemKind mode);
// A type's line: "Ground Block (5,0)", "Walker (1)".
QString PaletteLine(const PaletteType& type);
// Whether a type shows under `filter` (spaces around it ignored): every type under an empty one;
// else one whose name holds it (ASCII case ignored) or whose number it is ("5", or "5,0" for an
// object type).
bool MatchesPaletteFilter(const PaletteType& type, const QString& filter);

// The dock (objectName "dockPalette") with the filter (txtPaletteFilter) over the list of types
// (lstPalette). A click on a line chooses its type (TypeChosen); Escape in the dock gives up the
// choice (ChoiceDropped).
class PaletteDock : public QDockWidget {
    Q_OBJECT
public:
    PaletteDock(const Definitions& defs, QWidget* parent);

    // Lists the types of `mode` as the definitions now give them, without a choice; the filter
    // stays. The area modes list nothing and disable the palette.
    void ShowTypes(ItemKind mode);
    // The definitions were read again: the pictures and the lines anew.
    void Reload();
    // The type chosen last, until the choice is cleared.
    const std::optional<PaletteType>& Choice() const { return Chosen; }
    // Makes `type` the choice, its line marked where the filter shows it, without a signal.
    void Choose(const PaletteType& type);
    // Takes the choice away, without a signal.
    void ClearChoice();
    // The types listed, as the filter leaves them.
    std::vector<PaletteType> ShownTypes() const;

signals:
    void TypeChosen(const tessary::editor::PaletteType& type);
    void ChoiceDropped();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const Definitions& Defs;
    ItemKind Mode = ItemKind::Object;
    std::vector<PaletteType> Types;
    std::optional<PaletteType> Chosen;
    QLineEdit* txtPaletteFilter = nullptr;
    QListWidget* lstPalette = nullptr;
    // The icons by picture file, read once per version of the definitions.
    QHash<QString, QIcon> Pictures;
    QIcon PlainSpriteIcon;
    void ApplyFilter();
    QIcon IconOf(const PaletteType& type);
};

}  // namespace tessary::editor
