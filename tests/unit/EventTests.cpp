/*
 * Checks the order in which an Event calls its listeners, and what happens when listeners are
 * added, removed or destroyed, also in the middle of a raise. Components in a headless app's scene
 * and lambdas registered beside them write one line per call into a shared journal. The number
 * passed to a raise is part of the entry, so comparing the journal with an expected list shows who
 * ran, in what order and for which raise.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/HeadlessApp.h"
#include "engine/core/Event.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Scene.h"
#include "support/TestSupport.h"

namespace Engine {
namespace {

using Journal = std::vector<std::string>;

// Init has to run before either handler, since both write through the journal pointer, which is
// null until then. The journal is borrowed and must outlive the component.
class Listener : public Component {
public:
    void Init(Journal* into, std::string name) {
        journal = into;
        label = std::move(name);
    }
    void OnRaised(int value) { journal->push_back(label + ":" + std::to_string(value)); }
    void Other(int value) { journal->push_back(label + " other:" + std::to_string(value)); }

private:
    Journal* journal = nullptr;
    std::string label;
};

// Members are destroyed in reverse order: the event, then the app with its scene and listeners,
// then the journal they point to, and the temporary folder last.
class EventTest : public ::testing::Test {
public:
    EventTest() {
        auto options = TestSupport::HeadlessOptions(folder.Path() / "data", folder.Path() / "user");
        app = std::make_unique<HeadlessApp>(std::move(options));
    }
    Listener* Make(const std::string& label) {
        Listener* listener = app->GetScene().CreateObject(label)->AddComponent<Listener>();
        listener->Init(&journal, label);
        return listener;
    }

    TestSupport::TempFolder folder{"event"};
    Journal journal;
    std::unique_ptr<HeadlessApp> app;
    Event<int> event;
};

TEST_F(EventTest, ListenersRunInOrderAndTheSameOneTwiceRunsTwice) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    event.Add(a, &Listener::OnRaised);
    event.Add(b, &Listener::OnRaised);
    event.Add(a, &Listener::OnRaised);
    event.Raise(1);
    EXPECT_EQ(journal, (Journal{"a:1", "b:1", "a:1"}));

    // Remove takes one registration away: the last one.
    journal.clear();
    event.Remove(a, &Listener::OnRaised);
    event.Raise(2);
    EXPECT_EQ(journal, (Journal{"a:2", "b:2"}));

    // Another method of the same owner is a different listener.
    journal.clear();
    // Only OnRaised is registered for a, so this removal matches nothing and the next raise still
    // reaches a.
    event.Remove(a, &Listener::Other);
    event.Raise(3);
    EXPECT_EQ(journal, (Journal{"a:3", "b:3"}));
}

TEST_F(EventTest, ARaiseWorksOnTheListAsItWasWhenItBegan) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    Listener* late = Make("late");
    // a adds `late` and removes b during the raise: late waits for the next raise, b still runs.
    event.Add(a, [&](int value) {
        journal.push_back("a:" + std::to_string(value));
        if (value == 1) {
            event.Add(late, &Listener::OnRaised);
            event.Remove(b, &Listener::OnRaised);
        }
    });
    event.Add(b, &Listener::OnRaised);
    event.Raise(1);
    EXPECT_EQ(journal, (Journal{"a:1", "b:1"}));
    journal.clear();
    event.Raise(2);
    EXPECT_EQ(journal, (Journal{"a:2", "late:2"}));
}

TEST_F(EventTest, AListenerRemovingItselfIsCalledOnce) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    // A lambda has no method pointer to name it by when removing it, so the address of KEY
    // identifies it. Static storage keeps that address valid for as long as the registration may
    // exist.
    static const int KEY = 0;
    event.Add(a, [&](int value) {
        journal.push_back("a:" + std::to_string(value));
        event.Remove(a, &KEY);
    }, &KEY);
    event.Add(b, &Listener::OnRaised);
    event.Raise(1);
    event.Raise(2);
    EXPECT_EQ(journal, (Journal{"a:1", "b:1", "b:2"}));
    EXPECT_EQ(event.ListenerCount(), 1u);
}

TEST_F(EventTest, NestedRaisesSeeTheirOwnSnapshot) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    event.Add(a, [&](int value) {
        journal.push_back("a:" + std::to_string(value));
        // The inner raise runs to its end inside a's handler, so b hears 2 before it hears 1. The
        // condition ends the recursion after one level.
        if (value == 1) event.Raise(2);
    });
    event.Add(b, &Listener::OnRaised);
    event.Raise(1);
    EXPECT_EQ(journal, (Journal{"a:1", "a:2", "b:2", "b:1"}));
}

TEST_F(EventTest, DestroyedOwnersAreSkippedAndDropped) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    Listener* c = Make("c");
    event.Add(a, &Listener::OnRaised);
    event.Add(b, &Listener::OnRaised);
    event.Add(c, &Listener::OnRaised);

    // Destroyed (marked) but not yet freed: already skipped.
    app->GetScene().Destroy(&b->GetObject());
    event.Raise(1);
    EXPECT_EQ(journal, (Journal{"a:1", "c:1"}));
    app->Step();
    EXPECT_EQ(event.ListenerCount(), 2u);

    // Destroyed by an earlier listener of the same raise: skipped in that very raise.
    journal.clear();
    Event<int> second;
    // The object goes away while the raise is running and before c's turn, so c writes nothing and
    // only a's registration is left.
    second.Add(a, [&](int) { app->GetScene().DestroyImmediate(&c->GetObject()); });
    second.Add(c, &Listener::OnRaised);
    second.Raise(5);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(second.ListenerCount(), 1u);
}

TEST_F(EventTest, RemoveOwnerDropsEveryHandlerOfThatOwner) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    event.Add(a, &Listener::OnRaised);
    event.Add(a, &Listener::Other);
    event.Add(a, [&](int) { journal.push_back("a lambda"); });
    event.Add(b, &Listener::OnRaised);
    event.RemoveOwner(a);
    event.Raise(1);
    EXPECT_EQ(journal, (Journal{"b:1"}));
    // Handlers without an owner are never skipped.
    Event<> plain;
    int calls = 0;
    // The cast gives the null owner a type.
    plain.Add(static_cast<Listener*>(nullptr), [&] { ++calls; });
    plain.Raise();
    plain.Raise();
    EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace Engine
