// Animators: controller files checked field by field, triggers and direct plays moving between
// states, the clip events of a state at their frames on the headless app's 1/60 s clock, and
// a disabled animator standing still.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/app/HeadlessApp.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/MorphMeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/time/Clock.h"
#include "support/TestSupport.h"

namespace Engine {
namespace {

using Journal = std::vector<std::string>;

// The animator raises clip events by calling registered methods by name, with no way to hand over
// a destination, so Ear reaches the running test's journal through this pointer. The fixture sets
// it in its constructor and clears it in its destructor; Note dereferences it unchecked, so an Ear
// can be called only while a fixture is alive.
Journal* heard = nullptr;

// Receives the events of the clips by name and writes "<event>@<frame>".
class Ear : public Component {
public:
    void Hit() { Note("Hit"); }
    void Land() { Note("Land"); }
    void Say(std::string text) { Note("Say " + text); }
    // Destroys the very object whose animator is raising the event, so both the Ear and the
    // Animator go away in the middle of an evaluation. The note comes first, and nothing may touch
    // the object after the destruction.
    void Vanish() {
        Note("Vanish");
        GetObject().GetScene().DestroyImmediate(&GetObject());
    }
    // Starts another state from inside an event of the current one. The Spin state must exist in
    // whichever controller raises this, as it does in Car and Busy.
    void Jump() {
        Note("Jump");
        GetObject().GetComponent<Animator>()->Play("Spin");
    }

private:
    // The number is the app's frame count since its start, not the frame within the state. A state
    // entered after five idle frames therefore notes its 15th frame as 20.
    static void Note(const std::string& what) {
        heard->push_back(what + "@" + std::to_string(App::Current().GetClock().FrameCount()));
    }
};

// Jump: 0.5 s, y up to 1 and back; Hit at 0.25, Land at the end.
const char* JUMP_CLIP = R"({"length": 0.5,
    "curves": [{"path": "Body", "property": "localPosition.y",
                "keys": [{"time": 0, "value": 0}, {"time": 0.25, "value": 1}, {"time": 0.5, "value": 0}]}],
    "events": [{"time": 0.25, "name": "Hit"}, {"time": 0.5, "name": "Land"}]})";
// The curve names no path, so it turns the animated object itself instead of a child. Looping
// means the clip has no end.
const char* SPIN_CLIP = R"({"length": 1, "wrap": "Loop",
    "curves": [{"property": "localEulerAngles", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 360, 0]}]}]})";
// Ramps a single morph weight from 0 to 1 over half a second, so the weight is 0.5 after 15
// frames.
const char* DENT_CLIP = R"({"length": 0.5,
    "curves": [{"path": "Body", "property": "morph[2]", "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 1}]}]})";
// Go and Dent have no "from" and are taken from whatever state is current, while Back is taken
// from Spin alone. Jump has a "next" and leaves by itself when its clip ends; Dented has none and
// holds its last pose.
const char* CAR_CONTROLLER = R"({
    "triggers": ["Go", "Back", "Dent"],
    "defaultState": "Idle",
    "states": [
        {"name": "Idle"},
        {"name": "Jump", "clip": "Jump", "next": "Idle"},
        {"name": "Spin", "clip": "Spin"},
        {"name": "Dented", "clip": "Dent"}
    ],
    "transitions": [
        {"trigger": "Go", "to": "Jump"},
        {"trigger": "Back", "from": "Spin", "to": "Idle"},
        {"trigger": "Dent", "to": "Dented"}
    ]})";

// Each test gets its own data folder and its own app, so frame counts start at zero and journals
// do not mix. The member order matters: the folder must exist before the app, whose options are
// made from its path, and the scene reference is taken from the finished app.
class AnimatorTest : public ::testing::Test {
protected:
    // The members are already built when this body runs, so the files appear after the app has
    // started. That works because a controller is read when SetController or a spawn asks for it,
    // which also lets single tests add files later.
    AnimatorTest() {
        heard = &journal;
        folder.Write("data/Clips/Jump.json", JUMP_CLIP);
        folder.Write("data/Clips/Spin.json", SPIN_CLIP);
        folder.Write("data/Clips/Dent.json", DENT_CLIP);
        folder.Write("data/Animators/Car.json", CAR_CONTROLLER);
        // The names given here are what the "name" fields of the clip events are matched against.
        // A new event method on Ear has to be registered too before a clip can raise it.
        app.GetRegistry()
            .Register<Ear>("Ear")
            .Method("Hit", &Ear::Hit)
            .Method("Land", &Ear::Land)
            .Method("Say", &Ear::Say)
            .Method("Vanish", &Ear::Vanish)
            .Method("Jump", &Ear::Jump);
    }
    ~AnimatorTest() override { heard = nullptr; }

    static HeadlessApp::Options MakeOptions(const TestSupport::TempFolder& folder) {
        return TestSupport::HeadlessOptions(folder.Path() / "data", folder.Path() / "user");
    }
    // A car root with a Body below it, an event listener and an animator on the Car controller.
    Animator* MakeCar() {
        // The child must be called "Body", as the Jump and Dent curves find their target by that
        // path and BodyY looks it up by the same name.
        Object* car = scene.CreateObject("car");
        scene.CreateObject("Body", car);
        car->AddComponent<Ear>();
        Animator* animator = car->AddComponent<Animator>();
        EXPECT_TRUE(animator->SetController("Car"));
        return animator;
    }
    // Reads the one value the Jump curve drives: 0 at the start, 1 at 0.25 s and 0 again at 0.5 s.
    float BodyY(Animator* animator) {
        return animator->GetObject().FindInChildren("Body")->GetTransform().LocalPosition().y;
    }

    Journal journal;
    TestSupport::TempFolder folder{"animator"};
    HeadlessApp app{MakeOptions(folder)};
    Scene& scene = app.GetScene();
};

TEST_F(AnimatorTest, ATriggerPlaysItsStateWithItsEventsThenTheNextState) {
    Animator* animator = MakeCar();
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    // Five idle frames first, so that the frame count and the time in the state differ and the
    // journal shows which of the two an event follows.
    app.Step(5);
    // Set during a frame's updates, as the game does: the same frame shows it, one delta in.
    app.GetRegistry().InvokeOnObject(animator->GetObject(), "SetTrigger", std::string("Go"));
    // Setting a trigger only marks it. The state changes when the next step evaluates the
    // animator, which then clears the mark.
    EXPECT_TRUE(animator->IsTriggerSet("Go"));
    app.Step();
    EXPECT_EQ(animator->CurrentStateName(), "Jump");
    EXPECT_FALSE(animator->IsTriggerSet("Go")) << "used up";
    EXPECT_NEAR(animator->StateTime(), 1.0 / 60.0, 1e-9);
    // With the frame already taken this makes 15 frames, or 0.25 s: the top of the jump and half
    // of the 0.5 s clip.
    app.Step(14);
    EXPECT_NEAR(BodyY(animator), 1.0f, 1e-5f);
    EXPECT_NEAR(animator->NormalizedTime(), 0.5, 1e-6);
    app.Step(15);
    // 0.25 s is the 15th frame of the state (frame 20), its end the 30th (frame 35).
    EXPECT_EQ(journal, (Journal{"Hit@20", "Land@35"}));
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_NEAR(BodyY(animator), 0.0f, 1e-5f);
    app.Step(60);
    EXPECT_EQ(journal.size(), 2u) << "the idle state raises nothing";
}

TEST_F(AnimatorTest, ATriggerNoTransitionTakesWaitsUntilOneDoesOrItIsReset) {
    Animator* animator = MakeCar();
    // The animator is in Idle, where no transition takes Back. It stays set through the three
    // frames below instead of being dropped.
    animator->SetTrigger("Back");  // only from Spin
    app.Step(3);
    EXPECT_TRUE(animator->IsTriggerSet("Back"));
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    // Play leaves the waiting trigger set, so the next step finds Spin current and Back pending
    // and goes straight on to Idle.
    animator->Play("Spin");
    app.Step();
    EXPECT_EQ(animator->CurrentStateName(), "Idle") << "taken at the first evaluation from Spin";

    animator->Play("Spin");
    animator->SetTrigger("Back");
    // Taking the trigger back before a step means no evaluation sees it, so Spin keeps running.
    // Its clip lasts 1 s, which makes the normalized time after three frames 3/60.
    animator->ResetTrigger("Back");
    app.Step(3);
    EXPECT_EQ(animator->CurrentStateName(), "Spin");
    EXPECT_NEAR(animator->NormalizedTime(), 3.0 / 60.0, 1e-6);
}

TEST_F(AnimatorTest, PlayStartsAStateAtOnceFromTimeZero) {
    Animator* animator = MakeCar();
    animator->SetTrigger("Go");
    // Go is taken on frame 1, so Hit falls on frame 15. Frame 20 is between the top of the jump
    // and the landing, where the body is still off the ground.
    app.Step(20);
    // Again from the start, in the middle of the clip: its events come again.
    animator->Play("Jump");
    EXPECT_EQ(animator->StateTime(), 0.0);
    EXPECT_EQ(BodyY(animator), 0.0f) << "the pose at time 0 is set at once";
    // Counted from the restart at frame 20, Hit comes 15 frames later at 35 and Land 30 frames
    // later at 50. The first round's Land is missing because the restart cut it off.
    app.Step(30);
    EXPECT_EQ(journal, (Journal{"Hit@15", "Hit@35", "Land@50"}));
    // A looping state keeps going round.
    animator->Play("Spin");
    // 90 frames are 1.5 s of a 1 s loop, and the normalized time wraps to 0.5 instead of growing
    // to 1.5.
    app.Step(90);
    EXPECT_EQ(animator->CurrentStateName(), "Spin");
    EXPECT_NEAR(animator->NormalizedTime(), 0.5, 1e-6);
}

TEST_F(AnimatorTest, ADisabledAnimatorStandsStillAndRaisesNothing) {
    Animator* animator = MakeCar();
    animator->SetTrigger("Go");
    // Ten frames stop short of the Hit at 0.25 s. Had the clock gone on during the 60 disabled
    // frames, both Hit and Land would have been noted.
    app.Step(10);
    animator->SetEnabled(false);
    app.Step(60);
    EXPECT_TRUE(journal.empty());
    EXPECT_NEAR(animator->StateTime(), 10.0 / 60.0, 1e-9);
    // Triggers and plays wait for it; a play does not even set the pose.
    const float y = BodyY(animator);
    // The body hangs between the keys for 0 and 1 here, so a pose set at time 0 would show as a
    // changed height.
    animator->Play("Jump");
    EXPECT_EQ(BodyY(animator), y);
    // Play changes the current state even while disabled, but the trigger needs an evaluation.
    // Dent is therefore still pending when the animator is enabled again and is taken on the first
    // step.
    animator->SetTrigger("Dent");
    app.Step(30);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(animator->CurrentStateName(), "Jump");
    animator->SetEnabled(true);
    app.Step();
    EXPECT_EQ(animator->CurrentStateName(), "Dented");
}

TEST_F(AnimatorTest, AnEventThatPlaysOrDestroysEndsThatEvaluation) {
    // Three events share the time 0.1 to show their order: "a" is raised, Jump plays Spin, and "b"
    // must then be dropped. The events at 0.2 are out of reach, because Jump has left the clip by
    // then.
    folder.Write("data/Clips/Busy.json", R"({"length": 0.2, "events": [{"time": 0.1, "name": "Say", "argument": "a"},
        {"time": 0.1, "name": "Jump"}, {"time": 0.1, "name": "Say", "argument": "b"}, {"time": 0.2, "name": "Vanish"},
        {"time": 0.2, "name": "Say", "argument": "c"}]})");
    // Without a "defaultState" the animator starts in the first state listed, which is Busy.
    folder.Write("data/Animators/Busy.json", R"({"triggers": ["Again"], "states": [{"name": "Busy", "clip": "Busy"},
        {"name": "Spin", "clip": "Spin"}], "transitions": [{"trigger": "Again", "to": "Busy"}]})");
    Object* car = scene.CreateObject("car");
    car->AddComponent<Ear>();
    // A Ref, because the car is destroyed during the test. It turns false then, where a plain
    // pointer would dangle.
    Ref<Animator> animator(car->AddComponent<Animator>());
    animator->SetController("Busy");
    app.Step(10);
    EXPECT_EQ(journal, (Journal{"Say a@6", "Jump@6"}));
    EXPECT_EQ(animator->CurrentStateName(), "Spin");
    animator->SetTrigger("Again");
    // Again is taken on frame 11, so the events at 0.1 s, the sixth frame of the state, fall on
    // frame 16.
    app.Step(20);
    EXPECT_EQ(journal, (Journal{"Say a@6", "Jump@6", "Say a@16", "Jump@16"}));
    // Without the Jump: a new clip whose end destroys the car.
    folder.Write("data/Clips/End.json", R"({"length": 0.1, "events": [{"time": 0.1, "name": "Vanish"},
        {"time": 0.1, "name": "Say", "argument": "after"}]})");
    folder.Write("data/Animators/End.json",
                 R"({"states": [{"name": "End", "clip": "End", "next": "Still"}, {"name": "Still"}]})");
    journal.clear();
    // Replacing the controller at frame 30 starts End from time zero, so Vanish comes at frame 36.
    // Neither the "after" event at the same time nor the move to Still may follow, as their object
    // is gone.
    animator->SetController("End");
    app.Step(10);
    EXPECT_EQ(journal, (Journal{"Vanish@36"}));
    EXPECT_FALSE(animator);
}

TEST_F(AnimatorTest, AMorphCurveDrivesTheBodysMorphWeight) {
    Animator* animator = MakeCar();
    // The renderer arrives after MakeCar has set the controller, so the curve has to find a target
    // that was added later.
    auto* body = animator->GetObject().FindInChildren("Body")->AddComponent<MorphMeshRenderer>();
    Log::Capture capture;
    animator->SetTrigger("Dent");
    app.Step(15);
    EXPECT_NEAR(body->GetWeight(2), 0.5f, 1e-5f);
    EXPECT_EQ(body->GetWeight(1), 0.0f);
    // 45 frames are 0.75 s, past the end of the 0.5 s clip. The weight stays at its last key.
    app.Step(30);
    EXPECT_NEAR(body->GetWeight(2), 1.0f, 1e-6f);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 0u) << "the renderer counts as the body's morph targets";
}

TEST_F(AnimatorTest, UnknownNamesFromCodeWarnOnce) {
    Animator* animator = MakeCar();
    Log::Capture capture;
    animator->SetTrigger("Jmup");
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "data/Animators/Car.json): no trigger \"Jmup\""));
    animator->Play("Nowhere");
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "no state \"Nowhere\""));
    // Ten evaluations follow so that the count of two below also shows that nothing is repeated
    // frame by frame.
    app.Step(10);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_EQ(capture.Count(LogLevel::Warning), 2u);

    Object* bare = scene.CreateObject("bare");
    Animator* none = bare->AddComponent<Animator>();
    none->SetTrigger("Go");
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Animator on 'bare': no controller"));
    EXPECT_FALSE(none->SetController("Missing"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "data/Animators/Missing.json"));
    // An animator left without a controller must get through a frame as well.
    app.Step();
}

TEST_F(AnimatorTest, TemplatesNameTheControllerAndBrokenOnesAreReportedAtSpawn) {
    folder.Write("data/Car.json", R"({"name": "Car", "components": [{"type": "Ear"}, {"type": "Animator", "controller": "Car"}],
        "children": [{"name": "Body"}]})");
    folder.Write("data/Animators/Broken.json", R"({"states": []})");
    folder.Write("data/Wreck.json", R"({"name": "Wreck", "components": [{"type": "Animator", "controller": "Broken"}]})");
    Object* car = app.Spawn(TemplateRef{"Car"});
    ASSERT_NE(car, nullptr);
    car->GetComponent<Animator>()->SetTrigger("Go");
    app.Step(15);
    EXPECT_EQ(journal, (Journal{"Hit@15"}));
    Log::Capture capture;
    // The broken controller does not stop the spawn: the object and its Animator exist, and the
    // error goes to the log.
    Object* wreck = app.Spawn(TemplateRef{"Wreck"});
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "data/Animators/Broken.json: states: a controller needs at least one state"));
    app.Step(3);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u) << "reported once";
    EXPECT_EQ(wreck->GetComponent<Animator>()->CurrentStateName(), "");
}

TEST_F(AnimatorTest, ABadControllerNamesTheFieldAndTheProblem) {
    // A clip that fails to load itself, for the case that expects the clip's problem to be passed
    // on through the controller's error.
    folder.Write("data/Clips/Broken.json", R"({"length": -1})");
    // The field must match exactly, while the problem needs only to occur somewhere in the
    // message.
    struct Case {
        const char* json;
        const char* field;
        const char* problem;
    };
    const Case cases[] = {
        {R"({"states": []})", "states", "at least one state"},
        {R"({"states": [{"name": "A"}], "stats": 1})", "stats", "unknown field"},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "states[1].name", "listed twice"},
        {R"({"states": [{"name": "A", "clip": "Nowhere"}]})", "states[0].clip", "no clip \"Nowhere\" (data/Clips/Nowhere.json)"},
        {R"({"states": [{"name": "A", "clip": "Broken"}]})", "states[0].clip", "data/Clips/Broken.json: length"},
        {R"({"states": [{"name": "A", "clip": "Jump", "next": "B"}]})", "states[0].next", "no state \"B\" (states: \"A\")"},
        {R"({"states": [{"name": "A", "next": "A"}]})", "states[0].next", "without a clip never ends"},
        {R"({"states": [{"name": "A", "clip": "Spin", "next": "A"}]})", "states[0].next", "does not end"},
        {R"({"states": [{"name": "A"}], "defaultState": "B"})", "defaultState", "no state \"B\""},
        {R"({"triggers": ["Go", "Go"], "states": [{"name": "A"}]})", "triggers[1]", "listed twice"},
        {R"({"triggers": ["Go"], "states": [{"name": "A"}], "transitions": [{"trigger": "Og", "to": "A"}]})",
         "transitions[0].trigger", "unknown trigger \"Og\" (triggers: \"Go\")"},
        {R"({"triggers": ["Go", "Stop"], "states": [{"name": "A"}], "transitions": [{"trigger": "Go", "to": "A"}]})",
         "triggers[1]", "no transition takes the trigger \"Stop\""},
        {R"({"triggers": ["Go"], "states": [{"name": "A"}], "transitions": [{"trigger": "Go", "from": "Z", "to": "A"}]})",
         "transitions[0].from", "no state \"Z\""},
        {R"({"triggers": ["Go"], "states": [{"name": "A"}], "transitions": [{"trigger": "Go"}]})", "transitions[0].to",
         "missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        folder.Write("data/Animators/Bad.json", c.json);
        Assets assets(folder.Path() / "data");  // a fresh one: nothing kept from the case before
        try {
            assets.Load<AnimatorController>("Animators/Bad");
            ADD_FAILURE() << "read without an error";
        } catch (const DataError& error) {
            // The error names the controller even when the fault lies in a clip it uses; the
            // clip's path is then part of the problem text. AsInData rewrites paths in the
            // temporary folder to the form the cases are written in.
            EXPECT_EQ(TestSupport::AsInData(error.file, folder.Path() / "data"), "data/Animators/Bad.json");
            EXPECT_EQ(error.field, c.field);
            EXPECT_NE(TestSupport::AsInData(error.problem, folder.Path() / "data").find(c.problem), std::string::npos)
                << error.problem;
        }
    }
}

}  // namespace
}  // namespace Engine
