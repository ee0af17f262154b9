// The ordinary car's four actions on a real board of the game's own car templates: the exact
// end times and places of the animations, the grid and the busy flags changing only at their
// stated points, the puzzle events, the coins of a merge and an obstacle's hit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/Car.h"
#include "board/GameEvents.h"
#include "board/LevelSenario.h"
#include "board/PatrolObstacle.h"
#include "core/GameBrain.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Clock.h"
#include "support/TestSupport.h"
#include "ui/UIBrain.h"
#include "upgrade/MoneyBrain.h"

namespace GAME::Scripts {
namespace {

using Engine::Vec2i;
using Engine::Vec3;

// Runs real cars on a board of three columns and four rows, and records the puzzle events by name
// in the order they are raised. The tests step to the frame before a stated time and then one
// further, which pins the moment a change happens.
class CarTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Front row: two red Level2 and an empty slot; then two blue Level4 and an empty slot;
        // then a green Level1 beside a yellow Level3; the ambulance in the back row.
        world.UseOneAreaLevel("Car", {{"rows", {"R2 R2 x", "B4 B4 x", "G1 Y3 x", "x  A  x"}}},
                              {{"emergencyCarStartPoint", {1, 3}}});
        // Seeded before the boot, so random draws made while the level starts are the same on
        // every run.
        Engine::Random::Seed(3);
        world.Boot();
        world.App().Step(2);
        ASSERT_TRUE(LevelSenario::Instance());
        // The handlers capture this fixture and are filed under `this`, the key TearDown needs to
        // remove them again.
        GameEvents::OnCarMoveStart.Add(static_cast<void*>(nullptr), [this] { events.push_back("MoveStart"); }, this);
        GameEvents::OnCarMoveEnd.Add(static_cast<void*>(nullptr), [this] { events.push_back("MoveEnd"); }, this);
        GameEvents::OnCarMergeStart.Add(static_cast<void*>(nullptr), [this] { events.push_back("MergeStart"); }, this);
        GameEvents::OnCarMergeEnd.Add(static_cast<void*>(nullptr), [this] { events.push_back("MergeEnd"); }, this);
        GameEvents::OnCarHitStart.Add(static_cast<void*>(nullptr), [this] { events.push_back("HitStart"); }, this);
        GameEvents::OnCarHitEnd.Add(static_cast<void*>(nullptr), [this] { events.push_back("HitEnd"); }, this);
        GameEvents::OnCarHitObstacle.Add(static_cast<void*>(nullptr), [this] { events.push_back("HitObstacle"); }, this);
    }
    void TearDown() override {
        // The events outlive the fixture, so a handler left behind would write into a destroyed
        // list. TearDown also runs before `world` is destroyed, so nothing raised while the game
        // closes reaches `events`, which is destroyed first.
        for (auto* event : {&GameEvents::OnCarMoveStart, &GameEvents::OnCarMoveEnd, &GameEvents::OnCarMergeStart,
                            &GameEvents::OnCarMergeEnd, &GameEvents::OnCarHitStart, &GameEvents::OnCarHitEnd,
                            &GameEvents::OnCarHitObstacle})
            event->Remove(static_cast<void*>(nullptr), this);
    }

    LevelSenario& Senario() { return *LevelSenario::Instance(); }
    CarSlot* Slot(int x, int y) { return Senario().CurrentArea()->SlotAt({x, y}); }
    // Null when the slot is empty or holds something other than an ordinary car, such as the
    // ambulance.
    Car* CarAt(int x, int y) { return dynamic_cast<Car*>(Slot(x, y)->myCar.Get()); }
    // Skips the finger input and hands the swipe straight to the level. The slot must hold a car.
    void Swipe(int x, int y, Vec2i direction) { Senario().CheckCarAction(Slot(x, y)->myCar.Get(), direction); }
    // Frames of 1/60 s until `seconds` of game time have passed since the swipe.
    static int FramesFor(double seconds) { return static_cast<int>(std::ceil(seconds * 60.0 - 1e-6)); }

    TestSupport::GameWorld world;
    std::vector<std::string> events;
};

// The move lasts 0.325 s, which is reached on frame 20, a third of a second after the swipe. After
// 19 frames the car must still belong to its old slot.
TEST_F(CarTest, ASidewaysMoveEndsOnTheSlotUprightAtAThirdOfASecond) {
    Car* car = CarAt(1, 0);
    ASSERT_TRUE(car);
    Swipe(1, 0, {1, 0});
    EXPECT_EQ(events, std::vector<std::string>{"MoveStart"});
    world.App().Step(FramesFor(0.325) - 1);
    // Still on its way: the grid has not changed.
    EXPECT_EQ(Slot(1, 0)->myCar.Get(), car);
    EXPECT_TRUE(car->isBusy && Slot(1, 0)->isBusy && Slot(2, 0)->isBusy);
    world.App().Step();
    const Vec3 target = Slot(2, 0)->GetObject().GetTransform().Position();
    // Compared exactly, without a tolerance: the car has to finish on the slot's own position and
    // unrotated, or small errors could add up over several moves.
    EXPECT_EQ(car->GetObject().GetTransform().Position(), target);
    EXPECT_EQ(car->GetObject().GetTransform().Rotation(), Engine::IdentityQuat());
    EXPECT_EQ(Slot(2, 0)->myCar.Get(), car);
    EXPECT_FALSE(Slot(1, 0)->myCar);
    EXPECT_EQ(car->mySlot.Get(), Slot(2, 0));
    // The flags fall in the same frame as the grid changes, so both slots can take part in a swipe
    // at once.
    EXPECT_FALSE(car->isBusy || Slot(1, 0)->isBusy || Slot(2, 0)->isBusy);
    EXPECT_EQ(events, (std::vector<std::string>{"MoveStart", "MoveEnd"}));
    // The level starts with 10 moves and this one was paid for.
    EXPECT_EQ(Senario().CurrentMoveCount(), 9);
}

// The green car goes from row 2 to the empty slot in row 3. At 0.25 s that is exactly 15 frames:
// busy after 14, done after the next.
TEST_F(CarTest, AMoveBackTakesAQuarterOfASecond) {
    Car* car = CarAt(0, 2);
    Swipe(0, 2, {0, 1});
    world.App().Step(FramesFor(0.25) - 1);
    EXPECT_TRUE(car->isBusy);
    world.App().Step();
    EXPECT_FALSE(car->isBusy);
    EXPECT_EQ(car->GetObject().GetTransform().Position(), Slot(0, 3)->GetObject().GetTransform().Position());
}

TEST_F(CarTest, TwoEqualCarsMergeIntoTheNextLevelInTheSlotTheSwipePointedAt) {
    // Read before the swipe, because the reward of 30 arrives only after the merge and is checked
    // against this balance.
    const float coins = Quillmoor::Core::Money::MoneyBrain::Instance()->CurrentMoney();
    Swipe(0, 0, {1, 0});
    // Waits for both slots to be released, with a limit of 240 frames or 4 s, so this test does
    // not pin the merge's exact length.
    ASSERT_TRUE(world.App().StepUntil([&] { return !Slot(1, 0)->isBusy && !Slot(0, 0)->isBusy; }, 240));
    // Lets the merged pair leave the scene before the cars are counted. Six ordinary cars start,
    // two go and one is made, which leaves 5; the ambulance is not among them.
    world.App().Step(2);
    // Looked up afresh through the slot, since the result is a new car and neither of the two that
    // merged.
    Car* merged = CarAt(1, 0);
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->carColor, Enum_CarColor::Red);
    EXPECT_EQ(merged->carType, Enum_CarType::Level3);
    EXPECT_FALSE(merged->isBusy);
    EXPECT_FALSE(Slot(0, 0)->myCar);
    EXPECT_EQ(merged->mySlot.Get(), Slot(1, 0));
    EXPECT_EQ(events, (std::vector<std::string>{"MergeStart", "MergeEnd"}));
    EXPECT_EQ(Senario().CurrentMoveCount(), 9);
    // Only the new car is left of the three.
    EXPECT_EQ(world.App().GetScene().FindObjectsOfType<Car>().size(), 5u);
    // The merge's coin pays when it reaches the balance.
    EXPECT_TRUE(world.App().StepUntil(
        [&] { return Quillmoor::Core::Money::MoneyBrain::Instance()->CurrentMoney() == coins + 30.0f; },
        FramesFor(Quillmoor::Core::Money::MoneyBrain::COIN_FLIGHT_SECONDS)));
}

// The two slots are released at 0.51 s and 0.55 s, which are frames 31 and 33. A swipe can
// therefore use the first slot while the second is still held.
TEST_F(CarTest, TwoTopLevelCarsVanishFreeingTheirSlotsAtTheirOwnTimes) {
    Swipe(0, 1, {1, 0});
    EXPECT_EQ(events, std::vector<std::string>{"MergeStart"});
    world.App().Step(FramesFor(0.51) - 1);
    EXPECT_TRUE(Slot(0, 1)->isBusy);
    world.App().Step();
    EXPECT_FALSE(Slot(0, 1)->isBusy);
    EXPECT_FALSE(Slot(0, 1)->myCar);
    EXPECT_TRUE(Slot(1, 1)->isBusy) << "the other car's slot is freed a little later";
    EXPECT_EQ(events, std::vector<std::string>{"MergeStart"}) << "the vanishing ends with its last slot";
    // Steps the 33 - 31 = 2 frames left until the second release. MergeEnd must be raised once,
    // with that release and not with the first.
    world.App().Step(FramesFor(0.55) - FramesFor(0.51));
    EXPECT_FALSE(Slot(1, 1)->isBusy);
    EXPECT_FALSE(Slot(1, 1)->myCar);
    EXPECT_EQ(events, (std::vector<std::string>{"MergeStart", "MergeEnd"}));
    world.App().Step();
    // Both blue cars are gone without a replacement, so 6 - 2 = 4. The count is taken one frame
    // after the last slot was freed.
    EXPECT_EQ(world.App().GetScene().FindObjectsOfType<Car>().size(), 4u);
}

// Green Level1 against yellow Level3 differs in both colour and level, so the cars cannot merge.
TEST_F(CarTest, ABumpShowsTheAngryEmojiAndChangesNoSlot) {
    Car* swiped = CarAt(0, 2);
    Car* other = CarAt(1, 2);
    Swipe(0, 2, {1, 0});
    EXPECT_EQ(events, std::vector<std::string>{"HitStart"});
    // The car that is hit and its slot are held as well, so no other swipe can move it in the
    // middle of the bump.
    EXPECT_TRUE(other->isBusy && Slot(1, 2)->isBusy && swiped->isBusy);
    Engine::ClipPlayer* angry = Quillmoor::Core::UI::UIBrain::Instance()->angryEmoji.Get();
    // 0.1 s is 6 frames: the emoji is still idle after 5 and plays after the sixth.
    world.App().Step(FramesFor(0.1) - 1);
    EXPECT_FALSE(angry->IsPlaying());
    world.App().Step();
    EXPECT_TRUE(angry->IsPlaying());
    // The length comes from the clip and is not pinned here; the limit of 120 frames is 2 s.
    ASSERT_TRUE(world.App().StepUntil([&] { return !swiped->isBusy; }, 120)) << "the bump clip ends the bump";
    EXPECT_FALSE(other->isBusy || Slot(1, 2)->isBusy || Slot(0, 2)->isBusy);
    EXPECT_EQ(CarAt(0, 2), swiped);
    EXPECT_EQ(CarAt(1, 2), other);
    // A bump is free, so all 10 moves are left.
    EXPECT_EQ(Senario().CurrentMoveCount(), 10);
    EXPECT_EQ(events, (std::vector<std::string>{"HitStart", "HitEnd"}));
}

// Checks the chain that follows a contact: the obstacle stops at once, the car is thrown about
// half a second later, and the level fails about a second after the contact.
TEST_F(CarTest, AnObstacleThrowsAMovingCarOffAndTheLevelFailsASecondLater) {
    // The obstacle stands in the empty front slot the red car moves into; another touches the
    // idle yellow car.
    auto makeObstacle = [&](CarSlot* at) {
        Engine::Object* obstacle = world.App().GetScene().CreateObject("Obstacle");
        obstacle->SetTag("Obstacle");
        // Raised by half the collider's height of 1, so that the box stands on the slot's level
        // instead of being sunk halfway into it.
        obstacle->GetTransform().SetPosition(at->GetObject().GetTransform().Position() + Vec3(0, 0.5f, 0));
        obstacle->AddComponent<Engine::BoxCollider>()->SetSize({0.6f, 1, 0.6f});
        // Starts standing still, as it has no slots to walk between yet.
        obstacle->AddComponent<PatrolObstacle>()->canMove = false;
        return obstacle;
    };
    makeObstacle(Slot(1, 2));  // under the idle yellow car: nothing happens
    world.App().Step(3);
    EXPECT_TRUE(events.empty());

    Engine::Object* obstacle = makeObstacle(Slot(2, 0));
    // Switched on so that the hit has something to switch off; the check after the contact would
    // otherwise pass without one.
    obstacle->GetComponent<PatrolObstacle>()->canMove = true;
    obstacle->GetComponent<PatrolObstacle>()->targetSlots = {Engine::Ref<CarSlot>(Slot(2, 0)), Engine::Ref<CarSlot>(Slot(2, 1))};
    Car* car = CarAt(1, 0);
    Swipe(1, 0, {1, 0});
    const double start = world.App().GetClock().Time();
    // The contact must come within 60 frames. The exact frame depends on when the colliders meet,
    // so later times are measured from the hit and not from the swipe.
    ASSERT_TRUE(world.App().StepUntil([&] {
        return std::find(events.begin(), events.end(), "HitObstacle") != events.end();
    }, 60));
    const double hitAt = world.App().GetClock().Time();
    EXPECT_FALSE(obstacle->GetComponent<PatrolObstacle>()->canMove);
    // The car is released at the contact itself, before it is thrown.
    EXPECT_FALSE(car->isBusy);
    auto* body = car->GetObject().GetComponent<Engine::Rigidbody>();
    // Brackets the throw: at 0.45 s after the hit the body is still kinematic, and at 0.55 s
    // physics has taken it over.
    world.App().StepSeconds(0.45);
    EXPECT_TRUE(body->IsKinematic());
    world.App().StepSeconds(0.1);
    EXPECT_FALSE(body->IsKinematic()) << "thrown half a second after the contact";
    EXPECT_FALSE(obstacle->GetComponent<Engine::BoxCollider>()->IsEnabled());
    // At about 0.55 s the level is still being played. Another half second brings it to 1.05 s,
    // just past the moment of failure, so the state is read again there.
    const char* state = Quillmoor::Core::GameBrain::Instance()->GetStateBrain().CurrentState()->Name();
    EXPECT_STREQ(state, "GamePlayState");
    world.App().StepSeconds(0.5);
    state = Quillmoor::Core::GameBrain::Instance()->GetStateBrain().CurrentState()->Name();
    EXPECT_STREQ(state, "LevelFailedState");
    EXPECT_GT(hitAt, start);
    // The move still completes on the grid.
    EXPECT_EQ(Slot(2, 0)->myCar.Get(), car);
}

}  // namespace
}  // namespace GAME::Scripts
