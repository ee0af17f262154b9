// A template's first spawn keeps what it read; these tests spawn templates again and hold the
// later spawns to what a first one makes.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/HeadlessApp.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/DataError.h"
#include "engine/assets/TemplateRef.h"
#include "engine/assets/Templates.h"
#include "engine/scene/Scene.h"
#include "support/TestSupport.h"

namespace Engine {
namespace {

class Part : public Component {
public:
    int count = 0;
    std::string label;
    std::vector<int> steps;
    Vec3 offset{0.0f};
    Ref<Object> target;
    Ref<Part> partner;
    TemplateRef spare;
};

class Counter : public Component {
public:
    int count = 0;
};

class LoudCounter : public Component {
public:
    int count = 0;
};

class TemplatesTest : public ::testing::Test {
protected:
    TemplatesTest() : app(TestSupport::HeadlessOptions(folder.Path() / "data", folder.Path() / "user")) {
        app.GetRegistry()
            .Register<Part>("Part")
            .Field("count", &Part::count)
            .Field("label", &Part::label)
            .Field("steps", &Part::steps)
            .Field("offset", &Part::offset)
            .Field("target", &Part::target)
            .Field("partner", &Part::partner)
            .Field("spare", &Part::spare);
    }

    void Write(const std::string& name, const std::string& text) { folder.Write("data/" + name + ".json", text); }
    Object* Spawn(const std::string& name) { return app.GetTemplates().Spawn(name); }
    std::string Message(const DataError& error) const { return TestSupport::AsInData(error.what(), folder.Path() / "data"); }

    TestSupport::TempFolder folder{"templates"};
    HeadlessApp app;
};

bool Below(const Object* object, const Object& root) {
    for (; object; object = object->GetParent())
        if (object == &root) return true;
    return false;
}

// A referenced object by name, marked when it lies outside the tree being described.
std::string Named(const Object* object, const Object& root) {
    if (!object) return "none";
    return object->GetName() + (Below(object, root) ? "" : " (another spawn's)");
}

// The tree under `object` as text: each object's placement and state, each Part's fields.
void Describe(const Object& object, const Object& root, int depth, std::ostringstream& out) {
    const Vec3 at = object.GetTransform().LocalPosition();
    out << std::string(depth * 2, ' ') << object.GetName() << " tag=" << object.GetTag() << " layer=" << object.GetLayer()
        << " active=" << object.ActiveSelf() << " at=(" << at.x << "," << at.y << "," << at.z << ")\n";
    for (const auto& component : object.Components()) {
        const auto* part = dynamic_cast<const Part*>(component.get());
        if (!part) continue;
        out << std::string(depth * 2 + 2, ' ') << "Part enabled=" << part->IsEnabled() << " count=" << part->count
            << " label=" << part->label << " steps=";
        for (int step : part->steps) out << step << ";";
        out << " offset=(" << part->offset.x << "," << part->offset.y << "," << part->offset.z << ")"
            << " target=" << Named(part->target.Get(), root)
            << " partner=" << (part->partner ? Named(&part->partner->GetObject(), root) : "none") << "\n";
    }
    for (const auto& child : object.Children()) Describe(*child, root, depth + 1, out);
}

std::string Describe(const Object& root) {
    std::ostringstream out;
    Describe(root, root, 0, out);
    return out.str();
}

// Every part of an entry comes out of the later spawns as the first made it: values copied
// (a change to the first spawn's is not seen), references to the spawn's own objects, a nested
// template with what the entry lays over it.
TEST_F(TemplatesTest, LaterSpawnsBuildWhatTheFirstBuiltWithReferencesOfTheirOwn) {
    Write("Wheel", R"({"name": "Wheel", "id": "hub", "tag": "Round",
        "components": [{"type": "Part", "count": 4, "target": {"ref": "hub"}}]})");
    Write("Cart", R"({"name": "Cart", "tag": "Player", "layer": 5, "position": [1, 2, 3],
        "components": [{"type": "Part", "id": "body", "label": "cart", "steps": [1, 2, 3], "offset": [0, 1, 0],
                        "target": {"ref": "bed"}, "partner": {"ref": "front"}}],
        "children": [
          {"name": "Bed", "id": "bed", "active": false,
           "components": [{"type": "Part", "id": "front", "enabled": false, "partner": {"ref": "body"}}]},
          {"template": "Wheel", "name": "LeftWheel", "position": [-1, 0, 0], "layer": 2}]})");
    const std::string expected =
        "Cart tag=Player layer=5 active=1 at=(1,2,3)\n"
        "  Part enabled=1 count=0 label=cart steps=1;2;3; offset=(0,1,0) target=Bed partner=Bed\n"
        "  Bed tag=Untagged layer=0 active=0 at=(0,0,0)\n"
        "    Part enabled=0 count=0 label= steps= offset=(0,0,0) target=none partner=Cart\n"
        "  LeftWheel tag=Round layer=2 active=1 at=(-1,0,0)\n"
        "    Part enabled=1 count=4 label= steps= offset=(0,0,0) target=LeftWheel partner=none\n";

    Object* first = Spawn("Cart");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Describe(*first), expected);
    Part* firstBody = first->GetComponent<Part>();
    firstBody->steps.push_back(9);
    firstBody->label = "changed";

    for (int spawn = 2; spawn <= 3; ++spawn) {
        SCOPED_TRACE("spawn " + std::to_string(spawn));
        Object* again = Spawn("Cart");
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(Describe(*again), expected);
    }
    // The nested template spawned alone, from what the cart's first spawn kept of it.
    Object* wheel = Spawn("Wheel");
    EXPECT_EQ(Describe(*wheel),
              "Wheel tag=Round layer=0 active=1 at=(0,0,0)\n"
              "  Part enabled=1 count=4 label= steps= offset=(0,0,0) target=Wheel partner=none\n");
}

// A spawn that fails says so every time, as a first spawn would, and leaves nothing behind:
// a first spawn's fault is not kept as a good plan, and a field that names a file is looked up
// again at each spawn.
TEST_F(TemplatesTest, ASpawnThatFailsFailsAlikeEveryTime) {
    struct Case {
        const char* name;
        const char* text;
        const char* removedAfterFirst;  // a file taken away once the first spawn is done
        const char* expected;           // what every spawn after that says
    };
    const Case cases[] = {
        {"Dangling", R"({"name": "Dangling", "components": [{"type": "Part", "target": {"ref": "nowhere"}}]})",
         nullptr, "data/Dangling.json: components[0].target: no object with id \"nowhere\" in this template"},
        {"Miscounted", R"({"name": "Miscounted", "components": [{"type": "Part", "label": "x", "count": "many"}]})",
         nullptr, "data/Miscounted.json: components[0].count: expected an integer, got the text \"many\""},
        {"Spares", R"({"name": "Spares", "components": [{"type": "Part", "spare": "Spare"}]})", "Spare",
         "data/Spares.json: components[0].spare: no template named \"Spare\" (expected the file data/Spare.json)"},
    };
    Write("Spare", R"({"name": "Spare"})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.name, c.text);
        if (c.removedAfterFirst) {
            ASSERT_NE(Spawn(c.name), nullptr);
            app.GetScene().Clear();
            std::filesystem::remove(folder.Path() / "data" / (std::string(c.removedAfterFirst) + ".json"));
        }
        for (int spawn = 0; spawn < 2; ++spawn) {
            try {
                Spawn(c.name);
                ADD_FAILURE() << "no error at try " << spawn;
            } catch (const DataError& error) {
                EXPECT_EQ(Message(error), c.expected);
            }
            EXPECT_TRUE(app.GetScene().Roots().empty());
        }
    }
}

// A type registered again under its name replaces the old one, for the templates spawned before
// too; the old type is not found any more.
TEST_F(TemplatesTest, ATypeRegisteredAgainServesLaterSpawns) {
    ComponentRegistry& registry = app.GetRegistry();
    registry.Register<Counter>("Counter").Field("count", &Counter::count);
    Write("Tally", R"({"name": "Tally", "components": [{"type": "Counter", "count": 2}]})");
    Object* before = Spawn("Tally");
    ASSERT_NE(before, nullptr);
    ASSERT_NE(before->GetComponent<Counter>(), nullptr);

    registry.Register<LoudCounter>("Counter").Field("count", &LoudCounter::count);
    EXPECT_EQ(registry.TypeOf(*before->GetComponent<Counter>()), nullptr);
    Object* after = Spawn("Tally");
    ASSERT_NE(after, nullptr);
    const auto* loud = after->GetComponent<LoudCounter>();
    ASSERT_NE(loud, nullptr);
    EXPECT_EQ(loud->count, 2);
}

// The nesting limit counts from the outermost spawn: templates spawned alone before, within the
// limit, still make a deeper nesting fail where it passes the limit.
TEST_F(TemplatesTest, NestingPastTheLimitFailsThoughItsInnerTemplatesWereSpawnedAlone) {
    constexpr int LAST = 17;  // Link_0 nests Link_1, ... down to Link_17: 17 nestings
    for (int i = 0; i < LAST; ++i)
        Write("Link_" + std::to_string(i),
              R"({"name": "Link", "children": [{"template": "Link_)" + std::to_string(i + 1) + R"("}]})");
    Write("Link_" + std::to_string(LAST), R"({"name": "Link"})");

    ASSERT_NE(Spawn("Link_1"), nullptr);  // 16 nestings: the most there may be
    try {
        Spawn("Link_0");
        ADD_FAILURE() << "17 nestings were taken";
    } catch (const DataError& error) {
        EXPECT_EQ(Message(error), "data/Link_17.json: templates nest too deep (a template that contains itself?)");
    }
}

}  // namespace
}  // namespace Engine
