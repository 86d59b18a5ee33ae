// The fields of one area record as controls, built from the record's layout: a spin box for each
// number (in the field's range), an exact text box for a fixed-point number, a drop-down of the
// names of a typed field, check boxes for the named bits of a flags field, and the other bytes as
// checked hexadecimal text. Used by the item dialogs and Area Settings.
#pragma once

#include <QString>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/edit/AreaEdit.h"
#include "core/level/AreaRecords.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace tessary::dialogs {

// Whether a form shows its record's other bytes.
enum class OtherBytesBox : std::uint8_t { Shown, Hidden };

// A record's bytes as hexadecimal pairs in capitals separated by blanks ("00 0A FF"), and back:
// nothing unless `text` is exactly `count` pairs (either case) separated by single blanks.
QString HexPairsText(std::span<const std::uint8_t> bytes);
std::optional<std::vector<std::uint8_t>> ParseHexPairs(const QString& text, std::size_t count);

// The message of OK when an other-bytes text is not `count` hexadecimal pairs.
QString OtherBytesFormatText(std::size_t count);

// Each field's label stands over its controls, a record of more than six fields in two columns
// (left to right, so that X stands beside Y), the other bytes across the bottom. The controls
// carry object names from the fields' JSON keys: "cameraX"; an array field's
// elements "backgrounds_0" .. "backgrounds_2"; a flag bit's check box the key and the bit's mask
// ("flags_0x08"); the other bytes "txtOther".
class RecordFieldsForm : public QWidget {
    Q_OBJECT
public:
    // The fields of `kind` whose keys are in `keys` (every field when empty), in layout order.
    RecordFieldsForm(RecordKind kind, QWidget* parent = nullptr, std::vector<std::string_view> keys = {},
                     OtherBytesBox other = OtherBytesBox::Shown);

    RecordKind Kind() const { return RecordKindShown; }

    // Fills every control from `record` (the kind's whole record), forgetting what the user typed.
    void Show(std::span<const std::uint8_t> record);
    // A change made elsewhere: the controls the user has not changed since they were last shown take
    // `record`'s values; the others keep what the user gave them.
    void Follow(std::span<const std::uint8_t> record);

    // Whether the other-bytes text is well formed (always, when the form has none).
    bool IsOtherTextValid() const;
    // What OK writes: the fields whose controls differ from the values last shown (a text box by
    // the value it stands for, so that "1.50" where "1.5" was shown changes nothing), a flags field
    // as the bits shown with the user's named bits in place; the other bytes when they differ
    // (and the text is valid). Empty when the user changed nothing.
    RecordValues ChangedValues() const;
    static bool IsEmpty(const RecordValues& values) { return values.Fields.empty() && !values.Other; }

    // The control of a field, for the focus after a refusal; nullptr for a key the form lacks.
    QWidget* FieldControl(std::string_view key, std::size_t element = 0) const;
    QLineEdit* OtherControl() const { return OtherText; }

private:
    enum class ControlKind : std::uint8_t { Spin, Exact, Names, Bits };
    struct Entry {
        const RecordField* Field = nullptr;
        std::size_t Element = 0;
        ControlKind Control = ControlKind::Spin;
        QSpinBox* Spin = nullptr;
        QLineEdit* Exact = nullptr;
        QComboBox* Names = nullptr;
        std::vector<QCheckBox*> Bits;
        std::int64_t Shown = 0;  // the stored value last shown
        QString ShownText;       // an exact box's text last shown
    };

    // The value the control stands for now: nothing for an exact box whose text is no stored value
    // of its field (then `typed` holds the number typed, for the core to refuse).
    std::optional<std::int64_t> CurrentValue(const Entry& entry, double* typed = nullptr) const;
    void ShowEntry(Entry& entry, std::int64_t stored);
    bool IsTouched(const Entry& entry) const;

    RecordKind RecordKindShown;
    std::vector<Entry> Entries;
    QLineEdit* OtherText = nullptr;
    std::vector<std::uint8_t> OtherShown;
    QString OtherShownText;
};

}  // namespace tessary::dialogs
