// Animation clips: reading and checking clip files, sampling their curves below an object, and
// the clip player's events on the headless app's 1/60 s clock.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/Clip.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/app/HeadlessApp.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Morphable.h"
#include "engine/scene/Scene.h"
#include "engine/time/Clock.h"
#include "support/TestSupport.h"
#include "unit/TestTint.h"

namespace Engine {
namespace {

using Journal = std::vector<std::string>;

// Where every Listener writes. The fixture points it at its own journal and resets it afterwards;
// Note uses it unchecked, so a Listener may only receive events while a ClipTest is alive.
Journal* listened = nullptr;

// Receives clip events by name and writes "<event>(<argument>)@<frame>".
class Listener : public Component {
public:
    void Hit() { Note("Hit", ""); }
    void Count(int n) { Note("Count", std::to_string(n)); }
    void Say(std::string text) { Note("Say", text); }
    // Cuts the fixed six decimals down to three characters, so 1.5 is noted as "1.5" and not
    // "1.500000".
    void Weigh(float value) { Note("Weigh", std::to_string(value).substr(0, 3)); }
    void Vanish() {
        // Noted first, because the next call destroys the object this component sits on; nothing
        // of the component may be used after it.
        Note("Vanish", "");
        GetObject().GetScene().DestroyImmediate(&GetObject());
    }

private:
    void Note(const std::string& name, const std::string& argument) {
        // The frame number is the app's running count, not the clip's time, so it keeps growing
        // when a clip restarts or a second one is played.
        listened->push_back(name + "(" + argument + ")@" + std::to_string(App::Current().GetClock().FrameCount()));
    }
};

// Stands in for a mesh with morphs: it keeps the last weight written for each index, so a test can
// read back what a curve set.
class TestMorph : public Component, public Morphable {
public:
    void SetMorphWeight(int index, float weight) override { weights[index] = weight; }
    std::map<int, float> weights;
};

// Parses the text directly, without touching the disk. The path is only the name that errors
// carry, which the bad clip test compares.
Clip ReadClip(const std::string& text) { return Clip::Read(DataReader(Json::parse(text), "data/Clips/Test.json")); }

// One curve for each kind of target. Without a path a curve drives the sampled object itself,
// otherwise the object found below it. Curves that name no interpolation are linear, and a key's
// own setting overrides its curve's: morph[2] rises linearly to 1 at 0.5 s, then holds there until
// the key at 1 s.
const char* POSE_CLIP = R"({
  "length": 1.0,
  "curves": [
    {"path": "Body/Roof", "property": "localPosition.y", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 2}]},
    {"path": "Body", "property": "localScale", "interpolation": "Step",
     "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 0.5, "value": [2, 2, 2]}]},
    {"property": "localEulerAngles", "interpolation": "Smooth",
     "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 90, 0]}]},
    {"property": "colorAlpha", "keys": [{"time": 0, "value": 1}, {"time": 1, "value": 0}]},
    {"path": "Body", "property": "morph[2]",
     "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 1, "interpolation": "Step"}, {"time": 1, "value": 0}]}
  ]
})";

// The list is out of time order, so the player's order cannot come from the file alone. Count and
// the "hi" text share 0.5 s and keep their order in the file, and Weigh sits exactly on the clip's
// end.
const char* EVENTS_CLIP = R"({
  "length": 1.0,
  "events": [
    {"time": 1, "name": "Weigh", "argument": 1.5},
    {"time": 0.5, "name": "Count", "argument": 2},
    {"time": 0, "name": "Hit"},
    {"time": 0.5, "name": "Say", "argument": "hi"},
    {"time": 0.205, "name": "Say", "argument": "a"},
    {"time": 0.21, "name": "Say", "argument": "b"}
  ]
})";

// Runs an app over a temporary data folder holding the two clips above, with Listener's methods
// registered under the names those clips use. The journal is connected first, before a test can
// play anything.
class ClipTest : public ::testing::Test {
protected:
    ClipTest() {
        listened = &journal;
        folder.Write("data/Clips/Pose.json", POSE_CLIP);
        folder.Write("data/Clips/Events.json", EVENTS_CLIP);
        // Events find their methods by these names, and the argument in the JSON becomes the
        // method's parameter: 2 arrives as an int, 1.5 as a float, "hi" as a string. The type's
        // name also lets a template ask for a Listener.
        app.GetRegistry()
            .Register<Listener>("Listener")
            .Method("Hit", &Listener::Hit)
            .Method("Count", &Listener::Count)
            .Method("Say", &Listener::Say)
            .Method("Weigh", &Listener::Weigh)
            .Method("Vanish", &Listener::Vanish);
    }
    // This body runs before the members are destroyed, so the pointer is cleared while the journal
    // still exists and never dangles.
    ~ClipTest() override { listened = nullptr; }

    static HeadlessApp::Options MakeOptions(const TestSupport::TempFolder& folder) {
        return TestSupport::HeadlessOptions(folder.Path() / "data", folder.Path() / "user");
    }
    // An object with a Body and a Body/Roof below it, a tint and a shape.
    Object* MakeCar() {
        Object* car = scene.CreateObject("car");
        car->AddComponent<TestTint>();
        Object* body = scene.CreateObject("Body", car);
        body->AddComponent<TestMorph>();
        scene.CreateObject("Roof", body);
        return car;
    }
    ClipPlayer* MakePlayer(Object* object) {
        // The listener shares the player's object, which is where the events of the clip arrive.
        object->AddComponent<Listener>();
        return object->AddComponent<ClipPlayer>();
    }

    Journal journal;
    // Order matters here: the app's options need the folder, and the scene reference needs the
    // app.
    TestSupport::TempFolder folder{"clip"};
    HeadlessApp app{MakeOptions(folder)};
    Scene& scene = app.GetScene();
};

// Samples the clip directly, without a player or a clock, so a time in the table can be checked on
// its own and the frames play no part.
TEST_F(ClipTest, SamplesEveryCurveBelowTheObject) {
    const Clip clip = ReadClip(POSE_CLIP);
    Object* car = MakeCar();
    Object* body = car->FindInChildren("Body");
    Object* roof = car->FindInChildren("Roof");
    struct Case {
        float time;
        float roofY, scale, eulerY, alpha, morph;
    };
    // Worked for 0.25 s: the roof is a quarter of the way to 2, so 0.5; the scale's step at 0.5 s
    // has not come, so 1; alpha has lost a quarter; the morph is halfway to its key at 0.5 s. The
    // turn uses 3 * 0.0625 - 2 * 0.015625 = 0.15625 of 90 degrees.
    const Case cases[] = {
        {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f},
        {0.25f, 0.5f, 1.0f, 90.0f * 0.15625f, 0.75f, 0.5f},  // smooth: 3u² - 2u³ of 0.25
        {0.75f, 1.5f, 2.0f, 90.0f * 0.84375f, 0.25f, 1.0f},  // a step key holds its value
        {1.0f, 2.0f, 2.0f, 90.0f, 0.0f, 0.0f},
        {5.0f, 2.0f, 2.0f, 90.0f, 0.0f, 0.0f},  // past the end: clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        clip.Sample(*car, c.time);
        EXPECT_NEAR(roof->GetTransform().LocalPosition().y, c.roofY, 1e-5f);
        EXPECT_EQ(body->GetTransform().LocalScale(), Vec3(c.scale));
        EXPECT_NEAR(car->GetTransform().LocalEulerAngles().y, c.eulerY, 1e-3f);
        EXPECT_NEAR(car->GetComponent<TestTint>()->color.a, c.alpha, 1e-5f);
        EXPECT_NEAR(body->GetComponent<TestMorph>()->weights[2], c.morph, 1e-5f);
    }
    EXPECT_TRUE(clip.MissingTargets(*car).empty());
    Object* bare = scene.CreateObject("bare");
    // One entry for each curve that finds no target, in the order of the file. Body is listed
    // twice, for its scale and for its morph, and the turn is absent because the object itself can
    // always take it.
    EXPECT_EQ(clip.MissingTargets(*bare),
              (std::vector<std::string>{"no object at Body/Roof", "no object at Body", "nothing to tint at the object itself",
                                        "no object at Body"}));
    clip.Sample(*bare, 0.5f);  // what it cannot reach it skips
    // The one curve that does apply still runs: the smooth curve at half time gives 3 * 0.25 - 2 *
    // 0.125 = 0.5, so 45 degrees.
    EXPECT_NEAR(bare->GetTransform().LocalEulerAngles().y, 45.0f, 1e-3f);
}

// Play itself raises nothing: the event at time 0 comes with the first step. After that an event
// belongs to the first frame whose time reaches it, so 0.5 s is frame 30 and 1 s is frame 60.
TEST_F(ClipTest, EventsFireOnceEachInTimeOrderAtTheirFrames) {
    Object* object = scene.CreateObject("popup");
    ClipPlayer* player = MakePlayer(object);
    int finished = 0;
    player->OnFinished.Add(player, [&] { ++finished; });
    ASSERT_TRUE(player->Play("Events"));
    // Twenty frames more than the clip needs, which would show an event or the finished callback
    // coming twice.
    app.Step(80);
    // 0.205 and 0.21 s both fall in frame 13 (0.2167 s).
    EXPECT_EQ(journal, (Journal{"Hit()@1", "Say(a)@13", "Say(b)@13", "Count(2)@30", "Say(hi)@30", "Weigh(1.5)@60"}));
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(player->IsPlaying());
    // The last frame stops exactly at the clip's length, and the time stays there after the end.
    EXPECT_EQ(player->Time(), 1.0);
}

// Going back to 0 makes the events already raised due again, the one at time 0 included.
TEST_F(ClipTest, SetTimeZeroRestartsARunningClip) {
    Object* object = scene.CreateObject("popup");
    ClipPlayer* player = MakePlayer(object);
    player->Play("Events");
    // Leaves the clip at about 0.67 s, past Hit, Say and Count but before its end, so it is still
    // running when it is set back.
    app.Step(40);
    journal.clear();
    player->SetTime(0.0);
    EXPECT_EQ(player->Time(), 0.0);
    app.Step(60);
    // The first run's frames moved on by the 40 already counted: 1, 13, 30 and 60 become 41, 53,
    // 70 and 100.
    EXPECT_EQ(journal, (Journal{"Hit()@41", "Say(a)@53", "Say(b)@53", "Count(2)@70", "Say(hi)@70", "Weigh(1.5)@100"}));
}

// A pass lasts 0.5 s, or 30 frames. On the frame that wraps, the event at the clip's end comes
// first, then the one at time 0 of the next pass.
TEST_F(ClipTest, LoopingClipRaisesItsEventsEveryPassIncludingTheWrap) {
    folder.Write("data/Clips/Spin.json", R"({"length": 0.5, "wrap": "Loop",
        "curves": [{"property": "localPosition.x", "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 1}]}],
        "events": [{"time": 0, "name": "Hit"}, {"time": 0.25, "name": "Count", "argument": 1},
                   {"time": 0.5, "name": "Say", "argument": "end"}]})");
    Object* object = scene.CreateObject("wheel");
    ClipPlayer* player = MakePlayer(object);
    player->Play("Spin");
    app.Step(45);
    EXPECT_EQ(journal, (Journal{"Hit()@1", "Count(1)@15", "Say(end)@30", "Hit()@30", "Count(1)@45"}));
    EXPECT_TRUE(player->IsPlaying());
    // 45 frames are 0.75 s, one pass and 0.25 s of the second, so the curve from 0 to 1 stands at
    // half.
    EXPECT_NEAR(object->GetTransform().LocalPosition().x, 0.5f, 1e-5f);

    // Several passes in one frame: each event once per pass.
    journal.clear();
    // Restarts at frame 45, so Hit follows at 46. At 0.05 s a frame, 0.25 s is reached five frames
    // on, at 50, and the end at 55.
    player->SetTime(0.0);
    player->speed = 3.0f;  // one frame moves 0.05 s: the pass ends with frame 55
    app.Step(10);
    player->speed = 60.0f;  // 1 s in one frame: two whole passes
    app.Step();
    // The pass has just wrapped to 0 and raised its Hit, so the long frame starts with Count. Two
    // rounds of Count, Say and Hit follow, the last Hit opening the pass after them.
    EXPECT_EQ(journal, (Journal{"Hit()@46", "Count(1)@50", "Say(end)@55", "Hit()@55",                 //
                                "Count(1)@56", "Say(end)@56", "Hit()@56", "Count(1)@56", "Say(end)@56", "Hit()@56"}));
}

// Three events share 0.1 s, with the interrupting one in the middle: Hit must be heard, Count must
// not, and the clip must not report that it finished. Listener has no Stop, so that name is
// answered by the player itself.
TEST_F(ClipTest, AnEventThatStopsOrDestroysThePlayerEndsTheRestOfThatFrame) {
    for (const char* interrupt : {"Stop", "Vanish"}) {
        SCOPED_TRACE(interrupt);
        journal.clear();
        folder.Write(std::string("data/Clips/") + interrupt + ".json",
                     std::string(R"({"length": 0.5, "events": [{"time": 0.1, "name": "Hit"}, {"time": 0.1, "name": ")") +
                         interrupt + R"("}, {"time": 0.1, "name": "Count", "argument": 3}]})");
        Object* object = scene.CreateObject("popup");
        // A Ref instead of a plain pointer, since Vanish destroys the player during the steps; it
        // then tests as false below.
        Ref<ClipPlayer> player(MakePlayer(object));
        int finished = 0;
        player->OnFinished.Add(player.Get(), [&] { ++finished; });
        player->Play(interrupt);
        app.Step(40);
        // The clip starts 40 frames before this count, and 0.1 s is its sixth frame, hence 40 - 6
        // = 34. Counting back from the current frame works for the second round too, where the
        // clock has already moved on.
        EXPECT_EQ(journal.front(), "Hit()@" + std::to_string(app.GetClock().FrameCount() - 34));
        EXPECT_EQ(std::count_if(journal.begin(), journal.end(), [](const std::string& e) { return e.rfind("Count", 0) == 0; }),
                  0);
        EXPECT_EQ(finished, 0);
        if (player) {
            EXPECT_FALSE(player->IsPlaying()) << "the clip's own event stopped it";
            // Only after Stop. After Vanish the object is already gone and this plain pointer must
            // not be used.
            scene.DestroyImmediate(object);
        }
    }
}

// Nothing calls Play here: spawning the template and stepping the app is enough. 30 frames at
// double speed cover the clip's whole second, so the roof stands at its last key.
TEST_F(ClipTest, TemplateFieldsPlayOnStartAtTheirSpeed) {
    folder.Write("data/Popup.json", R"({"name": "Popup", "components": [
        {"type": "Listener"}, {"type": "ClipPlayer", "clip": "Pose", "playOnStart": true, "speed": 2}],
        "children": [{"name": "Body", "children": [{"name": "Roof"}]}]})");
    Object* popup = app.Spawn(TemplateRef{"Popup"});
    ASSERT_NE(popup, nullptr);
    Log::Capture capture;
    app.Step(30);
    EXPECT_EQ(popup->FindInChildren("Roof")->GetTransform().LocalPosition().y, 2.0f) << "the end pose after 0.5 s at 2x";
    EXPECT_FALSE(popup->GetComponent<ClipPlayer>()->IsPlaying());
}

// A clip that cannot be read or found makes Play return false and logs an error naming the file.
// Targets that are absent only cause warnings, and the clip runs to its end all the same.
TEST_F(ClipTest, APlayerReportsMissingAndBrokenClips) {
    folder.Write("data/Clips/Broken.json", R"({"length": 1, "curves": [{"property": "size", "keys": []}]})");
    Object* object = scene.CreateObject("popup");
    ClipPlayer* player = MakePlayer(object);
    Log::Capture capture;
    EXPECT_FALSE(player->Play("Broken"));
    EXPECT_FALSE(player->Play("Nowhere"));
    player->Play("Pose");  // the object has no Body: warned once per missing target
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "data/Clips/Broken.json: curves[0].property"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "data/Clips/Nowhere.json"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "data/Clips/Pose.json on 'popup': no object at Body/Roof"));
    EXPECT_TRUE(player->IsPlaying());
    app.Step(60);
    EXPECT_FALSE(player->IsPlaying());
}

// For each bad text the error must carry the exact path of the field, with list positions counted
// from 0, so the author of a clip can find the place.
TEST(ClipReadTest, ABadClipNamesTheFieldAndTheProblem) {
    struct Case {
        const char* json;
        const char* field;
        const char* problem;
    };
    // The third column is only a part of the expected message, so its wording may change around
    // it. Where a value is the mistake, as with "Sometimes" or "Bumpy", the message has to quote
    // it.
    const Case cases[] = {
        {R"({"wrap": "Once"})", "length", "missing"},
        {R"({"length": 0})", "length", "at least"},
        {R"({"length": 1, "lenght": 2})", "lenght", "unknown field"},
        {R"({"length": 1, "wrap": "Sometimes"})", "wrap", "Sometimes"},
        {R"({"length": 1, "curves": [{"property": "localSize", "keys": [{"time": 0, "value": 1}]}]})",
         "curves[0].property", "unknown property"},
        {R"({"length": 1, "curves": [{"property": "morph[two]", "keys": [{"time": 0, "value": 1}]}]})",
         "curves[0].property", "unknown property"},
        {R"({"length": 1, "curves": [{"property": "localScale", "keys": []}]})", "curves[0].keys", "at least one key"},
        {R"({"length": 1, "curves": [{"property": "localScale", "keys": [{"time": 0, "value": 2}]}]})",
         "curves[0].keys[0].value", "list of 3"},
        {R"({"length": 1, "curves": [{"property": "colorAlpha", "keys": [{"time": 0, "value": 1}, {"time": 1.5, "value": 0}]}]})",
         "curves[0].keys[1].time", "outside the clip"},
        {R"({"length": 1, "curves": [{"property": "colorAlpha", "keys": [{"time": 0.5, "value": 1}, {"time": 0.5, "value": 0}]}]})",
         "curves[0].keys[1].time", "after the previous"},
        {R"({"length": 1, "curves": [{"property": "colorAlpha", "interpolation": "Bumpy", "keys": [{"time": 0, "value": 1}]}]})",
         "curves[0].interpolation", "Bumpy"},
        {R"({"length": 1, "curves": [{"path": "Body//Roof", "property": "colorAlpha", "keys": [{"time": 0, "value": 1}]}]})",
         "curves[0].path", "empty step"},
        {R"({"length": 1, "curves": [{"property": "color", "keys": [{"time": 0, "value": [1, 1, 1, 1]}]},
                                     {"property": "color", "keys": [{"time": 0, "value": [1, 1, 1, 1]}]}]})",
         "curves[1]", "same property as curves[0]"},
        {R"({"length": 1, "events": [{"time": -0.1, "name": "Hit"}]})", "events[0].time", "outside the clip"},
        {R"({"length": 1, "events": [{"time": 0.1, "name": ""}]})", "events[0].name", "needs a name"},
        {R"({"length": 1, "events": [{"time": 0.1, "name": "Hit", "argument": [1]}]})", "events[0].argument",
         "a number or a text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            ReadClip(c.json);
            // Reached only if the text was accepted; without this line such a case would pass
            // unnoticed, as the checks sit in the handler.
            ADD_FAILURE() << "read without an error";
        } catch (const DataError& error) {
            EXPECT_EQ(error.file, "data/Clips/Test.json");
            EXPECT_EQ(error.field, c.field);
            EXPECT_NE(error.problem.find(c.problem), std::string::npos) << error.problem;
        }
    }
}

}  // namespace
}  // namespace Engine
