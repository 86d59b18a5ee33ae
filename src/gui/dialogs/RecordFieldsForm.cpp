// The fields of one area record as controls, built from the record's layout.
#include "gui/dialogs/RecordFieldsForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSpinBox>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace tessary::dialogs {

namespace {

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Names a control after its field's key, so it can be found by object name. Elements of a repeated
// field get their index added, counted from 0: a key K with Count 2 gives K_0 and K_1.
QString ControlName(const RecordField& field, std::size_t element) {
    QString name = Text(field.Key);
    if (field.Count > 1) name += "_" + QString::number(element);
    return name;
}

// All bits of the field that have a check box. CurrentValue clears just these before adding the
// ticked ones, so the remaining bits survive an edit.
std::uint32_t NamedMask(const RecordField& field) {
    std::uint32_t mask = 0;
    for (const NamedBit& bit : field.Bits) mask |= bit.Mask;
    return mask;
}

}  // namespace

QString HexPairsText(std::span<const std::uint8_t> bytes) {
    QStringList pairs;
    for (const std::uint8_t byte : bytes)
        pairs.push_back(QString("%1").arg(byte, 2, 16, QChar('0')).toUpper());
    return pairs.join(' ');
}

// The inverse of HexPairsText, but lower-case digits are accepted as well. Text in any other form
// gives nullopt rather than a partial result, so callers can tell invalid text from an empty list.
std::optional<std::vector<std::uint8_t>> ParseHexPairs(const QString& text, std::size_t count) {
    // Pairs of two digits, one blank between them, nothing before or after.
    if (count == 0) {
        // Zero bytes need their own case, because count * 3 - 1 below would wrap around.
        if (!text.isEmpty()) return std::nullopt;
        return std::vector<std::uint8_t>{};
    }
    // Each byte takes two digits and a blank, less the blank after the last: 3 bytes need 8
    // characters. With the length fixed here, the indexing in the loop stays inside the text.
    if (static_cast<std::size_t>(text.size()) != count * 3 - 1) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < count; ++i) {
        const auto at = static_cast<qsizetype>(i * 3);
        if (i > 0 && text[at - 1] != QChar(' ')) return std::nullopt;
        // Digits only: toUInt alone would take a sign or a blank ("+F", " F").
        const QString pair = text.mid(at, 2);
        const bool isDigits = std::all_of(pair.begin(), pair.end(), [](QChar c) {
            return QStringView(u"0123456789abcdefABCDEF").contains(c);
        });
        if (!isDigits) return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(pair.toUInt(nullptr, 16)));
    }
    return bytes;
}

QString OtherBytesFormatText(std::size_t count) {
    return QString(
               "The other bytes must be %1 hexadecimal values of two digits each, separated by single "
               "spaces, such as \"00 0A FF\".")
        .arg(count);
}

// Builds one Entry per element of each field, which Show, Follow and ChangedValues later walk. An
// empty `keys` takes every field of the layout, otherwise only those named. The controls hold no
// record values until Show is called.
RecordFieldsForm::RecordFieldsForm(RecordKind kind, QWidget* parent, std::vector<std::string_view> keys,
                                   OtherBytesBox other)
    : QWidget(parent), RecordKindShown(kind) {
    const RecordLayout& layout = LayoutOf(kind);
    // Each field a label and its controls; placed below in one column, or two for a long record,
    // so that the window stays within a screen at large fonts.
    std::vector<std::pair<QLabel*, QHBoxLayout*>> rows;
    for (const RecordField& field : layout.Fields) {
        if (!keys.empty() && std::find(keys.begin(), keys.end(), field.Key) == keys.end()) continue;
        auto* row = new QHBoxLayout;
        QWidget* first = nullptr;
        for (std::size_t element = 0; element < field.Count; ++element) {
            Entry entry;
            // Entries point into the layout instead of copying it, so the layout must live as long
            // as the form.
            entry.Field = &field;
            entry.Element = element;
            // The order of these tests decides the control: named bits win over named values, and
            // those over the number type. Whatever is left gets a spin box.
            if (!field.Bits.empty()) {
                entry.Control = ControlKind::Bits;
                auto* bits = new QGridLayout;
                for (const NamedBit& bit : field.Bits) {
                    auto* box = new QCheckBox(Text(bit.Label), this);
                    box->setObjectName(
                        QString("%1_0x%2").arg(Text(field.Key)).arg(bit.Mask, 2, 16, QChar('0')));
                    // Taken before the box is appended, so it is the box's own index; two boxes go
                    // in a row, and the third (index 2) starts row 1.
                    const auto at = static_cast<int>(entry.Bits.size());
                    bits->addWidget(box, at / 2, at % 2);
                    entry.Bits.push_back(box);
                    if (first == nullptr) first = box;
                }
                row->addLayout(bits);
            } else if (!field.Names.empty()) {
                entry.Control = ControlKind::Names;
                entry.Names = new QComboBox(this);
                entry.Names->setObjectName(ControlName(field, element));
                for (const NamedValue& named : field.Names)
                    entry.Names->addItem(Text(named.Name), QVariant::fromValue<qlonglong>(named.Value));
                row->addWidget(entry.Names);
                first = first != nullptr ? first : entry.Names;
            } else if (field.Type == FieldType::Fixed) {
                // A text box shows the value exactly, as many decimals as it has; a spin box would
                // round it to its decimals.
                entry.Control = ControlKind::Exact;
                entry.Exact = new QLineEdit(this);
                entry.Exact->setObjectName(ControlName(field, element));
                entry.Exact->setMinimumWidth(
                    entry.Exact->fontMetrics().horizontalAdvance("-524288.000244140625"));
                row->addWidget(entry.Exact);
                first = first != nullptr ? first : entry.Exact;
            } else {
                entry.Control = ControlKind::Spin;
                entry.Spin = new QSpinBox(this);
                entry.Spin->setObjectName(ControlName(field, element));
                // The limits are those of the stored number, so a spin box cannot hold a value
                // outside the field's range.
                entry.Spin->setRange(static_cast<int>(StoredMin(field)), static_cast<int>(StoredMax(field)));
                row->addWidget(entry.Spin);
                first = first != nullptr ? first : entry.Spin;
            }
            Entries.push_back(std::move(entry));
        }
        row->addStretch(1);
        auto* label = new QLabel(Text(field.Label) + ":", this);
        // The label belongs to the field's first control, even where several elements or check
        // boxes share the row.
        label->setBuddy(first);
        rows.emplace_back(label, row);
    }
    // Each label over its controls, the fields left to right in two columns for a long record (X
    // beside Y), so that the window stays within a screen at large fonts.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    constexpr std::size_t OneColumnFields = 6;
    // Six fields still fit one column; the seventh switches the form to two.
    const int columns = rows.size() > OneColumnFields ? 2 : 1;
    const auto addCell = [grid](QLabel* label, QLayout* controls, int row, int column, int span) {
        auto* cell = new QVBoxLayout;
        cell->setSpacing(2);
        cell->addWidget(label);
        cell->addLayout(controls);
        grid->addLayout(cell, row, column, 1, span, Qt::AlignTop);
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto at = static_cast<int>(i);
        // Fills row by row: in two columns, field 3 lands in row 1, column 1.
        addCell(rows[i].first, rows[i].second, at / columns, at % columns, 1);
    }
    if (other == OtherBytesBox::Shown && OtherByteCount(kind) > 0) {
        OtherText = new QLineEdit(this);
        OtherText->setObjectName("txtOther");
        OtherText->setMinimumWidth(OtherText->fontMetrics().horizontalAdvance(
            QString("FF ").repeated(static_cast<int>(OtherByteCount(kind)))));
        auto* label = new QLabel("Other bytes (hex):", this);
        label->setBuddy(OtherText);
        auto* controls = new QHBoxLayout;
        controls->addWidget(OtherText);
        controls->addStretch(1);
        // Rounds up to the first free row: 7 fields in two columns use rows 0 to 3, and (7 + 1) /
        // 2 = 4. The cell spans all columns.
        addCell(label, controls, (static_cast<int>(rows.size()) + columns - 1) / columns, 0, columns);
    }
}

// Puts a stored value into the entry's control and keeps it in Shown, the baseline against which
// IsTouched and ChangedValues look for the user's edits. Setting a control without updating Shown
// would make it count as edited.
void RecordFieldsForm::ShowEntry(Entry& entry, std::int64_t stored) {
    entry.Shown = stored;
    switch (entry.Control) {
        case ControlKind::Spin:
            entry.Spin->setValue(static_cast<int>(stored));
            break;
        case ControlKind::Exact:
            // The text is kept beside the number because IsTouched compares exact boxes by what is
            // written in them.
            entry.ShownText = QString::fromStdString(ShownValueText(*entry.Field, stored));
            entry.Exact->setText(entry.ShownText);
            break;
        case ControlKind::Names: {
            QComboBox* box = entry.Names;
            // A value without a name is shown as its number, as one more item, and kept.
            const int named = static_cast<int>(entry.Field->Names.size());
            while (box->count() > named) box->removeItem(box->count() - 1);
            // Any extra item from an earlier record is gone by now, so at most one unnamed value
            // is listed. With three names and an unnamed value 7, the item "7" is added at index
            // 3.
            int index = box->findData(QVariant::fromValue<qlonglong>(stored));
            if (index < 0) {
                box->addItem(QString::number(stored), QVariant::fromValue<qlonglong>(stored));
                index = box->count() - 1;
            }
            box->setCurrentIndex(index);
            break;
        }
        case ControlKind::Bits:
            for (std::size_t i = 0; i < entry.Bits.size(); ++i)
                entry.Bits[i]->setChecked((static_cast<std::uint64_t>(stored) & entry.Field->Bits[i].Mask) !=
                                          0);
            break;
    }
}

// Overwrites every control, edits included, and makes this record the new baseline. Follow is the
// variant that spares what the user has typed.
void RecordFieldsForm::Show(std::span<const std::uint8_t> record) {
    for (Entry& entry : Entries) ShowEntry(entry, ReadField(record, *entry.Field, entry.Element));
    if (OtherText != nullptr) {
        OtherShown = OtherBytes(record, RecordKindShown);
        OtherShownText = HexPairsText(OtherShown);
        OtherText->setText(OtherShownText);
    }
}

// Exact boxes are compared as text, so a half-typed or invalid number also counts as touched and
// Follow leaves it alone. The other controls are compared by value.
bool RecordFieldsForm::IsTouched(const Entry& entry) const {
    if (entry.Control == ControlKind::Exact) return entry.Exact->text() != entry.ShownText;
    return CurrentValue(entry) != entry.Shown;
}

// Takes over a record that changed elsewhere, field by field: untouched controls move to the new
// value and baseline, touched ones keep both their content and their old baseline. The other bytes
// are one box and so follow or stay as a whole.
void RecordFieldsForm::Follow(std::span<const std::uint8_t> record) {
    for (Entry& entry : Entries) {
        if (!IsTouched(entry)) ShowEntry(entry, ReadField(record, *entry.Field, entry.Element));
    }
    if (OtherText != nullptr && OtherText->text() == OtherShownText) {
        OtherShown = OtherBytes(record, RecordKindShown);
        OtherShownText = HexPairsText(OtherShown);
        OtherText->setText(OtherShownText);
    }
}

// Reads the control back as a stored number; nullopt means the field cannot hold what was typed.
// `typed` may be null and is set only for exact boxes, where it receives the number as entered.
std::optional<std::int64_t> RecordFieldsForm::CurrentValue(const Entry& entry, double* typed) const {
    switch (entry.Control) {
        case ControlKind::Spin:
            return entry.Spin->value();
        case ControlKind::Exact: {
            // Strictly a decimal number: text that is none goes to the core as not a number.
            bool isNumber = false;
            // The C locale keeps the decimal point a dot whatever the user's language settings
            // are.
            double value = QLocale::c().toDouble(entry.Exact->text().trimmed(), &isNumber);
            if (!isNumber) value = std::nan("");
            if (typed != nullptr) *typed = value;
            return StoredValue(*entry.Field, value);
        }
        case ControlKind::Names:
            // The item data holds the stored number, for the extra item of an unnamed value as
            // well, so an unchanged choice reads back exactly.
            return entry.Names->currentData().toLongLong();
        case ControlKind::Bits: {
            // The bits no check box names keep what was shown.
            auto value = static_cast<std::uint64_t>(entry.Shown) &
                         ~static_cast<std::uint64_t>(NamedMask(*entry.Field));
            // With masks 0x01 and 0x02, a shown 0x13 and only the first box ticked, 0x10 is kept
            // and 0x01 added, giving 0x11.
            for (std::size_t i = 0; i < entry.Bits.size(); ++i)
                if (entry.Bits[i]->isChecked()) value |= entry.Field->Bits[i].Mask;
            return static_cast<std::int64_t>(value);
        }
    }
    return std::nullopt;
}

// True as well when the form has no such box. ChangedValues leaves out text that does not parse
// without reporting it, so a caller that wants to warn the user has to ask here.
bool RecordFieldsForm::IsOtherTextValid() const {
    return OtherText == nullptr ||
           ParseHexPairs(OtherText->text(), OtherByteCount(RecordKindShown)).has_value();
}

// Collects only what differs from the baseline, so fields left alone are not written back. Numbers
// go out in shown form, converted from the stored value, not as stored.
RecordValues RecordFieldsForm::ChangedValues() const {
    RecordValues values;
    for (const Entry& entry : Entries) {
        double typed = 0;
        const std::optional<std::int64_t> value = CurrentValue(entry, &typed);
        // An empty value never equals Shown, so input the field cannot hold is passed on and not
        // skipped. Text that is written differently but stores the same number is skipped here,
        // though IsTouched counts it as touched.
        if (value == entry.Shown) continue;
        // A value its field cannot hold goes to the core as typed, which refuses it with its message.
        const double shown = value ? ShownValue(*entry.Field, *value) : typed;
        values.Fields.push_back({std::string(entry.Field->Key), entry.Element, shown});
    }
    if (OtherText != nullptr) {
        const std::optional<std::vector<std::uint8_t>> other =
            ParseHexPairs(OtherText->text(), OtherByteCount(RecordKindShown));
        // One changed byte sends the whole list, since `Other` replaces all of them together.
        if (other && *other != OtherShown) values.Other = *other;
    }
    return values;
}

// Finds the control for one element of a field, null if the form does not show it, for instance
// because `keys` left it out. For a field of named bits the first check box stands for the whole
// group.
QWidget* RecordFieldsForm::FieldControl(std::string_view key, std::size_t element) const {
    for (const Entry& entry : Entries) {
        if (entry.Field->Key != key || entry.Element != element) continue;
        switch (entry.Control) {
            case ControlKind::Spin:
                return entry.Spin;
            case ControlKind::Exact:
                return entry.Exact;
            case ControlKind::Names:
                return entry.Names;
            case ControlKind::Bits:
                return entry.Bits.empty() ? nullptr : entry.Bits.front();
        }
    }
    return nullptr;
}

}  // namespace tessary::dialogs
