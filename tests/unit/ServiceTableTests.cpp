#include <gtest/gtest.h>

#include "engine/app/HeadlessApp.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/ServiceTable.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/time/Clock.h"
#include "support/TestSupport.h"

namespace Engine {
namespace {

// The engine's modules find the running app's services; an app made inside another gives the
// outer one's back when it goes, and with no app left a service is nowhere, never a dead one.
TEST(ServiceTable, FollowsTheRunningApp) {
    TestSupport::TempFolder folder{"services"};
    ASSERT_FALSE(ServiceTable::HasCurrent());
    {
        HeadlessApp outer{TestSupport::HeadlessOptions(folder.Path() / "data", {})};
        EXPECT_EQ(ServiceTable::Find<Clock>(), &outer.GetClock());
        {
            HeadlessApp inner{TestSupport::HeadlessOptions(folder.Path() / "data", {})};
            EXPECT_EQ(ServiceTable::Find<Clock>(), &inner.GetClock());
            EXPECT_EQ(ServiceTable::Find<PhysicsWorld>(), &inner.GetPhysics());
            EXPECT_EQ(ServiceTable::Find<AudioDevice>(), &inner.GetAudio());
        }
        EXPECT_EQ(ServiceTable::Find<Clock>(), &outer.GetClock());
        EXPECT_EQ(ServiceTable::Find<PhysicsWorld>(), &outer.GetPhysics());
    }
    EXPECT_FALSE(ServiceTable::HasCurrent());
    EXPECT_EQ(ServiceTable::Find<Clock>(), nullptr);
}

}  // namespace
}  // namespace Engine
