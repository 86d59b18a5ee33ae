// Tests of sprite settings fields: the field line's forms, the faults the definitions report, and
// reading and writing a field to the exact bytes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>

#include "core/defs/Definitions.h"

namespace tessary {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Unwraps a field line that is meant to be valid. A fault is reported with ADD_FAILURE, because
// the fatal macros need a function returning void. The test therefore goes on with a default
// field, and later expectations may fail too; the first message is the one to read.
SpriteField Parsed(std::string_view text) {
    std::variant<SpriteField, std::string> parsed = ParseSpriteField(text);
    if (const auto* fault = std::get_if<std::string>(&parsed)) {
        ADD_FAILURE() << text << ": " << *fault;
        return {};
    }
    return std::get<SpriteField>(parsed);
}

TEST(SpriteFieldTest, FormsOfTheFieldLine) {
    // The run stands between spaces, which must be trimmed, and the offset is negative. The comma
    // inside the description must survive, so that text cannot be cut at commas like the settings
    // before it.
    const SpriteField value = Parsed("value, 5-6 ,mask=0x3F,offset=-1,name=Distance,desc=How far, in blocks");
    EXPECT_EQ(value.Kind, SpriteFieldKind::Value);
    EXPECT_EQ(value.FirstNybble, 5);
    EXPECT_EQ(value.LastNybble, 6);
    EXPECT_EQ(value.Mask, 0x3Fu);
    EXPECT_EQ(value.Offset, -1);
    EXPECT_EQ(value.Name, "Distance");
    EXPECT_EQ(value.Description, "How far, in blocks");
    EXPECT_FALSE(value.Condition);

    // Without a mask the field takes all the bits of its run: 0xF for a single nybble. One number
    // stands for both ends of the run, and the kind is read in any letter case.
    const SpriteField whole = Parsed("Value,12,name=Low");
    EXPECT_EQ(whole.Mask, 0xFu);
    EXPECT_EQ(whole.FirstNybble, 12);
    EXPECT_EQ(whole.LastNybble, 12);
    EXPECT_EQ(whole.Description, "");

    const SpriteField check = Parsed("CHECK,7,mask=8,name=Starts flipped");
    EXPECT_EQ(check.Kind, SpriteFieldKind::Check);
    EXPECT_EQ(check.Mask, 8u);

    // Spaces around an entry are trimmed, but those inside "up the wall" stay. The condition has
    // two equals signs: the first ends the setting's name, the second parts nybble 4 from its
    // value 0xA, which is 10.
    const SpriteField list = Parsed("list,8,name=Direction,values=0:right; 1:left ;2:up the wall,when=4=0xA");
    EXPECT_EQ(list.Kind, SpriteFieldKind::List);
    EXPECT_EQ(list.Values,
              (std::map<std::uint64_t, std::string>{{0, "right"}, {1, "left"}, {2, "up the wall"}}));
    EXPECT_EQ(list.Condition, (SpriteFieldCondition{4, 10}));
}

TEST(SpriteFieldTest, FaultsOfTheFieldLine) {
    // Each line breaks one rule, and the message is compared whole, quoting the faulty part as the
    // line wrote it. The range of a list value follows the mask: one nybble holds 0 to 15, so 16
    // is refused, while mask=3 leaves 0 to 3, so 4 is.
    const struct {
        const char* Text;
        const char* Fault;
    } cases[] = {
        {"value,0,name=A", "nybble 0 is outside 1 to 12"},
        {"value,12-13,name=A", "nybble 13 is outside 1 to 12"},
        {"value,x,name=A", "\"x\" is no nybble number"},
        {"value,,name=A", "the field names no nybbles"},
        {"value,6-5,name=A", "the run 6-5 runs backwards"},
        {"slider,5,name=A", "unknown kind \"slider\" (value, check or list)"},
        {"value,5,name=A,mask=0x10", "mask 0x10 is not within nybbles 5"},
        {"value,5,name=A,mask=0", "mask 0 is not within nybbles 5"},
        {"value,5,name=A,mask=three", "mask \"three\" is no number"},
        {"value,5,name=A,offset=1.5", "offset \"1.5\" is no number"},
        {"value,5", "the field has no name"},
        {"value,5,name=", "the field has no name"},
        {"value,5,name=A,colour=3", "unknown setting \"colour\""},
        {"value,5,name=A,loud", "setting \"loud\" has no \"=\""},
        {"check,5,name=A", "a check needs a mask of one bit"},
        {"check,5,name=A,mask=3", "a check needs a mask of one bit"},
        {"value,5,name=A,values=0:x", "only a list has values"},
        {"list,5,name=A,values=0:x,offset=1", "only a value has an offset"},
        {"list,5,name=A", "a list needs values"},
        {"list,5,name=A,values=0:right;one:left", "list entry \"one:left\" is no number"},
        {"list,5,name=A,values=0:right;16:far", "list value 16 does not fit the field"},
        {"list,5,name=A,mask=3,values=4:far", "list value 4 does not fit the field"},
        {"list,5,name=A,values=0:right;0:left", "list value 0 is named twice"},
        {"list,5,name=A,values=0", "list value 0 has no name"},
        {"value,5,name=A,when=13=1", "nybble 13 is outside 1 to 12"},
        {"value,5,name=A,when=4", "condition \"4\" is not NYBBLE=VALUE"},
        {"value,5,name=A,when=4=16", "condition value \"16\" is no nybble value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        const std::variant<SpriteField, std::string> parsed = ParseSpriteField(c.Text);
        // A fatal check, since std::get below would throw if the line had parsed.
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
        EXPECT_EQ(std::get<std::string>(parsed), c.Fault);
    }
}

TEST(SpriteFieldTest, ReadsAndWritesOnlyTheFieldsBits) {
    // Nybble n holds the value n, from 1 up to 0xC, so a wrong read shows at once which nybble was
    // taken instead.
    const SpriteSettings start{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
    // Read is the field's value in the start bytes, After the bytes once Written is stored. For
    // mask 0x3C on nybbles 4-5 the run is 0x45: 0x45 & 0x3C is 4, and two bits down that reads 1.
    // Writing 2 puts 8 under the mask, 0x41 | 8 = 0x49, so the bytes become 0x34 and 0x96. The
    // list case writes 0, which its values don't name: writing doesn't check the names.
    const struct {
        const char* Text;
        std::uint64_t Read;
        std::uint64_t Written;
        SpriteSettings After;
    } cases[] = {
        // Nybble 1 is the high half of the first byte, nybble 2 its low half.
        {"value,1,name=A", 0x1, 0xF, {0xF2, 0x34, 0x56, 0x78, 0x9A, 0xBC}},
        {"value,2,name=A", 0x2, 0x0, {0x10, 0x34, 0x56, 0x78, 0x9A, 0xBC}},
        {"value,12,name=A", 0xC, 0x3, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xB3}},
        // A run over a byte boundary: nybbles 4 and 5 are the low half of byte 2 and the high
        // half of byte 3.
        {"value,4-5,name=A", 0x45, 0xE7, {0x12, 0x3E, 0x76, 0x78, 0x9A, 0xBC}},
        {"value,1-12,name=A", 0x123456789ABC, 0xCBA987654321, {0xCB, 0xA9, 0x87, 0x65, 0x43, 0x21}},
        // Masks: the bits move down to bit 0 and back; bits beyond the mask are dropped.
        {"value,4-5,name=A,mask=0x3C", 0x1, 0x2, {0x12, 0x34, 0x96, 0x78, 0x9A, 0xBC}},
        {"value,4-5,name=A,mask=0x3C", 0x1, 0x1F, {0x12, 0x37, 0xD6, 0x78, 0x9A, 0xBC}},
        {"check,7,name=A,mask=8", 0x0, 0x1, {0x12, 0x34, 0x56, 0xF8, 0x9A, 0xBC}},
        {"check,8,name=A,mask=8", 0x1, 0x0, {0x12, 0x34, 0x56, 0x70, 0x9A, 0xBC}},
        {"list,9-10,name=A,mask=0xF0,values=9:nine", 0x9, 0x0, {0x12, 0x34, 0x56, 0x78, 0x0A, 0xBC}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        const SpriteField field = Parsed(c.Text);
        EXPECT_EQ(ReadSpriteField(start, field), c.Read);
        const SpriteSettings after = WriteSpriteField(start, field, c.Written);
        EXPECT_EQ(after, c.After);
        // Reading back gives what was written, cut to the width of the mask: 0x1F under 0x3C comes
        // back as 0xF. The shift needs a mask that isn't zero, which the parser ensures by
        // refusing mask=0.
        EXPECT_EQ(ReadSpriteField(after, field), c.Written & (field.Mask >> std::countr_zero(field.Mask)));
        // Storing the value just read must change nothing, whichever bits the mask leaves out.
        EXPECT_EQ(WriteSpriteField(start, field, c.Read), start);
    }
}

TEST(SpriteFieldTest, ConditionShowsAField) {
    const SpriteField field = Parsed("value,5,name=A,when=4=2");
    EXPECT_TRUE(IsSpriteFieldShown({0x00, 0x02, 0, 0, 0, 0}, field));
    EXPECT_FALSE(IsSpriteFieldShown({0x00, 0x20, 0, 0, 0, 0}, field));
    EXPECT_FALSE(IsSpriteFieldShown({0x00, 0x03, 0, 0, 0, 0}, field));
    // A field without a condition is shown even when the settings are all zero.
    EXPECT_TRUE(IsSpriteFieldShown({}, Parsed("value,5,name=A")));
}

TEST(SpriteFieldTest, ClashesAreSharedBitsShownTogether) {
    // Bits clash only if both fields can be shown at once. Mask 0x18 on nybbles 5-6 is the lowest
    // bit of nybble 5 and the highest of nybble 6, so it meets mask=1 on nybble 5 but not on 6.
    // Conditions exclude each other only when they ask for different values of the same nybble:
    // 4=1 and 3=2 can both hold, so those fields clash.
    const struct {
        const char* A;
        const char* B;
        bool Clash;
    } cases[] = {
        {"value,5-6,name=A", "value,6,name=B", true},
        {"value,5-6,name=A,mask=0xF0", "value,6,name=B", false},
        {"value,5-6,name=A,mask=0x18", "check,5,name=B,mask=1", true},
        {"value,5-6,name=A,mask=0x18", "check,6,name=B,mask=1", false},
        {"value,5,name=A,when=4=1", "value,5,name=B,when=4=2", false},
        {"value,5,name=A,when=4=1", "value,5,name=B,when=4=1", true},
        {"value,5,name=A,when=4=1", "value,5,name=B,when=3=2", true},
        {"value,5,name=A,when=4=1", "value,5,name=B", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.A) + " / " + c.B);
        EXPECT_EQ(SpriteFieldsClash(Parsed(c.A), Parsed(c.B)), c.Clash);
        // The answer must not depend on the order of the two fields.
        EXPECT_EQ(SpriteFieldsClash(Parsed(c.B), Parsed(c.A)), c.Clash);
    }
}

TEST(DefinitionsSpriteFieldsTest, SectionsDescribeTypes) {
    // The text mixes CRLF line ends, a comment line, two spellings of the section's name and
    // another section in between. Both sections of type 5 add to one list, in the order of the
    // text.
    const Definitions defs = Definitions::Parse(
        "[sprites]\r\n5=Walker\r\n[SpriteFields 5]\r\n; how it starts\r\nfield1=list,12,name=Direction,"
        "values=0:left;1:right\r\nfield2=value,9-10,name=Distance,offset=1\r\n[0]\r\n3=Brick\r\n"
        "[spritefields 5]\r\nfield3=check,1,mask=8,name=Asleep\r\n[spritefields 6]\r\n",
        "objdef.ini");
    EXPECT_THAT(defs.Problems(), IsEmpty());
    const std::vector<SpriteField>& fields = defs.SpriteFields(5);
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0].Name, "Direction");
    EXPECT_EQ(fields[0].Line, 5u);
    EXPECT_EQ(fields[1].Name, "Distance");
    EXPECT_EQ(fields[2].Name, "Asleep");
    // A section without fields and a type without a section both give an empty list, and neither
    // is a problem.
    EXPECT_THAT(defs.SpriteFields(6), IsEmpty());
    EXPECT_THAT(defs.SpriteFields(7), IsEmpty());
    // The field lines are no object or sprite entries.
    EXPECT_THAT(*defs.Entries(DefinitionMode::Sprites), ElementsAre(DefinitionEntry{"Walker", 5, 0}));
    // The [0] section ends the field section before it, so Brick is read as an object entry again.
    EXPECT_THAT(*defs.Entries(DefinitionMode::Objects), ElementsAre(DefinitionEntry{"Brick", 3, 0}));
}

TEST(DefinitionsSpriteFieldsTest, FaultsAreReportedOnceAndRefuseOnlyTheirType) {
    // Types 5, 6 and 8 each have one fault, type 7 has none, and one section names no type at all.
    const Definitions defs = Definitions::Parse(
        "[SpriteFields 5]\n"
        "field1=value,5-6,name=Distance\n"
        "field2=value,13,name=Speed\n"
        "[SpriteFields 6]\n"
        "field1=value,5-6,name=Distance\n"
        "field2=check,6,mask=1,name=Flag\n"
        "[SpriteFields 7]\n"
        "field1=list,3,name=Direction,values=0:left;1:right\n"
        "[SpriteFields seven]\n"
        "field1=value,1,name=Lost\n"
        "[SpriteFields 8]\n"
        "field1=list,3,name=Direction,values=x:left\n",
        "/defs/objdef.ini");
    EXPECT_THAT(
        defs.Problems(),
        ElementsAre("/defs/objdef.ini, line 3: nybble 13 is outside 1 to 12",
                    "/defs/objdef.ini, line 6: the bits of \"Flag\" overlap those of \"Distance\" (line 5)",
                    "/defs/objdef.ini, line 9: \"[SpriteFields seven]\" names no sprite type (0 to 65535)",
                    "/defs/objdef.ini, line 12: list entry \"x:left\" is no number"));
    EXPECT_THAT(defs.SpriteFields(5), IsEmpty());
    EXPECT_THAT(defs.SpriteFields(6), IsEmpty());
    EXPECT_THAT(defs.SpriteFields(8), IsEmpty());
    // The count is checked fatally because the next line indexes the list.
    ASSERT_EQ(defs.SpriteFields(7).size(), 1u);
    EXPECT_EQ(defs.SpriteFields(7)[0].Values.at(1), "right");
}

}  // namespace
}  // namespace tessary
