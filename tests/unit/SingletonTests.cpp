// The single-instance accessor: found lazily, kept while alive, searched again after destroy.
#include <gtest/gtest.h>

#include "core/Singleton.h"
#include "engine/app/HeadlessApp.h"
#include "engine/prefs/Prefs.h"
#include "support/TestSupport.h"

namespace {

class Manager : public Quillmoor::Helpers::Singleton<Manager> {};

class SingletonTest : public ::testing::Test {
protected:
    SingletonTest() : app(MakeOptions(folder)) {}
    // Static because it runs in the constructor's initializer list, before app exists; it may
    // touch only the folder passed in.
    static Engine::HeadlessApp::Options MakeOptions(const TestSupport::TempFolder& folder) {
        return TestSupport::HeadlessOptions(folder.Path(), folder.Path());
    }
    Manager* AddManager(const char* name) { return app.GetScene().CreateObject(name)->AddComponent<Manager>(); }

    // Must stay declared above app: members are built in declaration order and app's options read
    // this folder's path. Destruction runs in reverse, so the app goes first.
    TestSupport::TempFolder folder;
    Engine::HeadlessApp app;
};

TEST_F(SingletonTest, NoneBeforeTheComponentExistsThenFound) {
    // This empty lookup must not be remembered, or the next one would miss the new manager.
    EXPECT_EQ(Manager::Instance(), nullptr);
    Manager* manager = AddManager("Manager");
    EXPECT_EQ(Manager::Instance(), manager);
}

TEST_F(SingletonTest, TheFirstFoundIsKeptWhileItLives) {
    Manager* first = AddManager("First");
    EXPECT_EQ(Manager::Instance(), first);
    AddManager("Second");
    EXPECT_EQ(Manager::Instance(), first);
    // Even once it is no longer the first in the scene, the recorded one stays.
    first->GetObject().SetActive(false);
    EXPECT_EQ(Manager::Instance(), first);
}

TEST_F(SingletonTest, AfterDestroyTheNextAccessSearchesAgain) {
    Manager* first = AddManager("First");
    // Records the manager before the destroy, so the null below shows a kept instance being
    // dropped.
    ASSERT_EQ(Manager::Instance(), first);
    app.GetScene().Destroy(&first->GetObject());
    EXPECT_EQ(Manager::Instance(), nullptr) << "a destroyed manager is gone at once";
    Manager* second = AddManager("Second");
    app.Step();
    EXPECT_EQ(Manager::Instance(), second);
}

TEST_F(SingletonTest, InactiveComponentsAreNotFound) {
    Manager* hidden = AddManager("Hidden");
    hidden->GetObject().SetActive(false);
    // No lookup comes before the deactivation: an instance already recorded would still be
    // returned while inactive, as TheFirstFoundIsKeptWhileItLives shows.
    EXPECT_EQ(Manager::Instance(), nullptr);
    hidden->GetObject().SetActive(true);
    EXPECT_EQ(Manager::Instance(), hidden);
}

}  // namespace
