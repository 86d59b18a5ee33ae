// Tests of the items' JSON: what the writer writes, the reader's messages for text that is not
// such JSON, and the round trip through the clipboard's text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/edit/ItemJson.h"
#include "core/level/ItemCaptions.h"
#include "core/level/Level.h"
#include "support/LevelFiles.h"
#include "support/TempDir.h"

namespace tessary {
namespace {

using testing::AddRomFile;
using testing::ObjectFile;
using testing::TabledHeaderFile;

// Checks the item JSON at three depths, each with its own input. The fixture loads a small level
// of two objects and two sprites whose values reach the signed 16-bit edges, and its tests write
// those items, parse the text again and add the result to a copy of the level. The plain tests
// need no level: one feeds faulty texts to ParseItemsJson and compares whole messages, the other
// drives the stricter ParseCheckedJson just within and just past its limits. Items are named by
// numbers from 1, while the level's vectors are indexed from 0.
class ItemJsonTest : public ::testing::Test {
protected:
    // Defs is built from a folder inside Dir, and the level is loaded in the body once both ROM
    // files have been added, so the steps can't change places.
    ItemJsonTest() : Defs(testing::WriteDefinitions(Dir.Path(), "[0]\n5=Ground,2\n")) {
        // The second object's X of 0xFFFF comes out of the level as -1, which the round trip
        // checks.
        AddRomFile(TheRom, "A01_1_bgdat.bin", ObjectFile({{5, 0, 10, 20, 3, 4}, {6, 1, 0xFFFF, 7, 1, 1}}));
        // The first sprite's six extra bytes differ enough to show up a wrong order or a dropped
        // leading zero; the second sprite's X of 0x8000 is the lowest signed 16-bit value, -32768.
        AddRomFile(TheRom, "A01_1.bin",
                   TabledHeaderFile({{94, 12, 5, {0, 0x0A, 0xFF, 0x10, 0, 1}}, {0x00FF, 0x8000, 22, {}}}));
        LoadLevel(TheLevel, TheRom, Defs, 1, "World 1-1 area 1");
    }

    // Members are built in this order and destroyed in reverse: Dir must stay ahead of Defs, whose
    // initialiser uses its path, and so the folder also outlives everything below it.
    tessary::testing::TempDir Dir;
    Definitions Defs;
    Rom TheRom;
    Level TheLevel;
};

TEST_F(ItemJsonTest, WritesTheItemsAsExportDoes) {
    // Captions are taken from the same function the program uses, so a change of their wording
    // doesn't break this test. They are pasted in unescaped, which holds only while they contain
    // no quote or backslash.
    const auto caption = [this](std::int16_t n) {
        return GetItemCaption(TheLevel, Defs, n, ItemKind::Sprite);
    };
    // Compared character by character: two-space indent, key order, upper-case hex pairs and the
    // final line break all count. Sprite 2 stands first because the numbers are passed as {2, 1};
    // the writer keeps the caller's order and doesn't sort.
    const std::string expected = std::string("{\n") +
                                 "  \"sprites\": [\n"
                                 "    {\n"
                                 "      \"type\": 255,\n"
                                 "      \"x\": -32768,\n"
                                 "      \"y\": 22,\n"
                                 "      \"other\": \"00 00 00 00 00 00\",\n"
                                 "      \"caption\": \"" +
                                 caption(2) +
                                 "\"\n"
                                 "    },\n"
                                 "    {\n"
                                 "      \"type\": 94,\n"
                                 "      \"x\": 12,\n"
                                 "      \"y\": 5,\n"
                                 "      \"other\": \"00 0A FF 10 00 01\",\n"
                                 "      \"caption\": \"" +
                                 caption(1) +
                                 "\"\n"
                                 "    }\n"
                                 "  ]\n"
                                 "}\n";
    EXPECT_EQ(ItemsJsonText(TheLevel, Defs, ItemKind::Sprite, {2, 1}), expected);
    // ItemsJson gives the bare array, without the outer "objects" key, and dump() without
    // arguments prints it on one line.
    const auto objects = ItemsJson(TheLevel, Defs, ItemKind::Object, {1});
    EXPECT_EQ(objects.dump(), R"([{"tile1":5,"tile2":0,"x":10,"y":20,"width":3,"height":4,"colour":")" +
                                  ColourText(TheLevel.LevelObjects[0].Colour) + R"(","caption":")" +
                                  GetItemCaption(TheLevel, Defs, 1, ItemKind::Object) + R"("}])");
    // The level has two objects, so number 3 is the first one out of range.
    EXPECT_THROW((void)ItemsJsonText(TheLevel, Defs, ItemKind::Object, {3}), EditError);
}

TEST_F(ItemJsonTest, WhatIsWrittenReadsBackAsTheSameValues) {
    // Only the "objects" key is written here, so the sprite list must come back empty.
    const NewItems objects = ParseItemsJson(ItemsJsonText(TheLevel, Defs, ItemKind::Object, {1, 2}));
    ASSERT_EQ(objects.Objects.size(), 2u);
    EXPECT_TRUE(objects.Sprites.empty());
    EXPECT_EQ(objects.Objects[1].Tile1, 6);
    EXPECT_EQ(objects.Objects[1].X, -1);
    const NewItems sprites = ParseItemsJson(ItemsJsonText(TheLevel, Defs, ItemKind::Sprite, {1, 2}));
    ASSERT_EQ(sprites.Sprites.size(), 2u);
    EXPECT_EQ(sprites.Sprites[0].OtherBytes, (std::array<std::uint8_t, 6>{0, 0x0A, 0xFF, 0x10, 0, 1}));
    EXPECT_EQ(sprites.Sprites[1].X, -32768);

    // Pasted, they become copies of the items written.
    Level level = TheLevel;
    // Works on a copy so that TheLevel stays as the reference. The second edit is made from the
    // level as the first left it.
    ApplyEdit(level, MakeAddEdit(level, Defs, objects));
    ApplyEdit(level, MakeAddEdit(level, Defs, sprites));
    // New items go to the end: with two objects there before, the copies land at indexes 2 and 3.
    EXPECT_EQ(level.LevelObjects[2], TheLevel.LevelObjects[0]);
    EXPECT_EQ(level.LevelObjects[3], TheLevel.LevelObjects[1]);
    EXPECT_EQ(level.LevelSprites[2], TheLevel.LevelSprites[0]);
    EXPECT_EQ(level.LevelSprites[3], TheLevel.LevelSprites[1]);

    // A whole exported level is items too; the other keys are no business of the items'.
    const NewItems both = ParseItemsJson(
        R"({"level": "x", "header": {}, "objects": [{"tile1": 1, "tile2": 2, "x": 3, "y": 4, "width": 5,
            "height": 6, "colour": "#000000"}], "sprites": [{"type": 7, "x": 8, "y": 9,
            "other": "00 00 00 00 00 00", "caption": 5}]})");
    // The sprite's caption is the number 5, not a string, and is still accepted: captions aren't
    // checked on reading.
    ASSERT_EQ(both.Objects.size(), 1u);
    ASSERT_EQ(both.Sprites.size(), 1u);
    EXPECT_EQ(both.Objects[0].Height, 6);
    EXPECT_EQ(both.Sprites[0].Y, 9);
}

// Messages are matched whole, including the JSON library's own wording for syntax errors, so a
// library update can break the first two cases. Positions in messages count from 0: objects[1] is
// the second element.
TEST(ParseItemsJson, RefusesTextThatIsNotItemsJson) {
    const struct Case {
        const char* Text;
        const char* Message;
    } cases[] = {
        {"abc",
         "The clipboard text is not JSON: parse error at line 1, column 1: syntax error while parsing value "
         "- "
         "invalid literal; last read: 'a'"},
        {"",
         "The clipboard text is not JSON: parse error at line 1, column 1: syntax error while parsing value "
         "- "
         "unexpected end of input; expected '[', '{', or a literal"},
        {"[1, 2]",
         "The clipboard text holds no objects or sprites: it must be a JSON object with an \"objects\" or a "
         "\"sprites\" array, not an array."},
        {R"({"level": 1})",
         "The clipboard text holds no objects or sprites: it must be a JSON object with an \"objects\" or a "
         "\"sprites\" array, not an object."},
        {R"({"objects": 4})", "objects must be an array, not 4"},
        {R"({"objects": [{"tile1": 1, "tile2": 2, "x": 3, "y": 4, "width": 5, "height": 6}, 7]})",
         "objects[1] must be an object, not 7"},
        {R"({"objects": [{"tile1": 1, "tile2": 2, "x": "abc", "y": 4, "width": 5, "height": 6}]})",
         "objects[0]: x must be a number, not \"abc\""},
        {R"({"objects": [{"tile1": 1, "tile2": 2, "x": 3, "y": 4, "width": 5}]})",
         "objects[0]: height is missing"},
        {R"({"sprites": [{"type": 1, "x": 2, "y": 3}]})", "sprites[0]: other is missing"},
        {R"({"sprites": [{"type": 1, "x": 2, "y": 3, "other": "00 00"}]})",
         "sprites[0]: other must be six hex pairs like \"00 0A FF 10 00 01\", not \"00 00\""},
        {R"({"sprites": [{"type": null, "x": 2, "y": 3, "other": "00 00 00 00 00 00"}]})",
         "sprites[0]: type must be a number, not null"},
    };
    for (const Case& c : cases) {
        try {
            (void)ParseItemsJson(c.Text);
            // Reached only when nothing was thrown; without it, a text wrongly accepted would pass
            // unnoticed.
            ADD_FAILURE() << c.Text;
        } catch (const EditError& error) {
            EXPECT_EQ(std::string(error.what()), c.Message) << c.Text;
        }
    }
}

// The checked reader refuses, as soon as it meets them, nesting too deep for the stack, a key
// given twice, and arrays longer than a level can take; what is within the limits reads whole.
TEST(ParseCheckedJson, RefusesDeepNestingRepeatedKeysAndTooManyItems) {
    // The items hold just an x, too little for ParseItemsJson, yet 3,276 of them must read: this
    // reader checks structure and counts, not an item's fields.
    const auto objects = [](std::size_t count) {
        std::string text = "{\"objects\": [";
        for (std::size_t n = 0; n < count; ++n) text += (n == 0 ? "" : ",") + std::string("{\"x\": 1}");
        return text + "]}";
    };
    const auto numbers = [](const char* key, std::size_t count) {
        std::string text = "{\"" + std::string(key) + "\": [";
        for (std::size_t n = 0; n < count; ++n) text += (n == 0 ? "" : ",") + std::string("1");
        return text + "]}";
    };
    const struct {
        const char* What;
        std::string Text;
        // Empty means the text must be read whole; Message is then not looked at.
        std::optional<JsonTextError::Kind> Fault;
        std::string Message;
    } cases[] = {
        {"100,000 levels deep", std::string(100000, '[') + std::string(100000, ']'),
         JsonTextError::Kind::Refused, "its values nest deeper than 8 levels"},
        {"9 levels", std::string(9, '[') + std::string(9, ']'), JsonTextError::Kind::Refused, "nest deeper"},
        {"8 levels", std::string(8, '[') + std::string(8, ']'), std::nullopt, ""},
        {"a key twice", "{\"a\": 1, \"b\": 2, \"a\": 3}", JsonTextError::Kind::Syntax,
         "the key \"a\" appears twice in one object"},
        {"the same key in two objects", "[{\"a\": 1}, {\"a\": 2}]", std::nullopt, ""},
        {"3,276 objects", objects(3276), std::nullopt, ""},
        {"3,277 objects", objects(3277), JsonTextError::Kind::Refused,
         "a level holds at most 3,276 objects, and its objects array holds more"},
        {"2,730 sprites", numbers("sprites", 2730), std::nullopt, ""},
        {"2,731 sprites", numbers("sprites", 2731), JsonTextError::Kind::Refused, "at most 2,730 sprites"},
        {"a long array elsewhere", numbers("other", 3277), JsonTextError::Kind::Refused,
         "an array holds more than 3,276 values"},
        {"not JSON", "{\"a\": }", JsonTextError::Kind::Syntax, "syntax error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        try {
            const nlohmann::ordered_json document = ParseCheckedJson(c.Text);
            EXPECT_FALSE(c.Fault.has_value()) << "read";
            // The library's unrestricted parser is the reference, showing that the checks neither
            // drop nor alter values.
            EXPECT_EQ(document, nlohmann::ordered_json::parse(c.Text));
        } catch (const JsonTextError& error) {
            // Must be an ASSERT: it leaves the test before the next line dereferences an empty
            // optional.
            ASSERT_TRUE(c.Fault.has_value()) << error.what();
            EXPECT_EQ(error.ErrorKind, *c.Fault);
            // Only a part is matched, so a case may give just the telling words, such as "nest
            // deeper".
            EXPECT_THAT(error.what(), ::testing::HasSubstr(c.Message));
        }
    }
    // The clipboard's reader goes through it.
    EXPECT_THROW(ParseItemsJson(std::string(100000, '[') + std::string(100000, ']')), EditError);
}

}  // namespace
}  // namespace tessary
