// Tweens, sequences and the runner on the headless app's 1/60 s clock: exact end frames and end
// values, callbacks and their order, kills, loops, frozen time, destroyed targets and throwing
// callbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/HeadlessApp.h"
#include "engine/assets/DataReader.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/time/Clock.h"
#include "engine/tween/TweenRunner.h"
#include "engine/tween/Tweens.h"
#include "support/TestSupport.h"
#include "unit/TestTint.h"

namespace Engine {
namespace {

using Journal = std::vector<std::string>;

// Shared setup for the tests that need an app. The journal and folder are declared before the app
// and so outlive it, and scene comes last because it is a reference taken from the app.
class TweenTest : public ::testing::Test {
protected:
    static HeadlessApp::Options MakeOptions(const TestSupport::TempFolder& folder) {
        return TestSupport::HeadlessOptions(folder.Path(), folder.Path());
    }

    Object* Make(const std::string& name, Object* parent = nullptr) { return scene.CreateObject(name, parent); }
    // The entry is captured by value because the callback runs long after this call returns. The
    // journal is reached through this, so the fixture must outlive the callback.
    std::function<void()> Note(std::string entry) {
        return [this, entry] { journal.push_back(entry); };
    }
    // Start, update and complete of one tween or sequence, under a label.
    template <typename H>
    H& Watch(H& handle, const std::string& label) {
        // Works for tweens and sequences alike, as both offer these three chainable setters. The
        // handle is taken by reference and returned, so the caller's own handle is the one
        // watched.
        handle.OnStart(Note(label + ".start")).OnUpdate(Note(label + ".update")).OnComplete(Note(label + ".complete"));
        return handle;
    }
    uint64_t Frame() { return app.GetClock().FrameCount(); }
    int Count(const std::string& entry) const {
        return static_cast<int>(std::count(journal.begin(), journal.end(), entry));
    }
    // Drops entries by their ending, so ".update" removes "a.update" and "seq.update" but keeps
    // "callback". The length test comes first because the unsigned subtraction would wrap for an
    // entry shorter than the suffix.
    Journal Without(const std::string& suffix) const {
        Journal out;
        for (const auto& entry : journal)
            if (entry.size() < suffix.size() || entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) != 0)
                out.push_back(entry);
        return out;
    }

    Journal journal;
    TestSupport::TempFolder folder{"tween"};
    HeadlessApp app{MakeOptions(folder)};
    Scene& scene = app.GetScene();
};

TEST(EaseTest, CurvesMapEndsToThemselvesAndMidpointsToKnownValues) {
    // Walks the enum itself, so an ease added later is checked too. The ends are compared exactly,
    // since a tween has to land on its end value without rounding.
    for (const auto& member : EnumMembers<Ease>()) {
        EXPECT_EQ(Evaluate(member.value, 0.0f), 0.0f) << member.name;
        EXPECT_EQ(Evaluate(member.value, 1.0f), 1.0f) << member.name;
    }
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // The values follow from the usual formulas. InOutQuad at 0.25 is 2 * 0.25^2 = 0.125,
    // InOutQuart there is 8 * 0.25^4 = 0.03125, and InExpo at 0.5 is 2^-5 = 0.03125. Each In curve
    // mirrors its Out curve, so InBounce at 0.5 is 1 - 0.765625 = 0.234375.
    const Case cases[] = {
        {Ease::Linear, 0.5f, 0.5f},          {Ease::InQuad, 0.5f, 0.25f},      {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},    {Ease::InOutQuad, 0.75f, 0.875f}, {Ease::InCubic, 0.5f, 0.125f},
        {Ease::InOutQuart, 0.25f, 0.03125f}, {Ease::OutQuint, 0.5f, 0.96875f}, {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InExpo, 0.5f, 0.03125f},      {Ease::OutCirc, 0.5f, 0.8660254f}, {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},   {Ease::OutBack, 0.5f, 1.0876975f}, {Ease::InBack, 0.5f, -0.0876975f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-6f) << EnumName(c.ease) << " at " << c.t;
}

TEST(EaseTest, BackAndElasticOvershootAndTheRestStayInRange) {
    float outBackPeak = 0.0f, inBackLow = 0.0f, elasticPeak = 0.0f;
    for (int i = 0; i <= 100; ++i) {
        const float t = i / 100.0f;
        outBackPeak = std::max(outBackPeak, Evaluate(Ease::OutBack, t));
        inBackLow = std::min(inBackLow, Evaluate(Ease::InBack, t));
        elasticPeak = std::max(elasticPeak, Evaluate(Ease::OutElastic, t));
        for (Ease plain : {Ease::InOutQuad, Ease::OutCubic, Ease::InOutExpo, Ease::InOutCirc, Ease::InOutBounce}) {
            EXPECT_GE(Evaluate(plain, t), 0.0f) << EnumName(plain);
            EXPECT_LE(Evaluate(plain, t), 1.0f) << EnumName(plain);
        }
    }
    // The midpoint of OutBack, about 1.0877, is below this bound, so the peak has to lie elsewhere
    // on the curve. The bounds leave some slack because sampling in steps of 0.01 can miss the
    // exact extreme.
    EXPECT_GT(outBackPeak, 1.09f);
    EXPECT_LT(inBackLow, -0.09f);
    EXPECT_GT(elasticPeak, 1.3f);
}

TEST(EaseTest, ReadFromDataByName) {
    const Json data = {{"ease", "InOutBack"}, {"bad", "Wobbly"}};
    const DataReader reader(data, "data/Test.json");
    EXPECT_EQ(reader.Get<Ease>("ease"), Ease::InOutBack);
    // FAIL is reached only if Get returns normally. The caught error must name both the field and
    // the offending text, so that a data mistake can be found from the message.
    try {
        reader.Get<Ease>("bad");
        FAIL() << "an unknown ease must not read";
    } catch (const DataError& error) {
        EXPECT_EQ(error.field, "bad");
        EXPECT_NE(error.problem.find("Wobbly"), std::string::npos);
    }
}

TEST_F(TweenTest, EndsInTheFrameItsTimeIsReachedWithTheExactEndValue) {
    struct Case {
        float duration;
        float delay;
        uint64_t startFrame;
        uint64_t completeFrame;
    };
    // 1/60 s frames: 0.2 s is 12 frames, 0.125 s ends inside frame 8.
    const Case cases[] = {{0.2f, 0.0f, 1, 12}, {0.125f, 0.0f, 1, 8}, {0.0f, 0.0f, 1, 1}, {0.2f, 0.1f, 6, 18},
                          {0.0f, 0.25f, 15, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "duration " << c.duration << ", delay " << c.delay);
        Object* box = Make("box");
        box->GetTransform().SetLocalPosition({-1, 0, 0});
        // The cases share one app whose frame count keeps rising, so frames are measured from
        // here.
        const uint64_t base = Frame();
        uint64_t started = 0, completed = 0;
        int completions = 0;
        Tween tween = Tweens::MoveLocal(box, {1, 2, 3}, c.duration)
                          .SetDelay(c.delay)
                          .OnStart([&] { started = Frame() - base; })
                          .OnComplete([&] {
                              completed = Frame() - base;
                              ++completions;
                          });
        // Stops one frame short, to show that the end isn't reached early. For the case that
        // completes in frame 1 this is Step(0), and the box must still be at its old place.
        app.Step(static_cast<int>(c.completeFrame) - 1);
        EXPECT_TRUE(tween.IsActive());
        EXPECT_NE(box->GetTransform().LocalPosition(), Vec3(1, 2, 3));
        app.Step();
        EXPECT_FALSE(tween.IsActive()) << "a completed tween's handle reads dead";
        EXPECT_EQ(box->GetTransform().LocalPosition(), Vec3(1, 2, 3));
        // Extra frames would expose a second completion.
        app.Step(3);
        EXPECT_EQ(started, c.startFrame);
        EXPECT_EQ(completed, c.completeFrame);
        EXPECT_EQ(completions, 1);
        scene.DestroyImmediate(box);
    }
}

TEST_F(TweenTest, EasesBetweenTheStartTakenWhenItStartsAndTheEnd) {
    Object* box = Make("box");
    // The delay of 0.05 s is 3 frames and the move 12, so the tween starts in frame 3, is half way
    // in frame 9 and ends in frame 15.
    Tweens::MoveLocalX(box, 1.0f, 0.2f).SetDelay(0.05f);
    app.Step(2);
    box->GetTransform().SetLocalPosition({-1, 5, 0});  // moved during the delay
    app.Step(1 + 6);                                      // started in frame 3, half way after 6 more
    // OutQuad at one half is 0.75, so x runs from -1 to -1 + 2 * 0.75 = 0.5. Had the start been
    // taken at creation, when x was 0, it would read 0.75.
    EXPECT_NEAR(box->GetTransform().LocalPosition().x, -1.0f + 2.0f * 0.75f, 1e-5f) << "OutQuad by default";
    EXPECT_EQ(box->GetTransform().LocalPosition().y, 5.0f) << "one axis leaves the others alone";
    app.Step(6);
    EXPECT_EQ(box->GetTransform().LocalPosition(), Vec3(1, 5, 0));
}

TEST_F(TweenTest, FromAndRelativeEnds) {
    Object* a = Make("a");
    Object* b = Make("b");
    Object* c = Make("c");
    a->GetTransform().SetLocalPosition({2, 0, 0});
    b->GetTransform().SetLocalScale(Vec3(2));
    c->GetTransform().SetLocalEulerAngles({0, 30, 0});
    // A relative end is added to the start value: (2, 0, 0) plus (1, 1, 1) ends at (3, 1, 1).
    Tweens::MoveLocal(a, {1, 1, 1}, 0.1f).SetRelative();
    Tweens::Scale(b, 1.0f, 0.1f).From(Vec3(0.0f)).SetEase(Ease::Linear);
    Tweens::RotateLocal(c, Vec3(0, 360, 0), 0.1f).SetRelative().SetEase(Ease::Linear);
    app.Step();
    // One frame of six from 0 to 1 gives 1/6. Starting at the current scale of 2 would give about
    // 1.83.
    EXPECT_NEAR(b->GetTransform().LocalScale().x, 1.0f / 6.0f, 1e-5f) << "from the From value, not the current one";
    app.Step(2);
    // Half of a 360 degree turn added to 30 is 210. Interpolating between the two end orientations
    // would show no motion at all, as 30 and 390 degrees are the same orientation.
    EXPECT_NEAR(c->GetTransform().LocalEulerAngles().y, 210.0f, 1e-3f) << "a relative Euler turn goes the long way";
    app.Step(3);
    EXPECT_EQ(a->GetTransform().LocalPosition(), Vec3(3, 1, 1));
    EXPECT_EQ(b->GetTransform().LocalScale(), Vec3(1));
    EXPECT_NEAR(c->GetTransform().LocalEulerAngles().y, 30.0f, 1e-3f);
}

TEST_F(TweenTest, WorldPositionAndRotationUnderAParent) {
    Object* parent = Make("parent");
    // The parent is both moved and turned, so local and world values differ and a world target
    // written as a local one would end up elsewhere.
    parent->GetTransform().SetLocalPosition({10, 0, 0});
    parent->GetTransform().SetLocalEulerAngles({0, 90, 0});
    Object* child = Make("child", parent);
    Tweens::Move(child, {10, 0, 5}, 0.1f);
    Tweens::Rotate(child, Quat(IdentityQuat()), 0.1f);
    app.Step(6);
    const Vec3 world = child->GetTransform().Position();
    EXPECT_NEAR(world.x, 10.0f, 1e-5f);
    EXPECT_NEAR(world.z, 5.0f, 1e-5f);
    // For unit quaternions a dot product of 1 means equal rotations, within the tolerance.
    EXPECT_NEAR(glm::dot(child->GetTransform().Rotation(), IdentityQuat()), 1.0f, 1e-6f);
}

TEST_F(TweenTest, ColourAndAlphaOfTheFirstTintable) {
    Object* image = Make("image");
    TestTint* tint = image->AddComponent<TestTint>();
    tint->color = {0.2f, 0.4f, 0.6f, 1.0f};
    Object* glass = Make("glass");
    TestTint* glassTint = glass->AddComponent<TestTint>();
    Tweens::Color(image, {1, 0, 0, 1}, 0.1f);
    // Fade is given the component itself, while Color above is given the object and has to find
    // the tintable on it.
    Tweens::Fade(glassTint, 0.0f, 0.1f);
    Object* plain = Make("plain");
    // Must exist before the next call, as the warning is looked for among the entries it captures.
    Log::Capture capture;
    // With nothing to tint, the call still returns a handle that can be used, but it reads as
    // inactive.
    Tween nothing = Tweens::Color(plain, {1, 0, 0, 1}, 0.1f);
    app.Step(6);
    EXPECT_EQ(tint->color, Vec4(1, 0, 0, 1));
    EXPECT_EQ(glassTint->color, Vec4(1, 1, 1, 0)) << "a fade keeps the colour";
    EXPECT_FALSE(nothing.IsActive());
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "'plain'"));
}

TEST_F(TweenTest, ValueTweensOfEachWidth) {
    float number = 0.0f;
    Vec2 pair{0.0f};
    Vec4 quad{1.0f};
    // The null first argument means no target object is tied to the tween. The getters and setters
    // hold references to locals, so the tweens have to finish before the test returns, which they
    // do after 6 frames.
    Tweens::Value<float>(nullptr, [&] { return number; }, [&](float v) { number = v; }, 10.0f, 0.1f);
    Tweens::Value<Vec2>(nullptr, [&] { return pair; }, [&](Vec2 v) { pair = v; }, Vec2(1, 2), 0.1f);
    Tweens::Value<Vec4>(nullptr, [&] { return quad; }, [&](Vec4 v) { quad = v; }, Vec4(0), 0.1f).SetEase(Ease::Linear);
    app.Step(3);
    // Only the linear tween is checked half way: 1 to 0 gives 0.5. The others use the default ease
    // and are checked at their ends.
    EXPECT_NEAR(quad.w, 0.5f, 1e-5f);
    app.Step(3);
    EXPECT_EQ(number, 10.0f);
    EXPECT_EQ(pair, Vec2(1, 2));
    EXPECT_EQ(quad, Vec4(0));
}

TEST_F(TweenTest, SequenceHandsTheRestOfAFrameToTheNextPartAndEndsExactly) {
    Object* car = Make("car");
    car->GetTransform().SetLocalEulerAngles({0, 90, 0});
    Tween move = Tweens::MoveLocal(car, {1, 0, 0}, 0.2f).SetEase(Ease::Linear);
    Tween turn = Tweens::RotateLocal(car, Vec3(0, 0, 0), 0.125f).SetEase(Ease::Linear);
    int completions = 0;
    double endTime = 0.0;
    Sequence sequence = Tweens::NewSequence(car).Append(move).Append(turn).OnComplete([&] {
        ++completions;
        endTime = app.GetClock().Time();
    });
    // The parts lie end to end: 0.2 + 0.125 = 0.325 s.
    EXPECT_NEAR(sequence.Duration(), 0.325, 1e-6);

    // Frame 13 is at 0.2167 s. The move ended at 0.2 s, so the turn has already had 0.0167 s, and
    // its angle is 90 * (1 - 0.0167 / 0.125) = 78 degrees. Without the carry-over the turn would
    // still stand at 90.
    app.Step(13);
    // Accepts a finished part whether its handle already reads dead or is still active at its full
    // length.
    EXPECT_FALSE(move.IsActive() && move.Elapsed() < 0.2 - 1e-9);
    EXPECT_NEAR(turn.Elapsed(), 13.0 / 60.0 - 0.2, 1e-6) << "the overshoot carries into the next part";
    EXPECT_NEAR(car->GetTransform().LocalEulerAngles().y, 90.0f * (1.0f - (13.0f / 60.0f - 0.2f) / 0.125f), 1e-3f);

    app.Step(6);  // frame 19: 0.3167 s
    EXPECT_TRUE(sequence.IsActive());
    EXPECT_NE(car->GetTransform().LocalRotation(), IdentityQuat());
    app.Step();  // frame 20: 0.3333 s, the first frame past 0.325 s
    EXPECT_FALSE(sequence.IsActive());
    EXPECT_EQ(completions, 1);
    // Completion is reported on a frame boundary, so the clock may read up to one frame past the
    // sequence's exact length.
    EXPECT_GE(endTime, 0.325);
    EXPECT_LT(endTime, 0.325 + 1.0 / 60.0);
    // Exact comparisons, since the last step must write the end values themselves rather than an
    // interpolated result.
    EXPECT_EQ(car->GetTransform().LocalPosition(), Vec3(1, 0, 0));
    EXPECT_EQ(car->GetTransform().LocalRotation(), IdentityQuat());
    EXPECT_EQ(car->GetTransform().LocalEulerAngles(), Vec3(0, 0, 0));
    app.Step(5);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, PartsStartWhereTheSequencePlacesThem) {
    Object* a = Make("a");
    Object* b = Make("b");
    std::map<std::string, uint64_t> startFrame;
    // The name is copied into the inner callback because the argument may be a temporary that is
    // gone when the part starts. The map is held by reference and outlives the run.
    auto starts = [&](const std::string& name) { return [&, name] { startFrame[name] = Frame(); }; };
    // append at 0, join at 0, append at 0.2, insert at 0.05, interval, callback at the end.
    Tweens::NewSequence()
        .Append(Tweens::MoveLocalX(a, 1.0f, 0.2f).OnStart(starts("first")))
        .Join(Tweens::MoveLocalY(a, 1.0f, 0.1f).OnStart(starts("joined")))
        .Append(Tweens::MoveLocalX(b, 1.0f, 0.1f).OnStart(starts("appended")))
        .Insert(0.05f, Tweens::MoveLocalZ(b, 1.0f, 0.1f).OnStart(starts("inserted")))
        .AppendInterval(0.1f)
        .AppendCallback(starts("callback"))
        .InsertCallback(0.0f, starts("at zero"));
    app.Step(60);
    // A part starts in the frame in which the sequence's time reaches its place: 0.05 s is frame 3
    // and 0.2 s is frame 12. The appended part ends at 0.3 s and the interval adds 0.1 s, so the
    // callback falls at 0.4 s, frame 24. The inserted part ends at 0.15 s and doesn't push the end
    // out.
    const std::map<std::string, uint64_t> expected = {{"first", 1},     {"joined", 1},    {"at zero", 1},
                                                      {"inserted", 3},  {"appended", 12}, {"callback", 24}};
    EXPECT_EQ(startFrame, expected);
}

TEST_F(TweenTest, PrependIntervalAndNestedSequencesTakeStartValuesWhenReached) {
    Object* box = Make("box");
    // Made while x is 0 but reached when x is 1, which is what tells a late start value from an
    // early one.
    Sequence inner = Tweens::NewSequence().Append(Tweens::MoveLocalX(box, 2.0f, 0.1f).SetEase(Ease::Linear));
    Tweens::NewSequence()
        .Append(Tweens::MoveLocalX(box, 1.0f, 0.1f))
        .Append(inner)
        .PrependInterval(0.05f);
    app.Step(3);
    EXPECT_EQ(box->GetTransform().LocalPosition().x, 0.0f) << "nothing moves during the prepended interval";
    // The interval takes frames 1 to 3, the first move runs to frame 9 and the inner one to frame
    // 15. Frame 12 is half way from 1 to 2, so 1.5. A start value taken at creation would give
    // 1.0.
    app.Step(6 + 3);
    EXPECT_NEAR(box->GetTransform().LocalPosition().x, 1.5f, 1e-5f) << "the inner part starts from where the first ended";
    app.Step(3);
    EXPECT_EQ(box->GetTransform().LocalPosition().x, 2.0f);
    EXPECT_FALSE(inner.IsActive());
}

TEST_F(TweenTest, CallbacksRunInOrder) {
    Object* box = Make("box");
    // Each part lasts exactly two frames, so the first ends on a frame boundary and the second
    // starts in that same frame with no time left over.
    Tween a = Tweens::MoveLocalX(box, 1.0f, 2.0f / 60.0f);
    Tween b = Tweens::MoveLocalY(box, 1.0f, 2.0f / 60.0f);
    Watch(a, "a");
    Watch(b, "b");
    Sequence sequence = Tweens::NewSequence(box).Append(a).Append(b).AppendCallback(Note("callback"));
    Watch(sequence, "seq");
    app.Step(6);
    // Within a frame the parts report before their sequence does, and an update comes before its
    // complete. The sequence's start is the exception: it precedes the first part's. The two spare
    // frames stepped must add nothing after "seq.complete".
    EXPECT_EQ(journal, (Journal{"seq.start", "a.start", "a.update", "seq.update",                  // frame 1
                                "a.update", "a.complete", "b.start", "b.update", "seq.update",     // frame 2
                                "b.update", "seq.update",                                          // frame 3
                                "b.update", "b.complete", "callback", "seq.update", "seq.complete"}));
}

TEST_F(TweenTest, KillStopsWhereItIsOrCompletesEveryRemainingPartInOrder) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "kill with completion" : "kill");
        journal.clear();
        Object* box = Make("box");
        Tween a = Tweens::MoveLocalX(box, 1.0f, 0.1f);
        Tween b = Tweens::MoveLocalY(box, 1.0f, 0.1f);
        Watch(a, "a");
        Watch(b, "b");
        Sequence sequence = Tweens::NewSequence(box).Append(a).Append(b).AppendCallback(Note("callback"));
        Watch(sequence, "seq");
        app.Step(3);
        const Vec3 before = box->GetTransform().LocalPosition();
        // Cleared again so that only what the kill causes is left. This is why "a.start" is
        // missing from the expected list below: it ran in the first of the three frames.
        journal.clear();
        sequence.Kill(complete);
        // The handles must read dead straight after the call, without waiting for another frame.
        EXPECT_FALSE(sequence.IsActive());
        EXPECT_FALSE(a.IsActive());
        // Long enough for both parts to have finished had the kill not held.
        app.Step(12);
        if (complete) {
            EXPECT_EQ(box->GetTransform().LocalPosition(), Vec3(1, 1, 0));
            EXPECT_EQ(Without(".update"), (Journal{"a.complete", "b.start", "b.complete", "callback", "seq.complete"}));
        } else {
            EXPECT_EQ(box->GetTransform().LocalPosition(), before);
            EXPECT_TRUE(journal.empty());
        }
        scene.DestroyImmediate(box);
    }
}

TEST_F(TweenTest, KillingATweenWithCompletionSetsItsEnd) {
    Object* box = Make("box");
    Tween tween = Tweens::Scale(box, 3.0f, 1.0f).SetDelay(0.5f);
    Watch(tween, "t");
    app.Step(2);
    // Only 2 of the 30 delay frames have passed, so the tween hasn't started. Completing it
    // therefore has to run the start callback first, to keep the order of start before complete.
    Tweens::Kill(tween, true);
    EXPECT_EQ(box->GetTransform().LocalScale(), Vec3(3));
    EXPECT_EQ(Without(".update"), (Journal{"t.start", "t.complete"})) << "a tween still in its delay starts and ends";
    // An endless loop ends at the end of the loop it is in.
    Tween endless = Tweens::MoveLocalX(box, 1.0f, 0.1f).SetLoops(-1);
    // A loop is 6 frames, so 15 frames stop in the middle of the third. Completion can't mean the
    // last loop here, as there is none.
    app.Step(15);
    endless.Kill(true);
    EXPECT_EQ(box->GetTransform().LocalPosition().x, 1.0f);
}

TEST_F(TweenTest, KillAllTakesEveryTweenOfTheTargetIncludingPartsOfSequences) {
    Object* a = Make("a");
    Object* b = Make("b");
    Tweens::MoveLocalX(a, 1.0f, 0.5f);
    Tweens::Scale(a, 2.0f, 0.5f);
    Tween other = Tweens::MoveLocalX(b, 1.0f, 0.5f);
    Sequence mixed = Tweens::NewSequence(b)
                         .Append(Tweens::MoveLocalY(a, 1.0f, 0.5f))
                         .Join(Tweens::MoveLocalY(b, 1.0f, 0.5f));
    Sequence ofA = Tweens::NewSequence(a).Append(Tweens::MoveLocalZ(b, 1.0f, 0.5f));
    app.Step(3);
    const Vec3 frozenA = a->GetTransform().LocalPosition();
    const float frozenZ = b->GetTransform().LocalPosition().z;
    EXPECT_GT(frozenZ, 0.0f);
    // The four are the move and the scale of a, the part of mixed that moves a, and the sequence
    // ofA. The part inside ofA moves b and isn't counted, though it stops along with its sequence.
    EXPECT_EQ(Tweens::KillAll(a), 4);
    EXPECT_FALSE(ofA.IsActive());
    EXPECT_TRUE(mixed.IsActive()) << "a sequence of another target plays on without the killed part";
    // With the 3 frames before it this makes 33, past the 30 that 0.5 s takes, so whatever
    // survived the kill has finished.
    app.Step(30);
    EXPECT_EQ(a->GetTransform().LocalPosition(), frozenA);
    // The scale stopped part way but stayed uniform.
    EXPECT_EQ(a->GetTransform().LocalScale().x, a->GetTransform().LocalScale().y);
    EXPECT_LT(a->GetTransform().LocalScale().x, 2.0f);
    EXPECT_EQ(b->GetTransform().LocalPosition(), Vec3(1, 1, frozenZ)) << "z stays where the killed sequence left it";
    EXPECT_FALSE(other.IsActive());
    EXPECT_EQ(Tweens::KillAll(a), 0);
}

TEST_F(TweenTest, ADestroyedTargetEndsItsTweensSilently) {
    enum class How { Destroy, DestroyImmediate, DestroyComponent, InOwnCallback };
    // Each round ends the target in another way. In the component round only the fade's target
    // goes, so the box's own tweens play on and the checks on them are skipped.
    for (How how : {How::Destroy, How::DestroyImmediate, How::DestroyComponent, How::InOwnCallback}) {
        SCOPED_TRACE(static_cast<int>(how));
        journal.clear();
        Object* box = Make("box");
        TestTint* tint = box->AddComponent<TestTint>();
        Object* bystander = Make("bystander");
        Tween tween = how == How::DestroyComponent ? Tweens::Fade(Ref<TestTint>(tint), 0.0f, 0.5f)
                                                   : Tweens::MoveLocalX(box, 1.0f, 0.5f);
        Watch(tween, "t");
        Tween part = Tweens::MoveLocalY(box, 1.0f, 0.2f);
        Watch(part, "part");
        Sequence sequence = Tweens::NewSequence().Append(part).Append(Tweens::MoveLocalY(bystander, 1.0f, 0.1f));
        Watch(sequence, "seq");
        int updates = 0;
        // Destroys the target while the runner is inside this tween's own update, in the third
        // frame. The other rounds destroy it between frames.
        if (how == How::InOwnCallback) tween.OnUpdate([&] {
            journal.push_back("t.update");
            if (++updates == 3) scene.Destroy(box);
        });
        app.Step(3);
        if (how == How::Destroy) scene.Destroy(box);
        if (how == How::DestroyImmediate) scene.DestroyImmediate(box);
        if (how == How::DestroyComponent) scene.Destroy(tint);
        // Marks the journal at the time of destruction, so entries written while the target still
        // lived aren't held against it.
        const size_t seen = journal.size();
        // 40 frames outlast both the 30 of the tween and the 18 of the sequence, so anything still
        // alive would have completed.
        app.Step(40);
        const Journal after(journal.begin() + static_cast<long>(seen), journal.end());
        EXPECT_EQ(Count("t.complete"), 0);
        EXPECT_FALSE(tween.IsActive());
        if (how != How::DestroyComponent) {
            EXPECT_FALSE(part.IsActive());
            EXPECT_EQ(Count("part.complete"), 0);
            // The dead part doesn't take its sequence with it: the part on the bystander still
            // plays, and the sequence completes once.
            EXPECT_EQ(Count("seq.complete"), 1) << "the sequence itself lives on";
            EXPECT_EQ(bystander->GetTransform().LocalPosition().y, 1.0f);
        }
        // rfind with position 0 can match only at the very start, so this tests for the prefix
        // "t." and lets "part." and "seq." entries through.
        for (const auto& entry : after) EXPECT_EQ(entry.rfind("t.", 0), std::string::npos) << entry;
        if (how == How::DestroyComponent) scene.DestroyImmediate(box);  // the others are gone
        scene.DestroyImmediate(bystander);
    }
}

TEST_F(TweenTest, FrozenTimeAndPauseHoldTweensWhileUnscaledOnesRun) {
    Object* box = Make("box");
    Object* menu = Make("menu");
    Tween game = Tweens::MoveLocalX(box, 1.0f, 0.2f);
    Tween paused = Tweens::MoveLocalY(box, 1.0f, 0.2f);
    Tween ui = Tweens::MoveLocalX(menu, 1.0f, 0.2f).SetUnscaledTime();
    // Half of the 12 frames each tween needs.
    app.Step(6);
    const Vec3 held = box->GetTransform().LocalPosition();
    app.GetClock().SetTimeScale(0.0f);
    paused.Pause();
    EXPECT_FALSE(paused.IsPlaying());
    // The unscaled tween needs 6 more frames and gets 20. With the time scale at 0, this stretch
    // can't yet tell the paused tween from the frozen one.
    app.Step(20);
    EXPECT_EQ(box->GetTransform().LocalPosition(), held);
    EXPECT_TRUE(game.IsActive());
    EXPECT_EQ(menu->GetTransform().LocalPosition().x, 1.0f) << "unscaled time runs on";
    EXPECT_FALSE(ui.IsActive());
    app.GetClock().SetTimeScale(1.0f);
    // Now that time runs again the two differ: the game tween uses its remaining 6 frames, while
    // the paused one stays at its held value until Play.
    app.Step(6);
    EXPECT_EQ(box->GetTransform().LocalPosition().x, 1.0f);
    EXPECT_EQ(box->GetTransform().LocalPosition().y, held.y);
    paused.Play();
    app.Step(6);
    EXPECT_EQ(box->GetTransform().LocalPosition().y, 1.0f);
}

TEST_F(TweenTest, LoopsRestartOrRunBackAndForth) {
    struct Case {
        LoopType type;
        int loops;
        std::vector<float> xAtFrames;  // after frames 3, 6, 9, 12, 15, 18
    };
    // A loop takes 6 frames. On a boundary the value is the end of the loop just finished, not the
    // start of the next, so Restart reads 1 after frame 12. Yoyo with an even count ends back at
    // 0, with an odd count at 1, and a finished tween keeps its last value.
    const Case cases[] = {
        {LoopType::Yoyo, 2, {0.5f, 1.0f, 0.5f, 0.0f, 0.0f, 0.0f}},
        {LoopType::Yoyo, 3, {0.5f, 1.0f, 0.5f, 0.0f, 0.5f, 1.0f}},
        {LoopType::Restart, 3, {0.5f, 1.0f, 0.5f, 1.0f, 0.5f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << EnumName(c.type) << " " << c.loops);
        Object* box = Make("box");
        int completions = 0;
        Tweens::MoveLocalX(box, 1.0f, 0.1f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
            ++completions;
        });
        for (size_t i = 0; i < c.xAtFrames.size(); ++i) {
            app.Step(3);
            EXPECT_NEAR(box->GetTransform().LocalPosition().x, c.xAtFrames[i], 1e-5f) << "after " << 3 * (i + 1);
        }
        EXPECT_EQ(completions, 1);
        scene.DestroyImmediate(box);
    }
}

TEST_F(TweenTest, ALoopingSequenceReplaysItsParts) {
    Object* box = Make("box");
    Tween a = Tweens::MoveLocalX(box, 1.0f, 0.1f).SetEase(Ease::Linear);
    Watch(a, "a");
    Sequence sequence = Tweens::NewSequence()
                            .Append(a)
                            .Append(Tweens::MoveLocalX(box, 2.0f, 0.1f).SetEase(Ease::Linear))
                            .SetLoops(2);
    Watch(sequence, "seq");
    // One whole loop: two parts of 6 frames each.
    app.Step(12);
    EXPECT_NEAR(box->GetTransform().LocalPosition().x, 2.0f, 1e-5f);
    app.Step(3);
    // Three frames into the second loop the first part is half way from 0 to 1, although x stood
    // at 2 when the loop turned over. The replay goes back to the part's first start value instead
    // of reading the current one.
    EXPECT_NEAR(box->GetTransform().LocalPosition().x, 0.5f, 1e-5f) << "the second loop starts over from 0";
    app.Step(9);
    EXPECT_EQ(box->GetTransform().LocalPosition().x, 2.0f);
    // Parts report their start and complete in every loop, the sequence its completion only once
    // at the end.
    EXPECT_EQ(Count("a.start"), 2);
    EXPECT_EQ(Count("a.complete"), 2);
    EXPECT_EQ(Count("seq.complete"), 1);
    EXPECT_FALSE(sequence.IsActive());

    Tweens::NewSequence()
        .Append(Tweens::MoveLocalY(box, 1.0f, 0.1f).SetEase(Ease::Linear))
        .Append(Tweens::MoveLocalY(box, 2.0f, 0.1f).SetEase(Ease::Linear))
        .SetLoops(2, LoopType::Yoyo);
    // The way out takes 12 frames, so frame 15 is 3 frames into the way back, half way through the
    // second part in reverse: 1.5. Frame 24 ends at the start value, 0.
    app.Step(15);
    EXPECT_NEAR(box->GetTransform().LocalPosition().y, 1.5f, 1e-5f) << "on the way back";
    app.Step(9);
    EXPECT_EQ(box->GetTransform().LocalPosition().y, 0.0f);
}

TEST_F(TweenTest, CallbacksMayMakeAndKillTweensTheirOwnIncluded) {
    Object* box = Make("box");
    // Made in a callback: first step at the next advance.
    Tween follow;
    Tweens::MoveLocalX(box, 1.0f, 1.0f / 60.0f).OnComplete([&] {
        follow = Tweens::MoveLocalY(box, 1.0f, 0.1f).SetEase(Ease::Linear);
    });
    app.Step();
    EXPECT_TRUE(follow.IsActive());
    // A tween made while the runner is advancing isn't advanced in that same pass, so no time has
    // been counted yet.
    EXPECT_EQ(follow.Elapsed(), 0.0);
    app.Step();
    EXPECT_NEAR(follow.Elapsed(), 1.0 / 60.0, 1e-9);

    // Killed from its own update, with and without completion.
    for (bool complete : {false, true}) {
        int updates = 0, completions = 0;
        // Declared before it is assigned, so that the callback can hold a reference to the handle.
        // By the time an update runs, it names the tween itself.
        Tween self;
        self = Tweens::MoveLocalZ(box, 5.0f, 0.5f)
                   .OnUpdate([&] {
                       if (++updates == 2) self.Kill(complete);
                   })
                   .OnComplete([&] { ++completions; });
        app.Step(5);
        // The kill comes in the second update. With completion, the end value brings a third
        // update, where the counter is past 2 and doesn't kill again.
        EXPECT_EQ(updates, complete ? 3 : 2) << "completing updates once more, at the end";
        EXPECT_EQ(completions, complete ? 1 : 0);
        // The first round leaves z short of 5 and the second sets it to exactly 5, which the last
        // check of this test relies on.
        EXPECT_EQ(box->GetTransform().LocalPosition().z == 5.0f, complete);
    }

    // A part completes its own sequence from its start.
    int sequenceCompletions = 0;
    Sequence sequence;
    sequence = Tweens::NewSequence()
                   .Append(Tweens::MoveLocalX(box, 3.0f, 0.1f).OnStart([&] { sequence.Kill(true); }))
                   .Append(Tweens::MoveLocalY(box, 3.0f, 0.1f))
                   .OnComplete([&] { ++sequenceCompletions; });
    // The kill arrives while the sequence is still starting its first part, and must finish both
    // parts and complete just once. The follow tween ended during the steps above, so nothing else
    // writes y.
    app.Step(2);
    EXPECT_EQ(sequenceCompletions, 1);
    EXPECT_EQ(box->GetTransform().LocalPosition(), Vec3(3, 3, 5));
}

TEST_F(TweenTest, AThrowingCallbackIsLoggedAndEverythingGoesOn) {
    Object* box = Make("box");
    Log::Capture capture;
    int completions = 0;
    Tweens::MoveLocalX(box, 1.0f, 0.05f)
        .OnStart([] { throw std::runtime_error("start broke"); })
        .OnComplete([&] { ++completions; });
    Tweens::MoveLocalY(box, 1.0f, 0.05f).OnUpdate([] { throw std::runtime_error("update broke"); });
    // The tween would last 6 frames, twice as long as the test steps, so the final count of 0
    // active tweens also shows that the failing setter ended it.
    Tweens::Value<float>(box, [] { return 0.0f; }, [](float) { throw std::runtime_error("setter broke"); }, 1.0f, 0.1f);
    app.Step(3);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(box->GetTransform().LocalPosition(), Vec3(1, 1, 0));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "start broke"));
    // One error from the start callback, one from each of the three updates and one from the
    // setter. A throwing callback leaves its tween running, and both moves still reach their ends.
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u + 3u + 1u) << "the setter's tween ends at its first error";
    EXPECT_EQ(app.GetTweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, ASequenceRefusesPartsThatCannotJoin) {
    Object* box = Make("box");
    Tween running = Tweens::MoveLocalX(box, 1.0f, 0.5f);
    // Lets the first tween begin, so that it is already under way when it is offered to a
    // sequence.
    app.Step();
    Sequence first = Tweens::NewSequence();
    Tween part = Tweens::MoveLocalY(box, 1.0f, 0.1f);
    first.Append(part);
    // Opened after the first append, so only the errors of the four appends below are counted.
    // Three are expected, which means that one of the four is accepted.
    Log::Capture capture;
    Tweens::NewSequence().Append(running).Append(part).Append(first);
    first.Append(first);
    EXPECT_EQ(capture.Count(LogLevel::Error), 3u);
    app.Step(30);
    EXPECT_EQ(box->GetTransform().LocalPosition(), Vec3(1, 1, 0)) << "refused parts play where they were";
}

TEST_F(TweenTest, TweenMadeInAnUpdateMovesInThatFrame) {
    // The position test keeps this to one tween: after the first move x is no longer 0, so a
    // finished tween isn't made again.
    struct Mover : Component {
        Tween tween;
        void Update() override {
            if (!tween.IsActive() && GetTransform().LocalPosition().x == 0.0f)
                tween = Tweens::MoveLocalX(&GetObject(), 1.0f, 0.1f).SetEase(Ease::Linear);
        }
    };
    Mover* mover = Make("mover")->AddComponent<Mover>();
    app.Step();
    // One frame of six, so the tweens advance after Update within a frame. A tween made inside a
    // tween callback has to wait for the next frame instead.
    EXPECT_NEAR(mover->GetTransform().LocalPosition().x, 1.0f / 6.0f, 1e-5f);
}

}  // namespace
}  // namespace Engine
