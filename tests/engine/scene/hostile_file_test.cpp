/*
 * Feeds broken or out-of-range JSON to the parser and to the scene and animator controller
 * loaders, and compares the exact error text. The first test takes strings straight to ParseJson
 * to fix what is accepted and where nesting stops. The second writes each case to its own file in
 * a temporary folder, loads it with the reader the case names, and expects failure with the file's
 * path in the message. Gauge must be registered before the scene cases run, because their entries
 * use it as a component type and the expected errors name it.
 */
#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/json/JsonValue.h"
#include "engine/scene/SceneLoader.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

using namespace engine;

namespace {

// Gives the loader one member for each numeric conversion the cases push out of range: int, an
// 8-bit unsigned, an enum and a float.
class Gauge : public Component {
public:
    enum class Kind { Ammo, Health };
    int count = 0;
    uint8_t notch = 0;
    Kind kind = Kind::Ammo;
    float scale = 1;
    // Ties JSON member names to the C++ members; these strings are the field names that the
    // expected errors quote.
    static void Fields(FieldTable<Gauge>& t) {
        t.Add("count", &Gauge::count).Add("notch", &Gauge::notch).Add("kind", &Gauge::kind).Add("scale", &Gauge::scale);
    }
};

// n must not be negative, since the cast to size_t would turn it into an enormous length.
std::string Repeat(char c, int n) { return std::string(size_t(n), c); }

// A scene whose one object carries a Gauge with the given members.
std::string GaugeScene(const std::string& members) {
    // The text before members is 57 characters long and leaves five levels open (object, array,
    // object, array, object). A value after "count": or "scale": therefore starts at column 66,
    // and the expected columns depend on this layout.
    return R"({"objects":[{"name":"Dial","components":[{"type":"Gauge",)" + members + "}]}]}";
}

TEST(JsonText, ParsesValuesAsBeforeAndRefusesNestingBeyondTheLimit) {
    const Result<Value> parsed = ParseJson(R"({"b":1,"a":[true,null,"\u00e9"],"b":2,"big":18446744073709551615,"tiny":1e-400})");
    ASSERT_EQ(parsed.Message(), "");
    const Value& v = *parsed;
    // Five members are written but four remain, because the second "b" overwrites the first
    // instead of being appended.
    ASSERT_EQ(v.AsObject().size(), 4u);
    EXPECT_EQ(v.AsObject()[0], (Value::Member{"b", 2.0})) << "a repeated key keeps its place and takes the last value";
    EXPECT_EQ(v.AsObject()[1], (Value::Member{"a", Value::Array{true, nullptr, "\xc3\xa9"}}));
    // The literal is 2^64 - 1, which a double cannot hold exactly; both sides round to 2^64, so
    // the comparison holds.
    EXPECT_EQ(v.Find("big")->AsNumber(), 18446744073709551615.0);
    // A number too small for a double becomes zero and is accepted, while one too large, such as
    // 1e400, is an error in the cases below.
    EXPECT_EQ(v.Find("tiny")->AsNumber(), 0.0);

    // Exactly kMaxJsonDepth open arrays must still parse, so the limit itself is allowed and only
    // the next level is refused.
    const std::string deepest = Repeat('[', kMaxJsonDepth) + Repeat(']', kMaxJsonDepth);
    const Result<Value> deepestRead = ParseJson(deepest);
    ASSERT_TRUE(deepestRead) << deepestRead.Message();
    EXPECT_TRUE(deepestRead->IsArray());
    const std::string deeper = "\n {\"a\":" + Repeat('[', kMaxJsonDepth) + Repeat(']', kMaxJsonDepth) + "}";
    const Result<Value> deeperRead = ParseJson(deeper);
    EXPECT_FALSE(deeperRead.HasValue());
    EXPECT_EQ(deeperRead.Message(), "nesting deeper than 256 levels at line 2, column " + std::to_string(6 + kMaxJsonDepth));
}

// Every hostile input ends in a named error naming the file (and the object and field where there
// is one): no abort, no stack overflow, no undefined conversion.
TEST(HostileFiles, EndInANamedErrorFromTheSceneAndControllerLoaders) {
    TypeRegistry::Register<Gauge>("Gauge");
    enum class Reader { Scene, Controller };
    struct Case {
        Reader reader;
        std::string text;  // written to the file; empty makes the "file" a directory
        std::string error;  // "{file}" stands for the file's path
    };
    // Far beyond the limit, so a reader that recursed without checking depth would risk exhausting
    // the stack rather than merely giving a wrong answer.
    const std::string deep = Repeat('[', 50000) + Repeat(']', 50000);
    const std::string intRange = "expects a whole number from -2147483648 to 2147483647";
    const std::string layer = "\"layer\" expects a layer name or a whole number from 0 to 31 at /Dial";
    // Numbers fail at two stages. 1e400 fits no double and is refused by the parser with a line
    // and column; 1e300 parses, then fails on conversion to the field with the object path. The
    // nesting columns follow from the levels already open: with five open, 251 brackets fit and
    // the next is at 66 + 251 = 317; with one open after {"states":, 255 fit and the next is at 11
    // + 255 = 266.
    const Case cases[] = {
        {Reader::Scene, GaugeScene(R"("count":1e400)"), "{file}: number overflow parsing '1e400' at line 1, column 66"},
        {Reader::Scene, GaugeScene(R"("scale":-1E+400)"), "{file}: number overflow parsing '-1E+400' at line 1, column 66"},
        {Reader::Scene, GaugeScene(R"("count":)" + deep), "{file}: nesting deeper than 256 levels at line 1, column 317"},
        {Reader::Scene, GaugeScene(R"("count":1e300)"), "{file}: field \"count\" " + intRange + " at /Dial (component Gauge)"},
        {Reader::Scene, GaugeScene(R"("count":-1e20)"), "{file}: field \"count\" " + intRange + " at /Dial (component Gauge)"},
        {Reader::Scene, GaugeScene(R"("count":2147483648)"), "{file}: field \"count\" " + intRange + " at /Dial (component Gauge)"},
        {Reader::Scene, GaugeScene(R"("count":123456789012345678901234567890)"),
         "{file}: field \"count\" " + intRange + " at /Dial (component Gauge)"},
        {Reader::Scene, GaugeScene(R"("notch":256)"), "{file}: field \"notch\" expects a whole number from 0 to 255 at /Dial (component Gauge)"},
        {Reader::Scene, GaugeScene(R"("notch":-1)"), "{file}: field \"notch\" expects a whole number from 0 to 255 at /Dial (component Gauge)"},
        {Reader::Scene, GaugeScene(R"("kind":1e10)"), "{file}: field \"kind\" " + intRange + " at /Dial (component Gauge)"},
        {Reader::Scene, GaugeScene(R"("scale":1e300)"), "{file}: field \"scale\" expects a number within float range at /Dial (component Gauge)"},
        {Reader::Scene, R"({"objects":[{"name":"Dial","layer":40}]})", "{file}: " + layer},
        {Reader::Scene, R"({"objects":[{"name":"Dial","layer":1e20}]})", "{file}: " + layer},
        {Reader::Scene, R"({"objects":[{"name":"Dial","layer":-1}]})", "{file}: " + layer},
        {Reader::Scene, R"({"objects":[{"name":"Dial","layer":2.5}]})", "{file}: " + layer},
        {Reader::Scene, "", "cannot read {file}: it is a directory"},
        {Reader::Controller, R"({"states":[{"name":"A"}],"clips":[{"name":"c","length":1e400}]})",
         "{file}: number overflow parsing '1e400' at line 1, column 56"},
        {Reader::Controller, R"({"states":)" + deep + "}", "{file}: nesting deeper than 256 levels at line 1, column 266"},
        {Reader::Controller, R"({"parameters":[{"name":"p","default":1e300}],"states":[{"name":"A"}]})",
         "{file}: field \"parameters\" [0] field \"default\" expects a number within float range"},
        {Reader::Controller, "", "cannot read {file}: it is a directory"},
    };
    test::TempFolder dir("fl_hostile");
    int n = 0;
    for (const Case& c : cases) {
        // The counter gives each case its own path, so a directory made for one case never stands
        // where another writes a file.
        const std::string file = dir.File("case" + std::to_string(n++) + ".json");
        if (c.text.empty()) std::filesystem::create_directory(file);
        else test::TempFolder::WriteAll(file, c.text);
        std::string expected = c.error;
        // Replaces a single occurrence, and 6 is the length of "{file}"; every case must contain
        // the mark, because replace throws when find returns npos.
        expected.replace(expected.find("{file}"), 6, file);
        // The deeply nested texts exceed 100000 characters, so the trace shows just the start.
        SCOPED_TRACE(c.text.substr(0, 120));

        std::string error;
        if (c.reader == Reader::Scene) {
            // A new engine for each case means that any root object found afterwards came from
            // this load.
            Engine engine;
            const Status loaded = SceneLoader::LoadFile(engine.ActiveScene(), file);
            EXPECT_FALSE(loaded);
            error = loaded.Message();
            EXPECT_TRUE(engine.ActiveScene().Roots().empty()) << "nothing of a refused file stays";
        } else {
            auto loaded = AnimatorController::Load(file);
            EXPECT_FALSE(loaded.HasValue());
            error = loaded.Message();
        }
        EXPECT_EQ(error, expected);
    }
}

}  // namespace
