// engine/json in a program that links nothing else of the engine: no object model, no scene graph,
// as the ranking server and the tools use it.

#include "engine/json/JsonValue.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

// The keys are deliberately out of alphabetical order, so a sorted object would fail. An indent of
// -1 writes everything on one line, and whole numbers come back without a decimal point, which
// lets the text be compared exactly.
TEST(JsonLeaf, TextRoundTripsInItsMemberOrderAndFilesReadWhole) {
    const std::string text = R"({"zeta":1,"alpha":[true,null,"x",2.5],"mid":{"b":-3,"a":"y"}})";
    const engine::Result<engine::Value> value = engine::ParseJson(text);
    ASSERT_TRUE(value) << value.Message();
    EXPECT_EQ(engine::ToJsonText(*value, -1), text);

    test::TempFolder folder("json_leaf");
    const std::string file = folder.File("entry.json");
    test::TempFolder::WriteAll(file, text);
    const engine::Result<std::string> read = engine::ReadTextFile(file);
    ASSERT_TRUE(read) << read.Message();
    EXPECT_EQ(*read, text);
}

TEST(JsonLeaf, BrokenTextIsNullWithItsPosition) {
    const engine::Result<engine::Value> broken = engine::ParseJson("{\n  \"name\": }");
    EXPECT_FALSE(broken.HasValue());
    EXPECT_NE(broken.Message().find("line 2"), std::string::npos) << broken.Message();
}

TEST(JsonLeaf, AParseSaysOnlyItsOwnErrorNotAnEarlierOnes) {
    const engine::Result<engine::Value> broken = engine::ParseJson("[1,");
    ASSERT_FALSE(broken);
    // The document is itself null, so success has to be told apart from a null value.
    const engine::Result<engine::Value> value = engine::ParseJson("null");
    ASSERT_TRUE(value) << "a document that parsed reads as failed: " << value.Message();
    EXPECT_TRUE(value->IsNull());
}

TEST(JsonLeaf, ARepeatedKeyKeepsItsFirstPlaceAndItsLastValueInSmallAndLargeObjects) {
    // The sizes cover small and large objects, which must behave alike.
    for (int members : {3, 40, 5000}) {  // large objects find their keys through an index
        SCOPED_TRACE(members);
        std::string text = "{";
        for (int i = 0; i < members; ++i) {
            const std::string n = std::to_string(i);
            text.append("\"k").append(n).append("\":").append(n).append(",");
        }
        // The loop leaves a trailing comma, so these two repeats complete the object. With 3
        // members the keys read k0, k1, k2, k1, k0, and the result is still three members: k0
        // holds -1 and k1 an object.
        text += "\"k1\":{\"again\":true},\"k0\":-1}";
        const engine::Result<engine::Value> value = engine::ParseJson(text);
        ASSERT_TRUE(value) << value.Message();
        const engine::Value::Object& object = value->AsObject();
        ASSERT_EQ(object.size(), size_t(members));
        EXPECT_EQ(object[0], (engine::Value::Member{"k0", -1.0}));
        EXPECT_EQ(object[1].first, "k1");
        EXPECT_TRUE(object[1].second.IsObject());
        EXPECT_EQ(object.back().first, std::string("k").append(std::to_string(members - 1)));
        EXPECT_EQ(object.back().second, engine::Value(members - 1));
    }
}
