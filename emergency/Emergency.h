#pragma once
// Emergency: the ambulance on the board. It stands in a slot like any car and the player may
// swipe it. Its own driving (the path search after every board change, the entry drive, the
// exit) comes with the ambulance's drive; for now a swipe slides it into a free neighbour slot
// and a bump leaves everything as it was.
#include <memory>
#include <string>

#include "board/CarCallback.h"
#include "board/ICar.h"
#include "engine/scene/Ref.h"

namespace GAME::Scripts {

class Emergency : public ICar {
public:
    Engine::Ref<CarSlot> lastSlot;
    Engine::Ref<CarSlot> targetSlot;

    Emergency() { carType = Enum_CarType::Emergency; }

    void StartMove(std::shared_ptr<CarCallback> callback, Engine::Vec2i direction) override;
    void DestroyCars(std::shared_ptr<CarCallback>, Engine::Vec2i) override {}
    void StartMerge(std::shared_ptr<CarCallback>, Engine::Vec2i) override {}
    void StartHitOtherCar(std::shared_ptr<CarCallback> callback, Engine::Vec2i direction) override;
    void OnMergeAnimPoint() override {}
    void OnSetNextCarPoint() override {}
    void CompleteMove() override;
    void CompleteMerge() override {}
    void CompleteHitOtherCar() override {}
    void TriggerAnimation(const std::string&) override {}
    void SetAnimEventTriggerCar(ICar*) override {}
};

}  // namespace GAME::Scripts
