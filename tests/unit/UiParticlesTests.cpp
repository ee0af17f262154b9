// UI particles: the events of each arrival and their order, the count in flight, staggered and
// re-entrant bursts, the paths and quads they draw, and authoring them in a template.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Random.h"
#include "engine/time/Clock.h"
#include "engine/ui/UiAtlas.h"
#include "engine/ui/UiParticles.h"
#include "support/UiFixture.h"

namespace Engine {
namespace {

using TestSupport::UiTest;

// Plays particle bursts from an emitter to a target and checks the events, the count in flight and
// the quads drawn. MakeEffect builds the scene and stores the target, and Record appends each
// event to a shared string, so a whole sequence can be compared as text. Time moves only through
// App().Step, at 60 frames a second, so a 0.5 s flight lands on the 30th frame. The random seed is
// set again for each test, as gtest constructs a new fixture every time, which keeps spread and
// curve repeatable in any test order.
class UiParticlesTest : public UiTest {
protected:
    UiParticlesTest() { Random::Seed(7); }

    // An emitter low on the left and a target high on the right (framebuffer 540 x 960: half a
    // pixel per reference unit).
    UiParticles* MakeEffect(int count, float interval = 0.0f) {
        Object* canvas = MakeCanvas();
        target = MakeBox(canvas, "Target", {300, 700}, {50, 50});
        RectTransform* rect = MakeBox(canvas, "Emitter", {-300, -600}, {50, 50});
        UiParticles* effect = rect->GetObject().AddComponent<UiParticles>();
        effect->particleCount = count;
        effect->target = target;
        effect->duration = 0.5f;
        effect->durationSpread = 0.0f;
        effect->emitInterval = interval;
        return effect;
    }
    // Every event of the effect, with the count in flight when it was raised.
    void Record(UiParticles* effect) {
        auto note = [this, effect](const char* what) {
            // The count is read when the event is raised, not when the handler is added, so the
            // text shows whether the arriving particle is still included.
            return [this, effect, what] { events += std::string(what) + std::to_string(effect->ParticlesInFlight()) + " "; };
        };
        effect->onParticleFinished.Add(effect, note("finished"), this);
        effect->onFirstParticleFinished.Add(effect, note("first"), this);
        effect->onLastParticleFinished.Add(effect, note("last"), this);
    }

    RectTransform* target = nullptr;
    std::string events;
};

TEST_F(UiParticlesTest, EachArrivalRaisesFinishedThenFirstThenLastWithAtMostOneLeft) {
    struct Case {
        int count;
        const char* expected;
    };
    // Finished is raised while the arriving particle still counts, the other two after it has been
    // taken off. Last is raised whenever at most one is left, so a burst of two or more raises it
    // twice: with 2, at 1 left and again at 0. A single particle gets first and last together at
    // 0.
    const Case cases[] = {
        {1, "finished1 first0 last0 "},
        {2, "finished2 first1 last1 finished1 last0 "},
        {4, "finished4 first3 finished3 finished2 last1 finished1 last0 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // Effects from earlier cases still exist, but all their particles have landed, so they add
        // nothing to the cleared string.
        events.clear();
        UiParticles* effect = MakeEffect(c.count);
        Record(effect);
        effect->Play();
        EXPECT_EQ(effect->ParticlesInFlight(), c.count);
        // 29 frames are 0.483 s, just short of the 0.5 s flight.
        App().Step(29);
        EXPECT_EQ(events, "") << "nothing arrives before its flight time";
        App().Step();
        EXPECT_EQ(events, c.expected);
        EXPECT_EQ(effect->ParticlesInFlight(), 0);
    }
}

TEST_F(UiParticlesTest, AStaggeredBurstArrivesOverTimeAndTheCountInFlightFallsToZero) {
    UiParticles* effect = MakeEffect(8, 0.1f);
    effect->durationSpread = 0.2f;
    int finished = 0, firsts = 0;
    effect->onParticleFinished.Add(effect, [&] { ++finished; });
    effect->onFirstParticleFinished.Add(effect, [&] { ++firsts; });
    effect->Play();
    int previous = effect->ParticlesInFlight();
    double firstArrival = -1;
    const double start = App().GetClock().Time();
    // The 3 s limit lets a burst that never empties fail the checks below instead of hanging the
    // run.
    while (effect->ParticlesInFlight() > 0 && App().GetClock().Time() - start < 3.0) {
        App().Step();
        EXPECT_LE(effect->ParticlesInFlight(), previous);
        // Particles waiting for launch count as in flight from Play on, so the sum is 8 even in
        // the first frame.
        EXPECT_EQ(finished + effect->ParticlesInFlight(), 8);
        if (finished > 0 && firstArrival < 0) firstArrival = App().GetClock().Time() - start;
        previous = effect->ParticlesInFlight();
    }
    EXPECT_EQ(finished, 8);
    EXPECT_EQ(firsts, 1);
    // The spread only lengthens a flight, so 0.5 s is the shortest; the margin absorbs rounding in
    // the summed clock.
    EXPECT_GE(firstArrival, 0.5 - 1e-6);
    // The last launch is 0.7 s in and flies at most 0.7 s.
    EXPECT_LE(App().GetClock().Time() - start, 1.4 + 1.0 / 60.0);
    App().Step(60);
    EXPECT_EQ(finished, 8) << "nothing more once all have arrived";
}

TEST_F(UiParticlesTest, HandlersMayPlayAgainOrStopTheEffect) {
    UiParticles* effect = MakeEffect(3);
    Record(effect);
    // A second burst from the first arrival: it raises a first-particle event of its own.
    effect->onFirstParticleFinished.Add(effect, [&] {
        // The recorded text doubles as a flag. Without it the second burst's own first arrival
        // would emit yet another burst.
        if (events.find("again") == std::string::npos) {
            events += "again ";
            effect->Emit(2);
        }
    });
    effect->Play();
    App().Step(30);
    // Emit adds to what is flying: two are left after the first arrival, two more make 4, and the
    // remaining landings bring it down to 2. The count never reaches one in this frame, so last is
    // not raised until the second burst lands.
    EXPECT_EQ(events, "finished3 first2 again finished4 finished3 ");
    EXPECT_EQ(effect->ParticlesInFlight(), 2);
    App().Step(30);
    EXPECT_EQ(events, "finished3 first2 again finished4 finished3 finished2 first1 last1 finished1 last0 ");

    // Stop drops what flies, without events.
    events.clear();
    effect->Play();
    // Ten frames are a third of the flight, so Stop acts before any arrival; the 60 frames after
    // it are long enough for a late event to show.
    App().Step(10);
    effect->Stop();
    App().Step(60);
    EXPECT_EQ(events, "");
    EXPECT_EQ(effect->ParticlesInFlight(), 0);
}

TEST_F(UiParticlesTest, ParticlesLeaveFromTheEmitterOnCurvedPathsToTheTargetAndDrawOneQuadEach) {
    UiParticles* effect = MakeEffect(3, 0.1f);
    effect->sprite.name = "Coin";
    effect->spread = 40.0f;
    effect->curve = 0.35f;
    effect->particleSize = {80, 80};
    effect->startScale = 1.0f;
    effect->endScale = 0.5f;
    // The emitter has to be laid out before its screen position is read.
    App().Step();
    const Vec2 from = effect->GetRectTransform()->ScreenPosition();
    effect->Play();
    // Positions can be read before launch. The spread of 40 units is a greatest distance of 20 px
    // from the emitter.
    for (int i = 0; i < 3; ++i) EXPECT_LE(glm::distance(effect->ParticlePosition(i), from), 40.0f * 0.5f + 1e-3f);

    // One frame in, only the first has been launched: one quad of 40 px (80 units), nearly full size.
    App().Step();
    EXPECT_TRUE(effect->IsLaunched(0));
    // The launch interval of 0.1 s is six frames.
    EXPECT_FALSE(effect->IsLaunched(1));
    const UiDrawList& list = App().GetUiDrawList();
    ASSERT_EQ(list.vertices.size(), 4u);
    EXPECT_NEAR(list.vertices[2].position.x - list.vertices[0].position.x, 40.0f, 1.0f);
    const AtlasSprite* coin = Ui().Atlas().FindSprite("Coin");
    ASSERT_TRUE(coin);
    EXPECT_EQ(list.vertices[0].uv, Vec2(coin->uvMin.x, coin->uvMax.y));

    // Half way the first bows away from the straight line; it ends on the target, followed live.
    App().Step(14);
    const Vec2 start = from, end = target->ScreenPosition();
    const Vec2 along = glm::normalize(end - start);
    const Vec2 middle = effect->ParticlePosition(0) - start;
    // The cross product with a unit vector is the distance from the straight line. The path is
    // about 716 px long, so 5% is about 36 px, more than the 20 px that spread alone could cause.
    const float offLine = std::fabs(middle.x * along.y - middle.y * along.x);
    EXPECT_GT(offLine, 0.05f * glm::distance(start, end));
    // The target jumps in mid-flight to (170, 880) px. After 29 frames the first particle is one
    // frame short of landing, so it still has a position to compare with the new place.
    target->SetAnchoredPosition({-200, 800});
    App().Step(14);
    EXPECT_LT(glm::distance(effect->ParticlePosition(0), target->ScreenPosition()), 0.02f * glm::distance(start, end));
    // Launches fall at 0, 0.1 and 0.2 s and none has landed yet, so three quads of four vertices
    // are drawn.
    EXPECT_EQ(App().GetUiDrawList().vertices.size(), 12u) << "all three launched";
    const Vec2 size = App().GetUiDrawList().vertices[2].position - App().GetUiDrawList().vertices[0].position;
    EXPECT_NEAR(size.x, 20.0f, 1.0f) << "the first has shrunk to half on arrival";
}

TEST_F(UiParticlesTest, ATemplateAuthorsEveryField) {
    folder.Write("Effect.json", R"({
      "name": "Canvas", "components": [{"type": "Canvas"}],
      "children": [
        {"name": "Target", "id": "target", "components": [{"type": "RectTransform"}]},
        {"name": "Effect", "components": [{"type": "RectTransform"}, {"type": "UiParticles",
          "sprite": "Coin", "color": [1, 0.5, 0, 1], "particleCount": 12, "particleSize": [60, 70],
          "target": {"ref": "target"}, "targetPoint": [5, 6], "duration": 1.5, "durationSpread": 0.25,
          "emitInterval": 0.05, "spread": 30, "curve": 0.2, "ease": "OutQuad",
          "startScale": 0.4, "endScale": 1.2}]}
      ]})");
    // The second app below reads its data from the temporary folder, so the sprites and fonts must
    // be there too.
    std::filesystem::copy(TestSupport::GameDataFolder() / "sprites", folder.Path() / "sprites");
    std::filesystem::copy(TestSupport::GameDataFolder() / "fonts", folder.Path() / "fonts");
    Engine::HeadlessApp::Options options = TestSupport::HeadlessOptions(folder.Path(), folder.Path() / "user");
    HeadlessApp authored(std::move(options));
    Object* root = authored.Spawn(TemplateRef{"Effect"});
    auto* effect = root->FindInChildren("Effect")->GetComponent<UiParticles>();
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->sprite.name, "Coin");
    EXPECT_EQ(effect->color, Vec4(1, 0.5f, 0, 1));
    EXPECT_EQ(effect->particleCount, 12);
    EXPECT_EQ(effect->particleSize, Vec2(60, 70));
    // The reference has to resolve to the spawned object's component, found here by name and not
    // by the id in the template.
    EXPECT_EQ(effect->target.Get(), root->FindInChildren("Target")->GetComponent<RectTransform>());
    EXPECT_EQ(effect->targetPoint, Vec2(5, 6));
    EXPECT_FLOAT_EQ(effect->duration, 1.5f);
    EXPECT_FLOAT_EQ(effect->durationSpread, 0.25f);
    EXPECT_FLOAT_EQ(effect->emitInterval, 0.05f);
    EXPECT_FLOAT_EQ(effect->spread, 30.0f);
    EXPECT_FLOAT_EQ(effect->curve, 0.2f);
    EXPECT_EQ(effect->ease, Ease::OutQuad);
    EXPECT_FLOAT_EQ(effect->startScale, 0.4f);
    EXPECT_FLOAT_EQ(effect->endScale, 1.2f);
    // The template does not set this field, so this checks the value the component has by itself.
    EXPECT_FALSE(effect->raycastTarget) << "particles never catch the pointer";
}

}  // namespace
}  // namespace Engine
