#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/HeadlessApp.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/DataError.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Scene.h"
#include "support/TestSupport.h"

namespace Engine {
namespace {

class Receiver : public Component {
public:
    std::vector<std::string> calls;
    void Ping() { calls.push_back("Ping"); }
    void Speed(float value) { calls.push_back("Speed " + std::to_string(value)); }
    void Say(std::string text) { calls.push_back("Say " + text); }
};

// What an animation event does: the operation of that name on every component of the object.
TEST(ComponentRegistry, InvokeOnObjectFitsTheArgumentOrLogsWhyNot) {
    TestSupport::TempFolder folder{"registry"};
    auto options = TestSupport::HeadlessOptions(folder.Path() / "data", folder.Path() / "user");
    HeadlessApp app(std::move(options));
    ComponentRegistry& registry = app.GetRegistry();
    registry.Register<Receiver>("Receiver")
        .Method("Ping", &Receiver::Ping)
        .Method("Speed", &Receiver::Speed)
        .Method("Say", &Receiver::Say);
    Object* object = app.GetScene().CreateObject("receiver");
    Receiver* receiver = object->AddComponent<Receiver>();

    struct Case {
        const char* method;
        MethodArgument argument;
        const char* expectedCall;  // null: nothing is called and an error names the kind
    };
    const Case cases[] = {
        {"Ping", {}, "Ping"},
        {"Ping", 3, "Ping"},  // an operation without an argument ignores the event's
        {"Speed", 2.5f, "Speed 2.500000"},
        {"Speed", 2, "Speed 2.000000"},  // a whole number serves an operation on reals
        {"Say", std::string("hi"), "Say hi"},
        {"Say", 4, nullptr},
        {"Speed", {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        Log::Capture capture;
        receiver->calls.clear();
        EXPECT_EQ(registry.InvokeOnObject(*object, c.method, c.argument), 1);
        if (c.expectedCall) {
            EXPECT_EQ(receiver->calls, std::vector<std::string>{c.expectedCall});
            EXPECT_EQ(capture.Count(LogLevel::Error), 0u);
        } else {
            EXPECT_TRUE(receiver->calls.empty());
            EXPECT_TRUE(capture.Contains(LogLevel::Error, std::string(c.method) + " of Receiver on 'receiver' takes"));
        }
    }
    EXPECT_EQ(registry.InvokeOnObject(*object, "Unknown"), 0);
}

class Pair : public Component {
public:
    int value = 0;
    Ref<Pair> other;
    static inline int awakened = 0;
    void Awake() override { ++awakened; }

    // Two linked pairs may not hold the same value; the fault is the linked one's field.
    static void Check(const Pair& pair, const DataReader& entry, const SpawnContext& context) {
        const Pair* linked = pair.other.Get();
        if (!linked || linked->value != pair.value) return;
        if (const DataReader* at = context.EntryOf(*linked)) at->Field("value").Fail("the same as its partner's");
        entry.Field("other").Fail("links a pair of the same value");
    }
};

// A type's check runs once every field of the template is set (a later component's too), before
// anything wakes; it can name another component's field, and a failed one leaves nothing behind.
TEST(ComponentRegistry, ACheckSeesTheWholeTemplateAndAFailureLeavesNothing) {
    TestSupport::TempFolder folder{"registry"};
    auto options = TestSupport::HeadlessOptions(folder.Path() / "data", folder.Path() / "user");
    HeadlessApp app(std::move(options));
    app.GetRegistry()
        .Register<Pair>("Pair")
        .Field("value", &Pair::value)
        .Field("other", &Pair::other)
        .Check(&Pair::Check);
    auto write = [&](const std::string& name, int second) {
        folder.Write("data/" + name + ".json",
                     R"({"name": "Pairs", "components": [{"type": "Pair", "value": 1, "other": {"ref": "b"}}],
            "children": [{"name": "B", "components": [{"type": "Pair", "id": "b", "value": )" +
                         std::to_string(second) + "}]}]}");
    };
    write("Apart", 2);
    write("Alike", 1);

    Pair::awakened = 0;
    EXPECT_NE(app.Spawn(TemplateRef{"Apart"}), nullptr);
    EXPECT_EQ(Pair::awakened, 2);

    app.GetScene().Clear();
    Pair::awakened = 0;
    try {
        app.Spawn(TemplateRef{"Alike"});
        ADD_FAILURE() << "no error";
    } catch (const DataError& error) {
        EXPECT_EQ(TestSupport::AsInData(error.what(), folder.Path() / "data"),
                  "data/Alike.json: children[0].components[0].value: the same as its partner's");
    }
    EXPECT_EQ(Pair::awakened, 0);
    EXPECT_TRUE(app.GetScene().Roots().empty());
}

class Shape : public Component {};
class Square : public Shape {};

// A base registered after the type that inherits it would leave that type without the base's
// fields; binding in that order is an error naming both types.
TEST(ComponentRegistry, InheritingABaseNotRegisteredYetNamesBoth) {
    ComponentRegistry registry;
    try {
        registry.Register<Square>("Square").Inherit<Shape>();
        ADD_FAILURE() << "no error";
    } catch (const DataError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "component type \"Square\": inherits Shape, which is not registered yet: bind the base first");
    }
}

}  // namespace
}  // namespace Engine
