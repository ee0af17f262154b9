// The finger on the board through the real input path: a press on a car, a drag, a release, at
// screen points; the selector sends at most one action per press.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/CarSelector.h"
#include "board/CarSlotsBrain.h"
#include "board/GameEvents.h"
#include "board/LevelSenario.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/scene/Layers.h"
#include "support/StandInCars.h"
#include "support/TestSupport.h"

using namespace GAME::Scripts;

namespace {

using SwipedCar = TestSupport::StandInCar;

class CarSelectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.Boot();
        // The camera glides in behind the ambulance at the level start; the swipes are aimed
        // once it has come to rest.
        world.App().Step(90);
        auto& scene = world.App().GetScene();
        // A 3 x 3 area with the car in the middle and room all around.
        Engine::Object* areaObject = scene.CreateObject("Area");
        auto* area = areaObject->AddComponent<CarSlotsBrain>();
        area->rowCount = area->columnCount = 3;
        area->carSlots.resize(3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) {
                Engine::Object* slotObject = scene.CreateObject("Slot", areaObject);
                slotObject->GetTransform().SetPosition({2.4f * (x - 1), 0, 3.4f * (1 - y)});
                auto* slot = slotObject->AddComponent<CarSlot>();
                slot->myCoords = {x, y};
                area->carSlots[static_cast<size_t>(y)].emplace_back(slot);
            }
        LevelSenario* senario = LevelSenario::Instance();
        senario->firstArea = Engine::Ref<CarSlotsBrain>(area);
        senario->SetCurrentMoveCount(10);
        CarSlot* middle = area->SlotAt({1, 1});
        Engine::Object* carObject = scene.CreateObject("Car", &middle->GetObject());
        carObject->SetLayer(Engine::Layers::NameToLayer("Car"));
        carObject->GetTransform().SetLocalPosition({0, 0.5f, 0});
        carObject->AddComponent<Engine::BoxCollider>()->SetSize({2, 1, 3});
        car = carObject->AddComponent<SwipedCar>();
        car->mySlot = Engine::Ref<CarSlot>(middle);
        middle->myCar = Engine::Ref<ICar>(car);
        senario->Live().LayOut();
        // Whole pixels, as a finger gives them: a drag of 30 and 30 is then an exact tie.
        onCar = glm::round(Engine::Vec2(Engine::Camera::Main()->WorldToScreenPoint(carObject->GetTransform().Position())));
    }
    // Presses at `from`, drags through the offsets (one frame each) and releases at the last.
    void Swipe(Engine::Vec2 from, const std::vector<Engine::Vec2>& offsets) {
        auto& headless = world.App().Headless();
        headless.Press(from);
        for (const Engine::Vec2& offset : offsets) headless.Move(from + offset);
        headless.Release(from + (offsets.empty() ? Engine::Vec2(0) : offsets.back()));
        world.App().Step(static_cast<int>(offsets.size()) + 2);
        // The cars never finish their moves here: free the board for the next swipe.
        for (auto* slot : world.App().GetScene().FindObjectsOfType<CarSlot>()) slot->isBusy = false;
        car->isBusy = false;
        LevelSenario::Instance()->Live().LayOut();
    }

    TestSupport::GameWorld world;
    SwipedCar* car = nullptr;
    Engine::Vec2 onCar{0};
};

using Moves = std::vector<Engine::Vec2i>;

TEST_F(CarSelectorTest, ADragOfMoreThanTwentyPixelsSendsOneActionInItsDirection) {
    struct Case {
        const char* name;
        std::vector<Engine::Vec2> drag;
        Moves expected;
    };
    const Case cases[] = {
        {"20 px is not enough", {{20, 0}}, {}},
        {"21 px right", {{21, 0}}, {{1, 0}}},
        {"left", {{-30, 0}}, {{-1, 0}}},
        {"up the screen goes forward", {{0, 30}}, {{0, -1}}},
        {"down the screen goes back", {{0, -30}}, {{0, 1}}},
        {"a diagonal of 30 and 30 is vertical", {{30, 30}}, {{0, -1}}},
        {"dragging on after the action sends nothing more", {{25, 0}, {60, 0}, {60, 80}}, {{1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        car->directions.clear();
        Swipe(onCar, c.drag);
        EXPECT_EQ(car->directions, c.expected);
    }
}

TEST_F(CarSelectorTest, APressOnTheGroundThatSlidesOntoACarSelectsItThere) {
    const Engine::Vec2 ground = onCar + Engine::Vec2(0, -250);
    auto& headless = world.App().Headless();
    headless.Press(ground);
    headless.Move(onCar);                            // onto the car: the anchor is here
    headless.Move(onCar + Engine::Vec2(25, 0));      // 25 px from the anchor, not from the press
    headless.Release(onCar + Engine::Vec2(25, 0));
    world.App().Step(4);
    EXPECT_EQ(car->directions, (Moves{{1, 0}}));
}

TEST_F(CarSelectorTest, NoSelectionAfterAnObstacleHitUntilTheSecondPartStarts) {
    GameEvents::OnCarHitObstacle.Raise();
    Swipe(onCar, {{40, 0}});
    EXPECT_TRUE(car->directions.empty());
    GameEvents::OnStartSecondPart.Raise();
    Swipe(onCar, {{40, 0}});
    EXPECT_EQ(car->directions, (Moves{{1, 0}}));
    GameEvents::OnEmergencyReachedEndpoint.Raise();
    Swipe(onCar, {{-40, 0}});
    EXPECT_EQ(car->directions, (Moves{{1, 0}}));
}

TEST_F(CarSelectorTest, ABusyCarIsNotSelected) {
    car->isBusy = true;
    auto& headless = world.App().Headless();
    headless.Press(onCar);
    headless.Move(onCar + Engine::Vec2(40, 0));
    headless.Release(onCar + Engine::Vec2(40, 0));
    world.App().Step(3);
    EXPECT_TRUE(car->directions.empty());
}

}  // namespace
