/*
 * Checks when a scene calls component hooks, what destroying takes down and when, and the
 * arithmetic of transforms and Euler angles. Recorder components append each hook they get to the
 * fixture's journal; a test changes the scene, steps the headless app and compares what Take
 * returns with the exact expected sequence. Awake and OnEnable are written during the change
 * itself, while Start and the update hooks need a Step, so tests call Take between phases to drop
 * entries they do not check. How many frames were stepped before decides whether FixedUpdate shows
 * up, unless a test sets the frame delta to the fixed one. The transform tests compare against
 * values worked out from local placements, and the Euler tests need no scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/app/HeadlessApp.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/time/Clock.h"
#include "support/TestSupport.h"

namespace Engine {
namespace {

using Journal = std::vector<std::string>;

// Writes "<label>.<hook>" for each hook it gets. A test can make one hook throw, or run an
// action once from inside a hook (the action may destroy the recorder itself).
class Recorder : public Component {
public:
    // The journal is held by reference, so it must outlive the component, OnDestroy included.
    Recorder(Journal& journal, std::string label) : journal(journal), label(std::move(label)) {}

    // Arms one action for one hook. A second call replaces both the hook and the action, so just
    // one can wait at a time.
    void ActOnce(std::string hook, std::function<void()> fn) {
        actOn = std::move(hook);
        action = std::move(fn);
    }
    // Unlike an action, the throw is not used up: the hook throws each time it runs. An empty name
    // matches no hook.
    void ThrowIn(std::string hook) { throwIn = std::move(hook); }

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    // Every hook comes through here. The entry is written before the throw or the action, so a
    // throwing hook still shows in the journal, and whatever an action causes is listed after the
    // hook that ran it.
    void Note(const char* hook) {
        journal.push_back(label + "." + hook);
        if (throwIn == hook) throw std::runtime_error("boom in " + throwIn);
        if (action && actOn == hook) {
            // The action moves to a local first, because running the member would destroy the
            // function while it executes if it frees this component. Clearing the member, which a
            // move leaves in an unspecified state, is what makes it run once.
            auto run = std::move(action);
            action = nullptr;
            run();  // may free this component: nothing after it
        }
    }

    // Owned by the fixture and shared by its recorders, which is what puts the hooks of several
    // components in one order.
    Journal& journal;
    std::string label;
    std::string actOn;
    std::string throwIn;
    std::function<void()> action;
};

// Gives each test its own folder, journal and app. Members are built in the order declared and
// destroyed in reverse, so that order matters here.
class SceneTest : public ::testing::Test {
public:
    // Static because it runs while the fixture's members are still being built; it uses just the
    // folder it is handed.
    static HeadlessApp::Options MakeOptions(const TestSupport::TempFolder& folder) {
        return TestSupport::HeadlessOptions(folder.Path() / "data", folder.Path() / "user");
    }

    // Adds the recorder to an object that exists already. If that object is active in the
    // hierarchy, Awake and OnEnable are in the journal before this returns; under an inactive
    // parent nothing is written yet.
    Recorder* Make(const std::string& label, Object* parent = nullptr) {
        return scene.CreateObject(label, parent)->AddComponent<Recorder>(journal, label);
    }
    // Hands over the entries since the last call and leaves the journal empty, so each comparison
    // covers one phase.
    Journal Take() { return std::exchange(journal, {}); }

    // Declared before the app, whose options are made from its path, and so also removed after the
    // app has ended.
    TestSupport::TempFolder folder{"scene"};
    Journal journal;  // before the app: the app's end still writes OnDestroy into it
    HeadlessApp app{MakeOptions(folder)};
    // Refers into the app, so it has to be declared after it.
    Scene& scene = app.GetScene();
};

// With 1/60 s frames the first fixed step falls in frame 2, then one per frame up to frame 6.

TEST_F(SceneTest, HooksRunInFrameOrder) {
    Make("a");
    Make("b");
    EXPECT_EQ(Take(), (Journal{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));

    // Frame 1 has no fixed step. Each phase runs for both components before the next phase begins,
    // in the order they were made.
    app.Step();
    EXPECT_EQ(Take(), (Journal{"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));

    // Frame 2 has the first fixed step, which comes ahead of Update; Start does not come again.
    app.Step();
    EXPECT_EQ(Take(), (Journal{"a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.Update", "a.LateUpdate",
                               "b.LateUpdate"}));
}

TEST_F(SceneTest, ComponentAddedDuringUpdateStartsNextFrame) {
    Recorder* a = Make("a");
    // The new component wakes inside a's Update but gets neither Update nor LateUpdate in that
    // frame. In the next one its Start comes after the fixed step, so it misses that FixedUpdate
    // as well.
    a->ActOnce("Update", [this] { Make("c"); });
    Take();

    app.Step();
    EXPECT_EQ(Take(), (Journal{"a.Start", "a.Update", "c.Awake", "c.OnEnable", "a.LateUpdate"}));
    app.Step();
    EXPECT_EQ(Take(), (Journal{"a.FixedUpdate", "c.Start", "a.Update", "c.Update", "a.LateUpdate", "c.LateUpdate"}));
}

TEST_F(SceneTest, InactiveObjectWakesAtItsFirstActivation) {
    Object* object = scene.CreateObject("sleeper");
    // Switched off before the component is added, as adding it to an active object would wake it
    // at once.
    object->SetActive(false);
    object->AddComponent<Recorder>(journal, "s");
    // Two frames, so that a fixed step is among what the sleeping component must not get.
    app.Step(2);
    EXPECT_TRUE(Take().empty());

    object->SetActive(true);
    EXPECT_EQ(Take(), (Journal{"s.Awake", "s.OnEnable"}));
    // Start falls after this frame's fixed step, which is why no FixedUpdate is expected.
    app.Step();
    EXPECT_EQ(Take(), (Journal{"s.Start", "s.Update", "s.LateUpdate"}));
}

TEST_F(SceneTest, DeactivatingAParentDisablesItsSubtree) {
    Recorder* p = Make("p");
    Object* parent = &p->GetObject();
    Make("c", parent);
    Recorder* off = Make("off", parent);
    // This writes its own OnDisable, which the Take below drops with the first frame's entries.
    off->GetObject().SetActive(false);
    app.Step();
    Take();

    // The hooks run at once, parent before child. "off" was inactive already and gets no second
    // OnDisable.
    parent->SetActive(false);
    EXPECT_EQ(Take(), (Journal{"p.OnDisable", "c.OnDisable"}));
    app.Step(2);
    EXPECT_TRUE(Take().empty());

    // Awake ran once already; an object inactive on its own stays asleep.
    parent->SetActive(true);
    EXPECT_EQ(Take(), (Journal{"p.OnEnable", "c.OnEnable"}));
    // Frame 4, with a fixed step. No Start appears because both started in frame 1, and being
    // switched off does not undo that.
    app.Step();
    EXPECT_EQ(Take(), (Journal{"p.FixedUpdate", "c.FixedUpdate", "p.Update", "c.Update", "p.LateUpdate",
                               "c.LateUpdate"}));
}

TEST_F(SceneTest, DisabledComponentGetsNoUpdatesAndStartsWhenEnabled) {
    Recorder* a = Make("a");
    Recorder* late = Make("late");
    // Comes after Make has woken it, so OnEnable and OnDisable both show, but the component has
    // not started.
    late->SetEnabled(false);
    app.Step();
    EXPECT_EQ(Take(), (Journal{"a.Awake", "a.OnEnable", "late.Awake", "late.OnEnable", "late.OnDisable", "a.Start",
                               "a.Update", "a.LateUpdate"}));

    a->SetEnabled(false);
    // Repeating the call changes nothing, so a single OnDisable is expected.
    a->SetEnabled(false);
    app.Step();
    EXPECT_EQ(Take(), (Journal{"a.OnDisable"}));

    // OnEnable runs inside each call. In the frame that follows, "a" gets the fixed step straight
    // away, while "late" first needs its Start, which comes after it.
    a->SetEnabled(true);
    late->SetEnabled(true);
    app.Step();
    EXPECT_EQ(Take(), (Journal{"a.OnEnable", "late.OnEnable", "a.FixedUpdate", "late.Start", "a.Update", "late.Update",
                               "a.LateUpdate", "late.LateUpdate"}));
}

// A component that cannot start yet waits through idle frames; each way of letting it start
// must bring it to its Start in the next frame, however long it waited.
TEST_F(SceneTest, WaitingComponentStartsAfterAnyWayOfSwitchingItOn) {
    // One way of keeping a component from starting, paired with what lets it start.
    struct Way {
        const char* name;
        std::function<Recorder*(SceneTest&)> make;  // the waiting component
        std::function<void(Recorder&)> switchOn;
    };
    // The first two rows switch the component off after it woke; the last two make it under an
    // inactive parent, so it has not even had Awake.
    const std::vector<Way> ways = {
        {"enabled", [](SceneTest& t) { Recorder* r = t.Make("w"); r->SetEnabled(false); return r; },
         [](Recorder& r) { r.SetEnabled(true); }},
        {"object activated", [](SceneTest& t) { Recorder* r = t.Make("w"); r->GetObject().SetActive(false); return r; },
         [](Recorder& r) { r.GetObject().SetActive(true); }},
        {"parent activated",
         [](SceneTest& t) {
             Object* parent = t.scene.CreateObject("parent");
             parent->SetActive(false);
             return t.Make("w", parent);
         },
         [](Recorder& r) { r.GetObject().GetParent()->SetActive(true); }},
        {"moved under an active parent",
         [](SceneTest& t) {
             Object* parent = t.scene.CreateObject("parent");
             parent->SetActive(false);
             return t.Make("w", parent);
         },
         [](Recorder& r) { r.GetTransform().SetParent(nullptr); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        Recorder* waiting = way.make(*this);
        // Idle frames in between, so that a component dropped from the list of those waiting to
        // start would be noticed.
        app.Step(3);
        Take();
        way.switchOn(*waiting);
        app.Step();
        const Journal seen = Take();
        // Looks for Start alone, since the other hooks in the journal differ from one way to the
        // next.
        EXPECT_NE(std::find(seen.begin(), seen.end(), "w.Start"), seen.end());
        // Destroying the parent takes the component's object with it; without a parent the object
        // itself goes. Otherwise it would go on writing into the next way's journal.
        scene.DestroyImmediate(waiting->GetObject().GetParent() ? waiting->GetObject().GetParent() : &waiting->GetObject());
        Take();
    }
}

// A class whose hooks come from a base between it and Component still gets them scheduled.
class UpdatingBase : public Component {
public:
    explicit UpdatingBase(Journal& journal) : journal(journal) {}
    void Update() override { journal.push_back("base.Update"); }

protected:
    // Protected so that a derived class can write to the same journal.
    Journal& journal;
};

// Overrides LateUpdate alone and gets Update from its base, so its hook mask must contain both.
class LateOnly : public UpdatingBase {
public:
    using UpdatingBase::UpdatingBase;
    void LateUpdate() override { journal.push_back("derived.LateUpdate"); }
};

class FixedOnly : public Component {
public:
    explicit FixedOnly(Journal& journal) : journal(journal) {}
    void FixedUpdate() override { journal.push_back("fixed.FixedUpdate"); }

private:
    Journal& journal;
};

TEST_F(SceneTest, OnlyOverriddenHooksRunIncludingInheritedOnes) {
    // The mask is worked out from the type, with no component made: hooks overridden in a base
    // count, hooks left as Component has them do not.
    EXPECT_EQ(HookMaskOf<LateOnly>(), HOOK_UPDATE | HOOK_LATE_UPDATE);
    EXPECT_EQ(HookMaskOf<FixedOnly>(), HOOK_FIXED_UPDATE);
    scene.CreateObject("x")->AddComponent<LateOnly>(journal);
    scene.CreateObject("y")->AddComponent<FixedOnly>(journal);
    // Frame 1 gives x its Update and LateUpdate; frame 2 adds y's FixedUpdate in front of the same
    // two, five entries in all.
    app.Step(2);
    EXPECT_EQ(Take(), (Journal{"base.Update", "derived.LateUpdate", "fixed.FixedUpdate", "base.Update",
                               "derived.LateUpdate"}));
}

// One component throws in one hook; every hook of both components still runs exactly as it would
// without the throw, and each throw is logged as an error naming hook, type and object.
TEST_F(SceneTest, ThrowingHookIsLoggedAndTheFrameGoesOn) {
    app.Headless().SetFrameDelta(Clock::FIXED_DELTA);  // one fixed step every frame, so runs compare
    // Plays one whole life of two components, from waking to destruction, and returns its journal.
    // It leaves the scene empty, so that it can be repeated and compared.
    auto run = [this](const std::string& throwIn) {
        Object* object = scene.CreateObject("t");
        object->SetActive(false);  // so that Awake can be made to throw too
        // The throw is set while the object sleeps, in time for Awake and OnEnable, which run when
        // it is activated below.
        object->AddComponent<Recorder>(journal, "t")->ThrowIn(throwIn);
        object->SetActive(true);
        Recorder* r = Make("r");
        app.Step(3);
        // Both are queued here and torn down in the step below, which brings their OnDisable and
        // OnDestroy into the journal.
        scene.Destroy(object);
        scene.Destroy(&r->GetObject());
        app.Step();
        return Take();
    };
    // No hook has an empty name, so this run throws nothing.
    const Journal baseline = run("");
    for (const std::string hook :
         {"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate", "OnDisable", "OnDestroy"}) {
        SCOPED_TRACE(hook);
        // Makes sure the hook is reached at all; if it were not, nothing would throw and equal
        // journals would prove nothing.
        ASSERT_NE(std::find(baseline.begin(), baseline.end(), "t." + hook), baseline.end());
        Log::Capture capture;
        // Recorder notes a hook before throwing, so the journals match exactly when the throw
        // skips no later hook and repeats none.
        EXPECT_EQ(run(hook), baseline);
        const auto errors = capture.Messages(LogLevel::Error);
        ASSERT_FALSE(errors.empty());
        // The hooks that run each frame throw several times, so the number of errors varies, but
        // their text must not.
        for (const auto& error : errors) EXPECT_EQ(error, hook + " of Recorder on 't' failed: boom in " + hook);
        // A throw from OnDisable or OnDestroy must not keep its object alive either.
        EXPECT_EQ(scene.ObjectCount(), 0u);
    }
}

// One way of destroying a child, its parent or its component, and what is left afterwards.
struct RefCase {
    const char* name;
    std::function<void(Scene&, Object& parent, Object& child, Component& component)> destroy;
    bool objectSurvives;
    // Destroy leaves both objects counted until the frame ends, hence 2. DestroyImmediate takes
    // them away at once: 1 left without the child, 0 without the parent.
    size_t objectsRightAfter;  // in the scene before the frame's end
};

TEST_F(SceneTest, RefsReadNullOnceTheTargetIsDestroyed) {
    const std::vector<RefCase> cases = {
        {"Destroy the object", [](Scene& s, Object&, Object& child, Component&) { s.Destroy(&child); }, false, 2},
        {"DestroyImmediate the object", [](Scene& s, Object&, Object& child, Component&) { s.DestroyImmediate(&child); },
         false, 1},
        {"Destroy the parent", [](Scene& s, Object& parent, Object&, Component&) { s.Destroy(&parent); }, false, 2},
        {"DestroyImmediate the parent",
         [](Scene& s, Object& parent, Object&, Component&) { s.DestroyImmediate(&parent); }, false, 0},
        {"Destroy the component", [](Scene& s, Object&, Object&, Component& c) { s.Destroy(&c); }, true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Object* parent = scene.CreateObject("parent");
        Recorder* component = Make("child", parent);
        Object* child = &component->GetObject();
        Ref<Object> childRef(child);
        Ref<Recorder> componentRef(component);
        // Made from the derived reference, to show that a reference to the base type goes null
        // along with it.
        Ref<Component> baseRef(componentRef);
        app.Step();
        Take();

        c.destroy(scene, *parent, *child, *component);
        // Read before any step: references go null at the call, even where the target itself is
        // kept until the frame's end.
        EXPECT_FALSE(componentRef);
        EXPECT_EQ(baseRef.Get(), nullptr);
        EXPECT_EQ(static_cast<bool>(childRef), c.objectSurvives);
        EXPECT_EQ(scene.ObjectCount(), c.objectsRightAfter);

        // DestroyImmediate has written its two entries already and Destroy writes them in this
        // step, so one expectation fits each row. The child gets no update hook in between.
        app.Step();
        EXPECT_EQ(Take(), (Journal{"child.OnDisable", "child.OnDestroy"}));
        EXPECT_FALSE(componentRef);
        EXPECT_EQ(static_cast<bool>(childRef), c.objectSurvives);
        // The plain pointer may be followed only in the row where the object survives; in the
        // others it has been freed.
        if (c.objectSurvives) {
            EXPECT_TRUE(child->Components().empty());
        }
        // The loop relies on Destroy merely queueing the roots, so that the list it walks stays as
        // it is until the step.
        for (const auto& root : scene.Roots()) scene.Destroy(root.get());
        app.Step();
        ASSERT_EQ(scene.ObjectCount(), 0u);
    }
}

TEST_F(SceneTest, ReusedSlotNeverRevivesAnOldRef) {
    Object* old = scene.CreateObject("old");
    const Ref<Object> oldRef(old);
    scene.Destroy(old);

    // The slot is free from the Destroy on; the next object takes it while the old one still waits.
    Object* fresh = scene.CreateObject("fresh");
    const Ref<Object> freshRef(fresh);
    // Both references name the same slot and still compare unequal, so a handle holds more than
    // the index. That is what keeps the old one null.
    EXPECT_EQ(freshRef.GetHandle().index, oldRef.GetHandle().index);
    EXPECT_NE(freshRef, oldRef);
    EXPECT_FALSE(oldRef);
    EXPECT_EQ(freshRef.Get(), fresh);

    app.Step();  // freeing the old object must not retire the slot under the fresh one
    EXPECT_FALSE(oldRef);
    EXPECT_EQ(freshRef.Get(), fresh);
    scene.DestroyImmediate(fresh);
    EXPECT_FALSE(freshRef);
}

TEST_F(SceneTest, DestroyWaitsForTheEndOfTheFrame) {
    Recorder* a = Make("a");
    Recorder* b = Make("b");
    app.Step();
    Take();

    // Captured by reference and set inside the hook; it outlives the action, which runs in the
    // step below.
    bool nullAtOnce = false;
    a->ActOnce("Update", [&] {
        // Taken while b is alive, so that the same reference can be seen to go null within the
        // hook.
        Ref<Recorder> ref(b);
        scene.Destroy(&b->GetObject());
        // Asking b after its Destroy is allowed here because its memory stays until the frame's
        // end.
        nullAtOnce = !ref && b->GetObject().IsDestroyed();
    });
    // b had its FixedUpdate before the Destroy. Its Update would have come after a's and is
    // dropped, and its teardown follows the last LateUpdate.
    app.Step();
    EXPECT_TRUE(nullAtOnce);
    EXPECT_EQ(Take(), (Journal{"a.FixedUpdate", "b.FixedUpdate", "a.Update", "a.LateUpdate", "b.OnDisable",
                               "b.OnDestroy"}));
    EXPECT_EQ(scene.ObjectCount(), 1u);
}

TEST_F(SceneTest, DestroyImmediateFromAnotherComponentsHook) {
    Recorder* a = Make("a");
    Recorder* b = Make("b");
    app.Step();
    Take();

    // Counted inside the hook, since the count after the step could not tell an immediate removal
    // from one at the frame's end.
    size_t countInside = 0;
    a->ActOnce("Update", [&] {
        scene.DestroyImmediate(&b->GetObject());
        countInside = scene.ObjectCount();
    });
    // b's teardown lands between a's Update and LateUpdate, and the running pass over the
    // components must go on without b.
    app.Step();
    EXPECT_EQ(countInside, 1u);
    EXPECT_EQ(Take(), (Journal{"a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.OnDisable", "b.OnDestroy",
                               "a.LateUpdate"}));
}

// Ways to destroy a parent p and its child c within one frame: each hook runs once, and both go.
struct DestroyCase {
    const char* name;
    std::function<void(Scene&, Object& parent, Object& child)> destroy;
    // What the calls write before they return; empty where they merely queue.
    Journal atOnce;
    // What the next step adds. A queued object gets no more update hooks, so just its teardown can
    // appear.
    Journal atFrameEnd;
};

TEST_F(SceneTest, DestroyingParentsAndChildren) {
    // The parent finishes both its hooks before the child begins, also when the child was queued
    // first.
    const Journal parentFirst = {"p.OnDisable", "p.OnDestroy", "c.OnDisable", "c.OnDestroy"};
    const Journal childOnly = {"c.OnDisable", "c.OnDestroy"};
    const Journal parentOnly = {"p.OnDisable", "p.OnDestroy"};
    const std::vector<DestroyCase> cases = {
        {"the parent", [](Scene& s, Object& p, Object&) { s.Destroy(&p); }, {}, parentFirst},
        {"the parent twice", [](Scene& s, Object& p, Object&) { s.Destroy(&p); s.Destroy(&p); }, {}, parentFirst},
        {"the child, then the parent", [](Scene& s, Object& p, Object& c) { s.Destroy(&c); s.Destroy(&p); }, {},
         parentFirst},
        {"the parent, then the child", [](Scene& s, Object& p, Object& c) { s.Destroy(&p); s.Destroy(&c); }, {},
         parentFirst},
        {"Destroy the child, DestroyImmediate the parent",
         [](Scene& s, Object& p, Object& c) { s.Destroy(&c); s.DestroyImmediate(&p); }, parentFirst, {}},
        {"DestroyImmediate the child, Destroy the parent",
         [](Scene& s, Object& p, Object& c) { s.DestroyImmediate(&c); s.Destroy(&p); }, childOnly, parentOnly},
        {"Destroy then DestroyImmediate the parent",
         [](Scene& s, Object& p, Object&) { s.Destroy(&p); s.DestroyImmediate(&p); }, parentFirst, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder* p = Make("p");
        Recorder* child = Make("c", &p->GetObject());
        app.Step();
        Take();

        c.destroy(scene, p->GetObject(), child->GetObject());
        EXPECT_EQ(Take(), c.atOnce);
        app.Step();
        EXPECT_EQ(Take(), c.atFrameEnd);
        EXPECT_EQ(scene.ObjectCount(), 0u);
    }
}

// Destroy hooks that destroy other things at once, while the destroy queue or another teardown is
// running: nothing is torn down twice, nothing is skipped, nothing is freed under a running hook.
struct TeardownCase {
    const char* name;
    // Runs after one frame and an emptied journal. It arms the destroying hook and starts the
    // teardown, and may add objects of its own.
    std::function<void(SceneTest&, Scene&, Recorder& a, Recorder& b, Recorder& child)> arrange;
    // Covers the time from arrange to the empty scene: both steps and the clean-up of whatever the
    // row left alive.
    Journal expected;
};

TEST_F(SceneTest, DestroyImmediateDuringTeardown) {
    app.Headless().SetFrameDelta(Clock::FIXED_DELTA);  // one fixed step every frame
    const std::vector<TeardownCase> cases = {
        {"OnDestroy of one queued object frees another queued one",
         [](SceneTest&, Scene& s, Recorder& a, Recorder& b, Recorder&) {
             // a is queued first, so b is torn down from inside a's OnDestroy while still in the
             // queue; when its turn comes the queue must pass over it.
             a.ActOnce("OnDestroy", [&s, &b] { s.DestroyImmediate(&b.GetObject()); });
             s.Destroy(&a.GetObject());
             s.Destroy(&b.GetObject());
         },
         {"a.OnDisable", "a.OnDestroy", "b.OnDisable", "b.OnDestroy", "x.OnDisable", "x.OnDestroy"}},
        {"OnDestroy of a child frees its own parent",
         [](SceneTest&, Scene& s, Recorder& a, Recorder& b, Recorder& child) {
             // The child's OnDestroy runs within b's own teardown, so this asks for b a second
             // time. b's hooks must not repeat and b must not be freed beneath the child's hook.
             child.ActOnce("OnDestroy", [&s, &b] { s.DestroyImmediate(&b.GetObject()); });
             s.Destroy(&a.GetObject());
             s.Destroy(&b.GetObject());
         },
         {"a.OnDisable", "a.OnDestroy", "b.OnDisable", "b.OnDestroy", "x.OnDisable", "x.OnDestroy"}},
        {"OnDestroy of a later child frees an earlier sibling",
         [](SceneTest& t, Scene& s, Recorder&, Recorder& b, Recorder& child) {
             // Made after the journal was emptied, so its Awake and OnEnable head the expected
             // list. As a later child it is torn down after x.
             Recorder* later = t.Make("y", &b.GetObject());
             later->ActOnce("OnDestroy", [&s, &child] { s.DestroyImmediate(&child.GetObject()); });
             // Tears b down before any step. x has had its hooks when y asks for it again, so it
             // appears once; "a" then lives through a normal frame until the clean-up.
             s.DestroyImmediate(&b.GetObject());
         },
         {"y.Awake", "y.OnEnable", "b.OnDisable", "b.OnDestroy", "x.OnDisable", "x.OnDestroy", "y.OnDisable",
          "y.OnDestroy", "a.FixedUpdate", "a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}},
        {"OnDestroy of a queued component frees its object",
         [](SceneTest&, Scene& s, Recorder&, Recorder&, Recorder& child) {
             // Just the component is queued, so a and b run a full frame first. Its OnDestroy then
             // frees the object that owns it, and x must not show up again when b goes.
             child.ActOnce("OnDestroy", [&s, &child] { s.DestroyImmediate(&child.GetObject()); });
             s.Destroy(&child);
         },
         {"a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "x.OnDisable",
          "x.OnDestroy", "a.OnDisable", "a.OnDestroy", "b.OnDisable", "b.OnDestroy"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder* a = Make("a");
        Recorder* b = Make("b");
        Recorder* child = Make("x", &b->GetObject());
        app.Step();
        Take();
        c.arrange(*this, scene, *a, *b, *child);
        app.Step();
        // Queues the objects a row left alive; where none are left, the loop and the step after it
        // add nothing.
        for (const auto& root : scene.Roots()) scene.Destroy(root.get());
        app.Step();
        EXPECT_EQ(Take(), c.expected);
        EXPECT_EQ(scene.ObjectCount(), 0u);
    }
}

TEST_F(SceneTest, FindObjectOfTypeSkipsDestroyedAndInactive) {
    Recorder* first = Make("first");
    Recorder* second = Make("second");
    Recorder* third = Make("third");
    EXPECT_EQ(scene.FindObjectOfType<Recorder>(), first);

    // Still in the scene until the frame's end, but searches pass over it from now on.
    scene.Destroy(&first->GetObject());
    EXPECT_EQ(scene.FindObjectOfType<Recorder>(), second);
    second->GetObject().SetActive(false);
    EXPECT_EQ(scene.FindObjectOfType<Recorder>(), third);
    EXPECT_EQ(scene.FindObjectsOfType<Recorder>(), std::vector<Recorder*>{third});

    app.Step();
    // A newer one does not displace the first found.
    Recorder* fourth = Make("fourth");
    EXPECT_EQ(scene.FindObjectOfType<Recorder>(), third);
    // Once active again it is found ahead of "third", so the search order does not depend on when
    // an object was activated.
    second->GetObject().SetActive(true);
    EXPECT_EQ(scene.FindObjectOfType<Recorder>(), second);
    EXPECT_EQ(scene.FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{second, third, fourth}));
    EXPECT_EQ(scene.Find("third"), &third->GetObject());
    EXPECT_EQ(scene.Find("first"), nullptr);
}

// Transform

constexpr float TOLERANCE = 1e-4f;

// Compares each axis on its own with an absolute tolerance, so it suits coordinates of ordinary
// size.
void ExpectNear(const Vec3& got, const Vec3& want) {
    EXPECT_NEAR(got.x, want.x, TOLERANCE);
    EXPECT_NEAR(got.y, want.y, TOLERANCE);
    EXPECT_NEAR(got.z, want.z, TOLERANCE);
}

void ExpectSameRotation(const Quat& got, const Quat& want) {
    EXPECT_NEAR(std::abs(glm::dot(glm::normalize(got), glm::normalize(want))), 1.0f, TOLERANCE)
        << "got (" << got.w << ", " << got.x << ", " << got.y << ", " << got.z << ") want (" << want.w << ", "
        << want.x << ", " << want.y << ", " << want.z << ")";
}

// Local placement of a parent, with the angles in degrees.
struct Placement {
    Vec3 position;
    Vec3 euler;
    Vec3 scale;
};

// Covers no change at all, a plain yaw, turns about all three axes with uniform scales, and an
// uneven scale, which comes without a rotation.
const std::vector<Placement> PARENTS = {
    {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
    {{1, 2, 3}, {0, 90, 0}, {1, 1, 1}},
    {{-4, 0, 2}, {30, 45, 60}, {2, 2, 2}},
    {{5, -1, 0}, {0, 0, 0}, {2, 3, 0.5f}},
    {{0, 1, 0}, {10, -80, 170}, {0.5f, 0.5f, 0.5f}},
};

TEST_F(SceneTest, WorldAndLocalPlacementRoundTripUnderParents) {
    for (const auto& placement : PARENTS) {
        SCOPED_TRACE(testing::Message() << "parent euler " << placement.euler.x << "," << placement.euler.y << ","
                                        << placement.euler.z << " scale " << placement.scale.x);
        // A moved and rolled grandparent, so that world values have to pass through two levels.
        Object* grand = scene.CreateObject("grand");
        grand->GetTransform().SetLocalPosition({0, 0, 7});
        grand->GetTransform().SetLocalEulerAngles({0, 0, 20});
        Object* parent = scene.CreateObject("parent", grand);
        Transform& pt = parent->GetTransform();
        pt.SetLocalPosition(placement.position);
        pt.SetLocalEulerAngles(placement.euler);
        pt.SetLocalScale(placement.scale);
        Transform& t = scene.CreateObject("child", parent)->GetTransform();

        const Vec3 world(3, -2, 5);
        const Quat rotation = EulerToQuat({15, 200, -35});
        // The world setters must undo both parents to find the local values; the checks below read
        // them back as world values and through the parent's own conversions.
        t.SetPosition(world);
        t.SetRotation(rotation);
        ExpectNear(t.Position(), world);
        ExpectSameRotation(t.Rotation(), rotation);
        ExpectNear(pt.TransformPoint(t.LocalPosition()), world);
        ExpectNear(pt.InverseTransformPoint(world), t.LocalPosition());

        // World position from the parent's placement, by hand.
        t.SetLocalPosition({1, 2, 3});
        // Scale comes first, then rotation, then position, then the grandparent. In the row with
        // scale (2, 3, 0.5), the point (1, 2, 3) becomes (2, 6, 1.5) and then (7, 5, 1.5); the
        // grandparent's roll leaves z alone and its position makes it 8.5.
        const Vec3 expected =
            grand->GetTransform().TransformPoint(placement.position + pt.LocalRotation() * (placement.scale * Vec3(1, 2, 3)));
        ExpectNear(t.Position(), expected);
        // The grandparent and the child keep a scale of 1, so the parent's scale is the whole
        // product.
        ExpectNear(t.LossyScale(), placement.scale);
        ExpectNear(t.Forward(), t.Rotation() * Vec3(0, 0, 1));
        scene.DestroyImmediate(grand);
    }
}

TEST_F(SceneTest, SetParentKeepsWorldOrLocalPlacement) {
    for (const auto& placement : PARENTS) {
        for (const bool worldStays : {true, false}) {
            SCOPED_TRACE(testing::Message() << "worldPositionStays " << worldStays << " parent euler "
                                            << placement.euler.y << " scale " << placement.scale.x);
            Object* parent = scene.CreateObject("parent");
            parent->GetTransform().SetLocalPosition(placement.position);
            parent->GetTransform().SetLocalEulerAngles(placement.euler);
            parent->GetTransform().SetLocalScale(placement.scale);
            Object* object = scene.CreateObject("object");
            Transform& t = object->GetTransform();
            t.SetLocalPosition({2, 0, -1});
            t.SetLocalEulerAngles({0, 30, 0});
            t.SetLocalScale({1, 2, 1});

            // Keeping the world placement rewrites the local values; not keeping it leaves the
            // local values and lets the object move.
            t.SetParent(&parent->GetTransform(), worldStays);
            EXPECT_EQ(object->GetParent(), parent);
            EXPECT_EQ(parent->Children().size(), 1u);
            // A parented object must leave the root list, and it returns there below.
            EXPECT_EQ(scene.Roots().size(), 1u);
            if (worldStays) {
                ExpectNear(t.Position(), {2, 0, -1});
                ExpectSameRotation(t.Rotation(), EulerToQuat({0, 30, 0}));
                // Under an uneven scale the child's 30 degree yaw brings in shear, which three
                // scale factors cannot express, so the scale is compared for uniform parents
                // alone.
                const bool uniform = placement.scale.x == placement.scale.y && placement.scale.y == placement.scale.z;
                if (uniform) ExpectNear(t.LossyScale(), {1, 2, 1});
            } else {
                ExpectNear(t.LocalPosition(), {2, 0, -1});
                ExpectSameRotation(t.LocalRotation(), EulerToQuat({0, 30, 0}));
                ExpectNear(t.LocalScale(), {1, 2, 1});
            }

            // And back to the root.
            const Vec3 before = t.Position();
            t.SetParent(nullptr, true);
            EXPECT_EQ(object->GetParent(), nullptr);
            EXPECT_EQ(scene.Roots().size(), 2u);
            ExpectNear(t.Position(), before);
            // Both are roots again by now, so each has to be destroyed by itself.
            scene.DestroyImmediate(parent);
            scene.DestroyImmediate(object);
        }
    }
}

// The world values are kept between requests: every change above an object must reach its world
// matrix, rotation and scale, whichever setter made it and however many levels up.
Mat4 ByHand(const Transform& t) {
    // Built from local values up the chain of parents and from nothing kept, so a stale world
    // matrix cannot hide in the expected value. A point is scaled, rotated and moved, and then
    // goes through the parent's matrix.
    Mat4 m = glm::translate(Mat4(1.0f), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation());
    m = glm::scale(m, t.LocalScale());
    return t.Parent() ? ByHand(*t.Parent()) * m : m;
}
Quat RotationByHand(const Transform& t) {
    // The parent's rotation stands on the left, so the child's own turn is applied first.
    return t.Parent() ? RotationByHand(*t.Parent()) * t.LocalRotation() : t.LocalRotation();
}
// Multiplies axis by axis and takes no account of rotations between the levels.
Vec3 ScaleByHand(const Transform& t) { return t.Parent() ? ScaleByHand(*t.Parent()) * t.LocalScale() : t.LocalScale(); }

TEST_F(SceneTest, KeptWorldMatricesFollowEveryChangeAbove) {
    Object* grand = scene.CreateObject("grand");
    Object* parent = scene.CreateObject("parent", grand);
    Object* other = scene.CreateObject("other");
    other->GetTransform().SetLocalPosition({0, -3, 0});
    Transform& child = scene.CreateObject("child", parent)->GetTransform();
    child.SetLocalPosition({1, 0, 0});
    Transform& g = grand->GetTransform();
    Transform& p = parent->GetTransform();
    // The changes build on each other in this order. After the child has gone to "other", moving
    // the old grandparent must no longer reach it.
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"grand's local position", [&] { g.SetLocalPosition({0, 0, 5}); }},
        {"grand's euler angles", [&] { g.SetLocalEulerAngles({0, 90, 0}); }},
        {"parent's local scale", [&] { p.SetLocalScale({2, 1, 1}); }},
        {"parent's local rotation", [&] { p.SetLocalRotation(EulerToQuat({30, 0, 0})); }},
        {"parent's world position", [&] { p.SetPosition({4, 4, 4}); }},
        {"grand's world rotation", [&] { g.SetRotation(EulerToQuat({0, 0, 45})); }},
        {"the child's own world position", [&] { child.SetPosition({-1, 2, 0}); }},
        {"a new parent, keeping local values", [&] { child.SetParent(&other->GetTransform(), false); }},
        {"the old grandparent moved after", [&] { g.SetLocalPosition({9, 0, 0}); }},
        {"back under the parent, keeping the world", [&] { child.SetParent(&p, true); }},
        {"to the root", [&] { child.SetParent(nullptr, false); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        (void)child.LocalToWorld();  // kept now
        (void)child.Rotation();
        (void)child.LossyScale();
        // The reads above fill the kept values first; without them a change that forgot to mark
        // them stale would go unnoticed.
        change();
        const Mat4 expected = ByHand(child);
        // Compares the matrix by columns: three axes, then the translation.
        for (int c = 0; c < 4; ++c) ExpectNear(Vec3(child.LocalToWorld()[c]), Vec3(expected[c]));
        ExpectNear(child.Position(), Vec3(expected[3]));
        ExpectSameRotation(child.Rotation(), RotationByHand(child));
        ExpectNear(child.LossyScale(), ScaleByHand(child));
    }
}

// GetComponent remembers its answers: adding, destroying and freeing components must show.
TEST_F(SceneTest, GetComponentAnswersFollowAddsAndDestroys) {
    Object* object = scene.CreateObject("object");
    // Asked before anything is added, so that a remembered "none" has to give way to the first
    // add.
    EXPECT_EQ(object->GetComponent<Recorder>(), nullptr);
    Recorder* first = object->AddComponent<Recorder>(journal, "first");
    EXPECT_EQ(object->GetComponent<Recorder>(), first);
    // A lookup by base type finds the derived component too.
    EXPECT_EQ(object->GetComponent<Component>(), first);
    Recorder* second = object->AddComponent<Recorder>(journal, "second");
    EXPECT_EQ(object->GetComponent<Recorder>(), first);
    // The component is freed at the frame's end, yet the answer must move on to the second one at
    // once, and stay there after the freeing.
    scene.Destroy(first);
    EXPECT_EQ(object->GetComponent<Recorder>(), second);
    app.Step(1);
    EXPECT_EQ(object->GetComponent<Recorder>(), second);
    ASSERT_EQ(object->Components().size(), 1u);
    // Destroying the object takes back the answers for its components immediately, without a step.
    scene.Destroy(object);
    EXPECT_EQ(object->GetComponent<Recorder>(), nullptr);
}

TEST_F(SceneTest, SetParentRefusesItsOwnSubtreeAndFollowsActivity) {
    Object* root = scene.CreateObject("root");
    Object* child = scene.CreateObject("child", root);
    // Would make the object its own ancestor. The call is refused and leaves both parents as they
    // were.
    root->GetTransform().SetParent(&child->GetTransform());
    EXPECT_EQ(root->GetParent(), nullptr);
    EXPECT_EQ(child->GetParent(), root);

    Object* asleep = scene.CreateObject("asleep");
    asleep->SetActive(false);
    // The child stays switched on itself, but its activity now follows the sleeping parent.
    child->GetTransform().SetParent(&asleep->GetTransform());
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(root->Children().empty());
}

// Euler angles apply z first, then x, then y; a positive yaw turns +z towards +x.
struct EulerTurn {
    // In degrees, as x, y, z.
    Vec3 euler;
    Vec3 input;
    Vec3 expected;
};

TEST(Euler, AnglesApplyZThenXThenY) {
    // The rows with two angles tell the orders apart. With (0, 90, 90), z first turns +x to +y,
    // which the yaw leaves alone; yaw first would send +x to -z, where the roll leaves it.
    const std::vector<EulerTurn> turns = {
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, -90, 0}, {0, 0, 1}, {-1, 0, 0}},
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
        {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},   // z before y
        {{90, 90, 0}, {0, 0, 1}, {0, -1, 0}},  // x before y
        {{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},   // z before x
        {{0, 180, 0}, {1, 0, 0}, {-1, 0, 0}},
    };
    for (const auto& turn : turns) {
        SCOPED_TRACE(testing::Message() << turn.euler.x << "," << turn.euler.y << "," << turn.euler.z);
        ExpectNear(EulerToQuat(turn.euler) * turn.input, turn.expected);
    }
}

TEST(Euler, RoundTripsOverATableOfAngles) {
    // Includes negative angles, angles at or near a full turn, and pitches 0.1 degrees short of
    // either pole.
    const std::vector<Vec3> angles = {
        {0, 0, 0},     {10, 20, 30},  {45, 90, 135},  {-30, 270, 5},  {89, 10, 10},   {89.9f, 10, 10},
        {-89.9f, 10, 10}, {80, 179, 359}, {0, 360, 0}, {359.5f, 0.5f, 0}, {-45, -45, -45}, {12, 300, 200},
    };
    for (const auto& angle : angles) {
        SCOPED_TRACE(testing::Message() << angle.x << "," << angle.y << "," << angle.z);
        const Quat q = EulerToQuat(angle);
        const Vec3 back = QuatToEuler(q);
        for (int i = 0; i < 3; ++i) {
            // Whatever went in, angles come back from 0 up to but not including 360; -30, for
            // example, returns as 330.
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        ExpectSameRotation(EulerToQuat(back), q);
        // Away from the poles (x strictly between -90 and 90) the angles themselves come back.
        auto wrap = [](float degrees) { return std::fmod(std::fmod(degrees, 360.0f) + 360.0f, 360.0f); };
        for (int i = 0; i < 3; ++i) {
            const float diff = std::fabs(wrap(back[i]) - wrap(angle[i]));
            // Takes the shorter way round the circle, so 359.995 against 0 counts as 0.005 apart
            // and not as 359.995.
            EXPECT_LT(std::min(diff, 360.0f - diff), 0.01f) << "axis " << i;
        }
    }
}

// At a pitch of 90 or -90 degrees yaw and roll turn about the same axis, so just their combination
// can be recovered, and it is returned as yaw with no roll. (90, 30, 20) comes back as (90, 10,
// 0), and (-90, 30, 20) as (270, 50, 0).
TEST(Euler, PolesFoldRollIntoYaw) {
    for (const Vec3 angle : {Vec3(90, 30, 20), Vec3(-90, 30, 20), Vec3(90, 0, 45), Vec3(270, 100, -60)}) {
        SCOPED_TRACE(testing::Message() << angle.x << "," << angle.y << "," << angle.z);
        const Quat q = EulerToQuat(angle);
        const Vec3 back = QuatToEuler(q);
        EXPECT_NEAR(back.z, 0.0f, 0.01f);
        // The remainder by 180 is 90 for both poles, as the lower one is returned as 270.
        EXPECT_NEAR(std::fmod(back.x, 180.0f), 90.0f, 0.01f);
        ExpectSameRotation(EulerToQuat(back), q);
        // A turned +x shows a wrongly folded yaw directly, and more finely than the rotation check
        // above.
        ExpectNear(EulerToQuat(back) * Vec3(1, 0, 0), q * Vec3(1, 0, 0));
    }
}

}  // namespace
}  // namespace Engine
