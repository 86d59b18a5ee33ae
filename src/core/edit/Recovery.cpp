// The recovery file: its binary form, the hash of an area's files, and the record of a document's
// unsaved changes and their recovery.
//
// The form, little-endian throughout: the magic "TSRECOV1"; the process id (8 bytes); the ROM's
// path, the object file's index (4 bytes), its name, the area's name and the hash (each text as a
// 4-byte length and its bytes); where the saved state stands (1 byte); the steps (a 4-byte count,
// then each step's every member); whether the files-now form follows (1 byte) and then the two
// files (each a 4-byte length and its bytes); and last an FNV-1a 64 checksum of every byte before
// it, so that a file cut short or damaged is refused.
#include "core/edit/Recovery.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <utility>

#include "core/level/AreaRecords.h"
#include "core/rom/Codecs.h"

namespace tessary {

namespace {

// DecodeRecovery compares these bytes before anything else. If the layout changes, the magic must
// change too, or an older file with a valid checksum would be read field by field in the wrong
// places.
constexpr std::array<std::uint8_t, 8> Magic = {'T', 'S', 'R', 'E', 'C', 'O', 'V', '1'};
// The size of the U64 that EncodeRecovery appends last; DecodeRecovery cuts this many bytes off
// the end before it sums the rest.
constexpr std::size_t ChecksumSize = 8;
// Item numbers are 16-bit, so no table holds more records than this.
constexpr std::uint64_t MaxRecordCount = 32767;

// The standard 64-bit FNV offset basis and prime. With other values, neither the checksums nor the
// area hashes in existing recovery files would match.
constexpr std::uint64_t FnvOffset = 0xcbf29ce484222325ULL;
constexpr std::uint64_t FnvPrime = 0x100000001b3ULL;

// Passing an earlier result as `hash` continues it, so hashing A and then B gives the hash of A
// followed by B. The product wraps at 64 bits, as FNV means it to.
std::uint64_t Fnv1a(std::span<const std::uint8_t> bytes, std::uint64_t hash = FnvOffset) {
    for (const std::uint8_t byte : bytes) {
        hash ^= byte;
        hash *= FnvPrime;
    }
    return hash;
}

// Hashes the size as eight bytes, low byte first, so the result depends neither on the width of
// size_t nor on the machine's byte order.
std::uint64_t Fnv1aSize(std::uint64_t size, std::uint64_t hash) {
    std::array<std::uint8_t, 8> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(size >> (8 * i));
    return Fnv1a(bytes, hash);
}

// Fills from the right, the lowest four bits going to the last place. The width is fixed at 16
// digits: 0x1F becomes fourteen zeros and "1f".
std::string HexText(std::uint64_t value) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (std::size_t i = 0; i < 16; ++i) text[15 - i] = Digits[(value >> (4 * i)) & 0xF];
    return text;
}

// --- Writing ---

class Writer {
public:
    void U8(std::uint8_t value) { bytes_.push_back(value); }
    // Writes the low byte first: 0x1234 with size 2 becomes 34 12. Bits above `size` bytes are
    // dropped without a check, so the caller picks a size that holds the value.
    void Unsigned(std::uint64_t value, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    void U16(std::uint16_t value) { Unsigned(value, 2); }
    void U32(std::uint32_t value) { Unsigned(value, 4); }
    void U64(std::uint64_t value) { Unsigned(value, 8); }
    // Keeps the two's complement pattern: -2 is written as FE FF, which Reader::I16 turns back
    // into -2.
    void I16(std::int16_t value) { U16(static_cast<std::uint16_t>(value)); }
    // A plain cast would cut a larger count to its low 32 bits, and the reader would then lose its
    // place in everything that follows.
    void Count(std::size_t count) {
        if (count > std::numeric_limits<std::uint32_t>::max()) {
            throw RecoveryError("The unsaved changes are too large for a recovery file.");
        }
        U32(static_cast<std::uint32_t>(count));
    }
    void Bytes(std::span<const std::uint8_t> bytes) {
        Count(bytes.size());
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    }
    void Text(const std::string& text) {
        Bytes({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    }
    // Gives direct access to the buffer, because the magic is put in without a length, the
    // checksum runs over the bytes so far, and the finished buffer is moved out.
    std::vector<std::uint8_t>& Out() { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// ReadObject must read the same order and widths, and ObjectSize must equal the 14 bytes written
// here. The order is this format's own and differs from that of ObjectTableBytes.
void WriteObject(Writer& out, const LevelObject& object) {
    for (const std::int16_t field : {object.X, object.Y, object.Width, object.Height}) out.I16(field);
    out.U8(object.Tile1);
    out.U8(object.Tile2);
    out.U32(object.Colour);
}

// ReadSprite mirrors this order, and SpriteSize counts these bytes.
void WriteSprite(Writer& out, const LevelSprite& sprite) {
    for (const std::int16_t field : {sprite.ObjType, sprite.X, sprite.Y}) out.I16(field);
    for (const std::uint8_t byte : sprite.OtherBytes) out.U8(byte);
    out.U32(sprite.Colour);
}

template <typename Change, typename WriteItem>
void WriteChanges(Writer& out, const std::vector<Change>& changes, WriteItem writeItem) {
    // Both sides of each change are stored, because a recovered step may have to be applied or
    // reverted, and each direction checks the level against the opposite side.
    out.Count(changes.size());
    for (const Change& change : changes) {
        out.I16(change.Number);
        writeItem(out, change.Before);
        writeItem(out, change.After);
    }
}

template <typename Slot, typename WriteItem>
void WriteSlots(Writer& out, const std::vector<Slot>& slots, WriteItem writeItem) {
    out.Count(slots.size());
    for (const Slot& slot : slots) {
        out.I16(slot.Number);
        writeItem(out, slot.Item);
    }
}

// ReadStep reads the members back in exactly this order with no tags between them, so a member
// added to one function must be added to the other at the same place.
void WriteStep(Writer& out, const LevelEdit& edit) {
    out.U8(static_cast<std::uint8_t>(edit.Kind));
    out.U8(static_cast<std::uint8_t>(edit.Items));
    WriteChanges(out, edit.Objects, WriteObject);
    WriteChanges(out, edit.Sprites, WriteSprite);
    out.Count(edit.Header.size());
    for (const HeaderBytesChange& change : edit.Header) {
        out.U32(change.Offset);
        // Before and After each carry their own length, so a change may make the header longer or
        // shorter.
        out.Bytes(change.Before);
        out.Bytes(change.After);
    }
    WriteSlots(out, edit.RemovedObjects, WriteObject);
    WriteSlots(out, edit.InsertedObjects, WriteObject);
    WriteSlots(out, edit.RemovedSprites, WriteSprite);
    WriteSlots(out, edit.InsertedSprites, WriteSprite);
    out.Count(edit.Renumbered.size());
    for (const std::int16_t number : edit.Renumbered) out.I16(number);
    out.U64(edit.RecordCountAfter);
    // Both bytes are written even when the step has no record kind, the second then as 0; ReadStep
    // relies on this and refuses any other value there.
    out.U8(edit.Records ? 1 : 0);
    out.U8(edit.Records ? static_cast<std::uint8_t>(*edit.Records) : 0);
    out.U64(edit.AddedOrRemoved);
    out.U64(edit.MergeKey);
}

// --- Reading ---

constexpr std::size_t ObjectSize = 4 * 2 + 2 + 4;
// 16 bytes: three 16-bit fields, six other bytes and the 32-bit colour.
constexpr std::size_t SpriteSize = 3 * 2 + 6 + 4;

// A cursor over the bytes. Reads go through Take, which holds the bounds check. The bytes and the
// path are borrowed, not copied, so both must outlive the Reader.
class Reader {
public:
    Reader(std::span<const std::uint8_t> bytes, const std::filesystem::path& file)
        : bytes_(bytes), file_(file) {}

    [[noreturn]] void Fail(const std::string& fault) const {
        throw RecoveryError("The recovery file " + file_.string() + " cannot be read: " + fault + ".");
    }
    std::size_t Left() const { return bytes_.size() - at_; }
    std::span<const std::uint8_t> Take(std::size_t size) {
        // Comparing with what is left, and not adding to the position first, means a huge size
        // cannot wrap around and pass.
        if (size > Left()) Fail("it ends early (cut short?)");
        const std::span<const std::uint8_t> taken = bytes_.subspan(at_, size);
        at_ += size;
        return taken;
    }
    std::uint64_t Unsigned(std::size_t size) {
        const std::span<const std::uint8_t> taken = Take(size);
        std::uint64_t value = 0;
        // The cast to 64 bits must come before the shift: a byte promoted to int could not be
        // shifted by 32 or more.
        for (std::size_t i = 0; i < size; ++i) value |= static_cast<std::uint64_t>(taken[i]) << (8 * i);
        return value;
    }
    std::uint8_t U8() { return static_cast<std::uint8_t>(Unsigned(1)); }
    std::uint32_t U32() { return static_cast<std::uint32_t>(Unsigned(4)); }
    std::uint64_t U64() { return Unsigned(8); }
    std::int16_t I16() { return static_cast<std::int16_t>(static_cast<std::uint16_t>(Unsigned(2))); }
    bool Flag(const char* what) {
        const std::uint8_t value = U8();
        // Only 0 and 1 are accepted, so a misplaced read is more likely to show up here than to
        // pass as true.
        if (value > 1) Fail(std::string("the ") + what + " flag holds " + std::to_string(value));
        return value == 1;
    }
    // A count of elements of at least `elementSize` bytes each, checked against the bytes left.
    std::size_t Count(std::size_t elementSize, const char* what) {
        const std::uint32_t count = U32();
        // Dividing avoids an overflow in count times size. With 100 bytes left and elements of at
        // least 30, a count of 3 passes and 4 fails. The test comes before callers size their
        // vectors, so a wrong count cannot ask for a huge allocation.
        if (count > Left() / elementSize) {
            Fail(std::string("it counts more ") + what + " than it holds (" + std::to_string(count) + ")");
        }
        return count;
    }
    std::vector<std::uint8_t> Bytes(const char* what) {
        const std::span<const std::uint8_t> taken = Take(Count(1, what));
        // Copies the bytes, so the result does not depend on the input buffer staying alive.
        return {taken.begin(), taken.end()};
    }
    std::string Text(const char* what) {
        const std::span<const std::uint8_t> taken = Take(Count(1, what));
        return {reinterpret_cast<const char*>(taken.data()), taken.size()};
    }

private:
    std::span<const std::uint8_t> bytes_;
    const std::filesystem::path& file_;
    std::size_t at_ = 0;
};

// One statement per field fixes the order of the reads, which must be that of WriteObject.
LevelObject ReadObject(Reader& in) {
    LevelObject object;
    object.X = in.I16();
    object.Y = in.I16();
    object.Width = in.I16();
    object.Height = in.I16();
    object.Tile1 = in.U8();
    object.Tile2 = in.U8();
    object.Colour = in.U32();
    return object;
}

LevelSprite ReadSprite(Reader& in) {
    LevelSprite sprite;
    sprite.ObjType = in.I16();
    sprite.X = in.I16();
    sprite.Y = in.I16();
    for (std::uint8_t& byte : sprite.OtherBytes) byte = in.U8();
    sprite.Colour = in.U32();
    return sprite;
}

template <typename Change, typename ReadItem>
std::vector<Change> ReadChanges(Reader& in, std::size_t itemSize, ReadItem readItem, const char* what) {
    // A change takes the 2-byte number and the item twice, so an object change is 2 + 2 * 14 = 30
    // bytes.
    std::vector<Change> changes(in.Count(2 + 2 * itemSize, what));
    for (Change& change : changes) {
        change.Number = in.I16();
        change.Before = readItem(in);
        change.After = readItem(in);
    }
    return changes;
}

template <typename Slot, typename ReadItem>
std::vector<Slot> ReadSlots(Reader& in, std::size_t itemSize, ReadItem readItem, const char* what) {
    // A slot holds its item once: 2 + 14 = 16 bytes for an object.
    std::vector<Slot> slots(in.Count(2 + itemSize, what));
    for (Slot& slot : slots) {
        slot.Number = in.I16();
        slot.Item = readItem(in);
    }
    return slots;
}

// The smallest step: two kind bytes, nine counts, the record count, the records' two bytes, the
// added-or-removed count and the merge key.
constexpr std::size_t MinStepSize = 2 + 9 * 4 + 8 + 2 + 8 + 8;

LevelEdit ReadStep(Reader& in) {
    LevelEdit edit;
    const std::uint8_t kind = in.U8();
    // The bound is the Replace enumerator, so a kind numbered above it is refused until this test
    // is moved along. The check must precede the cast to the enum.
    if (kind > static_cast<std::uint8_t>(EditKind::Replace))
        in.Fail("a step has the unknown kind " + std::to_string(kind));
    edit.Kind = static_cast<EditKind>(kind);
    const std::uint8_t items = in.U8();
    if (items >= ItemKindCount) in.Fail("a step names the unknown item kind " + std::to_string(items));
    edit.Items = static_cast<ItemKind>(items);
    edit.Objects = ReadChanges<ObjectChange>(in, ObjectSize, ReadObject, "object changes");
    edit.Sprites = ReadChanges<SpriteChange>(in, SpriteSize, ReadSprite, "sprite changes");
    // The least a header change can take: its offset and the lengths of two empty byte runs. The
    // bytes themselves are checked as they are read.
    edit.Header.resize(in.Count(4 + 4 + 4, "header changes"));
    for (HeaderBytesChange& change : edit.Header) {
        change.Offset = in.U32();
        change.Before = in.Bytes("header bytes");
        change.After = in.Bytes("header bytes");
    }
    edit.RemovedObjects = ReadSlots<ObjectSlot>(in, ObjectSize, ReadObject, "removed objects");
    edit.InsertedObjects = ReadSlots<ObjectSlot>(in, ObjectSize, ReadObject, "inserted objects");
    edit.RemovedSprites = ReadSlots<SpriteSlot>(in, SpriteSize, ReadSprite, "removed sprites");
    edit.InsertedSprites = ReadSlots<SpriteSlot>(in, SpriteSize, ReadSprite, "inserted sprites");
    edit.Renumbered.resize(in.Count(2, "renumbered records"));
    for (std::int16_t& number : edit.Renumbered) number = in.I16();
    const std::uint64_t countAfter = in.U64();
    // Tested while still 64 bits wide, since the cast to size_t could cut the value where size_t
    // is smaller.
    if (countAfter > MaxRecordCount) in.Fail("a step leaves " + std::to_string(countAfter) + " records");
    edit.RecordCountAfter = static_cast<std::size_t>(countAfter);
    const bool hasRecords = in.Flag("records");
    // Read whether or not the flag is set, because WriteStep writes this byte in both cases.
    const std::uint8_t records = in.U8();
    if (hasRecords) {
        if (records >= RecordKindCount)
            in.Fail("a step names the unknown record kind " + std::to_string(records));
        edit.Records = static_cast<RecordKind>(records);
    } else if (records != 0) {
        in.Fail("a step without records names a record kind");
    }
    const std::uint64_t addedOrRemoved = in.U64();
    if (addedOrRemoved > MaxRecordCount) {
        in.Fail("a step adds or removes " + std::to_string(addedOrRemoved) + " records");
    }
    edit.AddedOrRemoved = static_cast<std::size_t>(addedOrRemoved);
    edit.MergeKey = in.U64();
    return edit;
}

// --- Recovery ---

bool SameObject(const LevelObject& a, LevelObject b) {
    b.Colour = a.Colour;  // colours come from the definitions file, which may have changed
    return a == b;
}

// `b` is taken by value so that its colour can be overwritten in the copy; all other members still
// count in the comparison.
bool SameSprite(const LevelSprite& a, LevelSprite b) {
    b.Colour = a.Colour;
    return a == b;
}

// The object file's table as saving writes it: the records, then FF FF.
std::vector<std::uint8_t> ObjectTableBytes(const std::vector<LevelObject>& objects) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(objects.size() * ObjectRecordSize + 2);
    for (const LevelObject& object : objects) {
        // The file's record has the two tiles in front of the four 16-bit fields, unlike the
        // recovery file's own form in WriteObject, so the two functions cannot share code.
        bytes.push_back(object.Tile1);
        bytes.push_back(object.Tile2);
        for (const std::int16_t field : {object.X, object.Y, object.Width, object.Height}) {
            const std::array<std::uint8_t, 2> pair = IntToBytes(Int16Pattern(field));
            bytes.insert(bytes.end(), pair.begin(), pair.end());
        }
    }
    bytes.push_back(0xFF);
    bytes.push_back(0xFF);
    return bytes;
}

// Every sprite of the step coloured as every sprite is (the objects take theirs from the
// definitions file when the history is restored).
void ColourSprites(LevelEdit& edit) {
    // Both sides are set, since either can end up in the level depending on whether the step is
    // applied or reverted.
    for (SpriteChange& change : edit.Sprites) change.Before.Colour = change.After.Colour = SpriteColour;
    for (std::vector<SpriteSlot>* slots : {&edit.RemovedSprites, &edit.InsertedSprites}) {
        for (SpriteSlot& slot : *slots) slot.Item.Colour = SpriteColour;
    }
}

// Why a step does not fit.
struct Misfit {
    // A clause without a full stop: RecoverUnsavedChanges may put the step's number in front, and
    // its refusal adds the ending.
    std::string Fault;
};

std::string Numbered(const char* what, std::int16_t number) {
    return std::string(what) + " " + std::to_string(number);
}

// `table`'s item `number` must be `item`, which the step takes out (or changes from).
template <typename Table, typename Same>
void CheckItem(const Table& table, std::int16_t number, const typename Table::value_type& item, Same same,
               const char* what) {
    // Numbers are 1-based. Zero and negative ones are ruled out first, as the cast would turn a
    // negative number into a huge index.
    if (number < 1 || static_cast<std::size_t>(number) > table.size()) {
        throw Misfit{Numbered(what, number) + " is not in the level"};
    }
    if (!same(table[static_cast<std::size_t>(number - 1)], item)) {
        throw Misfit{Numbered(what, number) + " is not what the step changes"};
    }
}

template <typename Table>
void CheckRoom(const Table& table, std::int16_t number, const char* what) {
    // One place past the end is allowed, which appends: a table of 10 items takes numbers 1 to 11.
    if (number < 1 || static_cast<std::size_t>(number) > table.size() + 1) {
        throw Misfit{Numbered(what, number) + " cannot be put into the level"};
    }
}

void CheckBytes(const AreaHeader& header, const HeaderBytesChange& change,
                const std::vector<std::uint8_t>& from) {
    const std::vector<std::uint8_t>& bytes = header.Bytes();
    // The order of the tests matters: the offset is checked first so that the subtraction cannot
    // wrap, then the length, and only then are the bytes compared. An empty `from` fits at any
    // offset up to the header's end.
    if (change.Offset > bytes.size() || bytes.size() - change.Offset < from.size() ||
        !std::equal(from.begin(), from.end(), bytes.begin() + change.Offset)) {
        throw Misfit{"the header file's bytes at " + std::to_string(change.Offset) +
                     " are not what the step changes"};
    }
}

// Applies (or reverts) `edit` to `level` as ApplyEdit (RevertEdit) does, after checking each part
// against what the level holds at that moment. Throws Misfit.
void ApplyChecked(Level& level, const LevelEdit& edit, bool isReverted) {
    // Applying goes through changes, removals, insertions and header bytes; reverting takes the
    // same parts in the opposite order. A Misfit can leave the level half changed, so the caller
    // works on a copy.
    auto& objects = level.LevelObjects;
    auto& sprites = level.LevelSprites;
    if (!isReverted) {
        // These numbers count in the table as it stands before the step removes or inserts
        // anything, so changes must come first.
        for (const ObjectChange& change : edit.Objects) {
            CheckItem(objects, change.Number, change.Before, SameObject, "Object");
            objects[static_cast<std::size_t>(change.Number - 1)] = change.After;
        }
        for (const SpriteChange& change : edit.Sprites) {
            CheckItem(sprites, change.Number, change.Before, SameSprite, "Sprite");
            sprites[static_cast<std::size_t>(change.Number - 1)] = change.After;
        }
        // Goes from the last slot to the first so that, with ascending numbers, an erase does not
        // shift the items still to go: for 3 and 5, taking out 5 first leaves 3 in its place.
        for (auto slot = edit.RemovedObjects.rbegin(); slot != edit.RemovedObjects.rend(); ++slot) {
            CheckItem(objects, slot->Number, slot->Item, SameObject, "Object");
            objects.erase(objects.begin() + (slot->Number - 1));
        }
        for (auto slot = edit.RemovedSprites.rbegin(); slot != edit.RemovedSprites.rend(); ++slot) {
            CheckItem(sprites, slot->Number, slot->Item, SameSprite, "Sprite");
            sprites.erase(sprites.begin() + (slot->Number - 1));
        }
        // Goes forward, because each number is the item's place once the slots before it are in:
        // with 3 and 5, the item put in at 3 has already moved the later ones up.
        for (const ObjectSlot& slot : edit.InsertedObjects) {
            CheckRoom(objects, slot.Number, "Object");
            objects.insert(objects.begin() + (slot.Number - 1), slot.Item);
        }
        for (const SpriteSlot& slot : edit.InsertedSprites) {
            CheckRoom(sprites, slot.Number, "Sprite");
            sprites.insert(sprites.begin() + (slot.Number - 1), slot.Item);
        }
        for (const HeaderBytesChange& change : edit.Header) {
            // Checked right before each change and not all at once, since an earlier change of the
            // same step may have altered or moved these bytes.
            CheckBytes(level.HeaderBytes, change, change.Before);
            level.HeaderBytes.Apply(change);
        }
        return;
    }
    // Undone last to first, so each change meets the bytes it left behind; hence the check against
    // After.
    for (auto change = edit.Header.rbegin(); change != edit.Header.rend(); ++change) {
        CheckBytes(level.HeaderBytes, *change, change->After);
        level.HeaderBytes.Revert(*change);
    }
    // The exact reverse of the insertion above: from the last slot to the first, so the remaining
    // numbers still hold.
    for (auto slot = edit.InsertedSprites.rbegin(); slot != edit.InsertedSprites.rend(); ++slot) {
        CheckItem(sprites, slot->Number, slot->Item, SameSprite, "Sprite");
        sprites.erase(sprites.begin() + (slot->Number - 1));
    }
    for (auto slot = edit.InsertedObjects.rbegin(); slot != edit.InsertedObjects.rend(); ++slot) {
        CheckItem(objects, slot->Number, slot->Item, SameObject, "Object");
        objects.erase(objects.begin() + (slot->Number - 1));
    }
    // Put back in ascending order: with 3 and 5 removed, 3 returns first and 5 then falls into its
    // old place.
    for (const SpriteSlot& slot : edit.RemovedSprites) {
        CheckRoom(sprites, slot.Number, "Sprite");
        sprites.insert(sprites.begin() + (slot.Number - 1), slot.Item);
    }
    for (const ObjectSlot& slot : edit.RemovedObjects) {
        CheckRoom(objects, slot.Number, "Object");
        objects.insert(objects.begin() + (slot.Number - 1), slot.Item);
    }
    // Backwards as well, so that if a step changes one sprite twice, the Before of its first
    // change is what remains.
    for (auto change = edit.Sprites.rbegin(); change != edit.Sprites.rend(); ++change) {
        CheckItem(sprites, change->Number, change->After, SameSprite, "Sprite");
        sprites[static_cast<std::size_t>(change->Number - 1)] = change->Before;
    }
    for (auto change = edit.Objects.rbegin(); change != edit.Objects.rend(); ++change) {
        CheckItem(objects, change->Number, change->After, SameObject, "Object");
        objects[static_cast<std::size_t>(change->Number - 1)] = change->Before;
    }
}

// The level's tables must be what its files read as: the sprites those of the header's sprite
// block, so that the recovered level saves as it shows. Throws Misfit.
void CheckReadsBack(const Level& level) {
    Level read;
    try {
        // The object table is encoded from the level's objects, while the sprites can come only
        // from the header bytes. A step whose sprite changes disagree with its header changes is
        // thus caught.
        read = ParseLevel(ObjectTableBytes(level.LevelObjects), "the object file", level.HeaderBytes.Bytes(),
                          "the header file");
    } catch (const LevelLoadError& error) {
        throw Misfit{std::string("the level they make cannot be read: ") + error.what()};
    }
    // The form with four iterators also compares the lengths, so a missing or extra sprite counts
    // as a difference.
    const bool sameSprites = std::equal(read.LevelSprites.begin(), read.LevelSprites.end(),
                                        level.LevelSprites.begin(), level.LevelSprites.end(), SameSprite);
    // The objects are compared by number only, because the bytes just parsed were made from this
    // same table.
    if (read.LevelObjects.size() != level.LevelObjects.size() || !sameSprites) {
        throw Misfit{"the level they make does not read back as it shows"};
    }
}

// The one step that turns `level` into `now` (whose colours are not set): the changed objects and
// sprites, the tables' ends added or removed, the header's bytes between their common start and end.
LevelEdit FilesNowStep(const Level& level, const Level& now) {
    LevelEdit edit;
    edit.Kind = EditKind::Import;
    const auto& objects = level.LevelObjects;
    const auto& sprites = level.LevelSprites;
    // Items are matched by position, not by content: going from A, B, C to A, C gives a change of
    // number 2 from B to C and the removal of number 3.
    for (std::size_t i = 0; i < std::min(objects.size(), now.LevelObjects.size()); ++i) {
        if (!SameObject(objects[i], now.LevelObjects[i])) {
            edit.Objects.push_back({static_cast<std::int16_t>(i + 1), objects[i], now.LevelObjects[i]});
        }
    }
    // At most one of this loop and the next one runs, depending on which table is longer. Both
    // produce ascending numbers, as ApplyChecked needs.
    for (std::size_t i = now.LevelObjects.size(); i < objects.size(); ++i) {
        edit.RemovedObjects.push_back({static_cast<std::int16_t>(i + 1), objects[i]});
    }
    for (std::size_t i = objects.size(); i < now.LevelObjects.size(); ++i) {
        edit.InsertedObjects.push_back({static_cast<std::int16_t>(i + 1), now.LevelObjects[i]});
    }
    for (std::size_t i = 0; i < std::min(sprites.size(), now.LevelSprites.size()); ++i) {
        if (!SameSprite(sprites[i], now.LevelSprites[i])) {
            edit.Sprites.push_back({static_cast<std::int16_t>(i + 1), sprites[i], now.LevelSprites[i]});
        }
    }
    for (std::size_t i = now.LevelSprites.size(); i < sprites.size(); ++i) {
        edit.RemovedSprites.push_back({static_cast<std::int16_t>(i + 1), sprites[i]});
    }
    for (std::size_t i = sprites.size(); i < now.LevelSprites.size(); ++i) {
        edit.InsertedSprites.push_back({static_cast<std::int16_t>(i + 1), now.LevelSprites[i]});
    }
    const std::vector<std::uint8_t>& before = level.HeaderBytes.Bytes();
    const std::vector<std::uint8_t>& after = now.HeaderBytes.Bytes();
    std::size_t start = 0;
    while (start < before.size() && start < after.size() && before[start] == after[start]) ++start;
    std::size_t end = 0;
    // Bounded by what the common start leaves over, so the two runs cannot overlap. From 1 2 2 3
    // to 1 2 3, start is 2 and end stops at 1: the change is at offset 2, from the single byte 2
    // to nothing.
    while (end < before.size() - start && end < after.size() - start &&
           before[before.size() - 1 - end] == after[after.size() - 1 - end]) {
        ++end;
    }
    // The common start covers both headers whole only when they are identical, and then the step
    // has no header change.
    if (start != before.size() || start != after.size()) {
        edit.Header.push_back({static_cast<std::uint32_t>(start),
                               {before.begin() + static_cast<std::ptrdiff_t>(start),
                                before.end() - static_cast<std::ptrdiff_t>(end)},
                               {after.begin() + static_cast<std::ptrdiff_t>(start),
                                after.end() - static_cast<std::ptrdiff_t>(end)}});
    }
    return edit;
}

}  // namespace

// DecodeRecovery reads the fields back in this order. Each field must be added to both functions
// at the same place.
std::vector<std::uint8_t> EncodeRecovery(const RecoveryRecord& record) {
    Writer out;
    // Put in raw, without the length that Bytes would write, so that the file starts with the
    // magic itself.
    out.Out().insert(out.Out().end(), Magic.begin(), Magic.end());
    out.U64(static_cast<std::uint64_t>(record.ProcessId));
    out.Text(record.RomPath);
    out.U32(static_cast<std::uint32_t>(record.ObjectFileIndex));
    out.Text(record.ObjectFileName);
    out.Text(record.AreaName);
    out.Text(record.AreaHash);
    out.U8(static_cast<std::uint8_t>(record.Saved));
    out.Count(record.Steps.size());
    for (const LevelEdit& step : record.Steps) WriteStep(out, step);
    // One flag covers both files. If just one is set, the other is written as empty and comes back
    // from DecodeRecovery as present but empty.
    const bool hasFilesNow = record.ObjectFileNow.has_value() || record.HeaderFileNow.has_value();
    out.U8(hasFilesNow ? 1 : 0);
    if (hasFilesNow) {
        static const std::vector<std::uint8_t> none;
        out.Bytes(record.ObjectFileNow ? *record.ObjectFileNow : none);
        out.Bytes(record.HeaderFileNow ? *record.HeaderFileNow : none);
    }
    // The sum is computed before U64 appends it, so it covers the magic and everything after it
    // but not itself.
    out.U64(Fnv1a(out.Out()));
    // Out returns a reference, so without the move the whole buffer would be copied.
    return std::move(out.Out());
}

RecoveryRecord DecodeRecovery(std::span<const std::uint8_t> bytes, const std::filesystem::path& file) {
    Reader whole(bytes, file);
    // Tested before the checksum, so a foreign file is reported as such and not as a damaged
    // recovery file.
    if (bytes.size() < Magic.size() || !std::equal(Magic.begin(), Magic.end(), bytes.begin())) {
        whole.Fail("it is not a recovery file of this version");
    }
    // Needed before the cut below: with fewer than 16 bytes, the checksum would overlap the magic.
    if (bytes.size() < Magic.size() + ChecksumSize) whole.Fail("it ends early (cut short?)");
    const std::span<const std::uint8_t> body = bytes.first(bytes.size() - ChecksumSize);
    Reader sum(bytes.last(ChecksumSize), file);
    // Nothing of the record is decoded until the sum matches. The body still includes the magic,
    // as it did when EncodeRecovery summed it.
    if (sum.U64() != Fnv1a(body)) whole.Fail("its checksum does not match (damaged or cut short)");

    // A third reader starts past the magic and ends before the checksum, so no field can run into
    // the sum.
    Reader in(body.subspan(Magic.size()), file);
    RecoveryRecord record;
    record.ProcessId = static_cast<std::int64_t>(in.U64());
    record.RomPath = in.Text("bytes of the ROM's path");
    record.ObjectFileIndex = static_cast<std::int32_t>(in.U32());
    record.ObjectFileName = in.Text("bytes of the file name");
    record.AreaName = in.Text("bytes of the area name");
    record.AreaHash = in.Text("bytes of the hash");
    const std::uint8_t saved = in.U8();
    if (saved > static_cast<std::uint8_t>(SavedAt::End)) {
        in.Fail("the saved state's place is the unknown " + std::to_string(saved));
    }
    record.Saved = static_cast<SavedAt>(saved);
    record.Steps.resize(in.Count(MinStepSize, "steps"));
    for (LevelEdit& step : record.Steps) step = ReadStep(in);
    if (in.Flag("files-now")) {
        record.ObjectFileNow = in.Bytes("bytes of the object file");
        record.HeaderFileNow = in.Bytes("bytes of the header file");
    }
    // Leftover bytes under a matching checksum mean the file was written in a different layout, so
    // the values read so far are not to be used.
    if (in.Left() != 0) in.Fail(std::to_string(in.Left()) + " bytes follow the record");
    return record;
}

std::string AreaFilesHash(std::span<const std::uint8_t> objectFile,
                          std::span<const std::uint8_t> headerFile) {
    // Hashing each size ahead of its bytes fixes the border between the files: 1 2 and 3 give
    // other input than 1 and 2 3, though the joined bytes are the same.
    std::uint64_t hash = Fnv1aSize(objectFile.size(), FnvOffset);
    hash = Fnv1a(objectFile, hash);
    hash = Fnv1aSize(headerFile.size(), hash);
    return HexText(Fnv1a(headerFile, hash));
}

std::string SavedAreaHash(const LevelDocument& document) {
    const Level& level = document.TheLevel();
    // Hashes the files taken from the ROM and not the tables of the Level, which already hold the
    // unsaved changes.
    return AreaFilesHash(RomFileBytes(document.TheRom(), level.ObjectFileIndex),
                         RomFileBytes(document.TheRom(), level.HeaderFileIndex));
}

// Fills in all but ProcessId and RomPath, which are not set here. Gives nothing when no level is
// open or nothing has changed.
std::optional<RecoveryRecord> RecordUnsavedChanges(const LevelDocument& document) {
    if (!document.IsOpen() || !document.IsModified()) return std::nullopt;
    const Level& level = document.TheLevel();
    const Rom& rom = document.TheRom();
    RecoveryRecord record;
    record.ObjectFileIndex = level.ObjectFileIndex;
    // An index outside the ROM's file list leaves the name empty; the record is still made.
    if (level.ObjectFileIndex >= 0 && static_cast<std::size_t>(level.ObjectFileIndex) < rom.RomFiles.size()) {
        record.ObjectFileName = rom.RomFiles[static_cast<std::size_t>(level.ObjectFileIndex)].Name;
    }
    record.AreaName = level.LevelName;
    record.AreaHash = SavedAreaHash(document);
    const std::vector<LevelEdit>& steps = document.Steps();
    const std::size_t position = document.Position();
    const std::size_t clean = document.CleanPosition();
    // No run of steps joins the saved state to the present one here, so the two files are kept
    // whole as they would be saved now.
    if (!document.IsCleanReachable()) {
        record.ObjectFileNow = ObjectTableBytes(level.LevelObjects);
        record.HeaderFileNow = level.HeaderBytes.Bytes();
    } else if (clean <= position) {
        // The saved state lies before the steps. With clean at 2 and position at 5, the steps at
        // indexes 2, 3 and 4 are kept, to be applied in order.
        record.Saved = SavedAt::Start;
        record.Steps.assign(steps.begin() + static_cast<std::ptrdiff_t>(clean),
                            steps.begin() + static_cast<std::ptrdiff_t>(position));
    } else {
        // The user has undone past the saved state, so it lies after the steps. With position at 2
        // and clean at 5, the same three steps are kept, but recovery must revert them.
        record.Saved = SavedAt::End;
        record.Steps.assign(steps.begin() + static_cast<std::ptrdiff_t>(position),
                            steps.begin() + static_cast<std::ptrdiff_t>(clean));
    }
    return record;
}

void RecoverUnsavedChanges(LevelDocument& document, const RecoveryRecord& record) {
    const Level& level = document.TheLevel();
    // Throws on each call, so the code after a check runs only when that check has passed.
    const auto refuse = [&record](const std::string& fault) {
        throw RecoveryError("The unsaved changes of " + record.AreaName + " cannot be recovered: " + fault +
                            ".");
    };
    if (!document.IsOpen() || level.ObjectFileIndex != record.ObjectFileIndex) {
        refuse("the area open is not theirs");
    }
    // The record starts from the saved state, so a document with steps or changes of its own gives
    // it nothing to stand on.
    if (document.StepCount() != 0 || document.IsModified()) refuse("the area open has changes of its own");
    // The steps hold old values and positions that make sense only on the same files. ApplyChecked
    // still compares every item and byte it replaces.
    if (SavedAreaHash(document) != record.AreaHash) {
        refuse("the area's files in the ROM are no longer those they were made on");
    }
    // All steps are tried on this copy, so a refusal halfway leaves the document as it was.
    Level trial = level;
    std::vector<LevelEdit> steps;
    try {
        if (record.ObjectFileNow || record.HeaderFileNow) {
            static const std::vector<std::uint8_t> none;
            Level now;
            try {
                now = ParseLevel(
                    record.ObjectFileNow ? *record.ObjectFileNow : none, "the recovered object file",
                    record.HeaderFileNow ? *record.HeaderFileNow : none, "the recovered header file");
            } catch (const LevelLoadError& error) {
                throw Misfit{error.what()};
            }
            // The files-now form becomes one ordinary step, tried below like recorded ones.
            steps.push_back(FilesNowStep(trial, now));
            ApplyChecked(trial, steps.back(), false);
            // Files equal to the saved ones leave an empty history and not a step that does
            // nothing.
            if (steps.back().IsNoOp()) steps.clear();
        } else {
            const bool isReverted = record.Saved == SavedAt::End;
            steps = record.Steps;
            // Done before the trial, so the steps handed to the document carry the present sprite
            // colour and not the one in the file.
            for (LevelEdit& step : steps) ColourSprites(step);
            for (std::size_t n = 0; n < steps.size(); ++n) {
                // Reverting runs from the last step to the first: three steps are taken as 2, 1,
                // 0. The steps keep their recorded order; only the order of the trial differs.
                const std::size_t step = isReverted ? steps.size() - 1 - n : n;
                try {
                    ApplyChecked(trial, steps[step], isReverted);
                } catch (const Misfit& misfit) {
                    // Adds the step's 1-based number within the record and its text, which
                    // ApplyChecked does not know.
                    throw Misfit{"step " + std::to_string(step + 1) + " (" + steps[step].Text() +
                                 "): " + misfit.Fault};
                }
            }
        }
        CheckReadsBack(trial);
    } catch (const Misfit& misfit) {
        refuse(misfit.Fault);
    } catch (const std::out_of_range& error) {
        // An out_of_range thrown during the trial is turned into the same RecoveryError, so
        // callers have one kind of failure to handle.
        refuse(error.what());
    }
    // Taken before the call, since the move may empty the vector before the other arguments are
    // worked out.
    const std::size_t count = steps.size();
    // The files-now step leads from the saved state to the recovered one, so that form counts as
    // saved at the start whatever Saved holds.
    const bool isEnd = record.Saved == SavedAt::End && !(record.ObjectFileNow || record.HeaderFileNow);
    // Passes the saved state's place, then the present one. Three steps saved at the end give 3
    // and 0, so the recovered changes are three undone steps; saved at the start they give 0 and
    // 3.
    document.RestoreHistory(std::move(steps), isEnd ? count : 0, isEnd ? 0 : count);
}

}  // namespace tessary
