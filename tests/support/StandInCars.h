#pragma once
// Stand-in cars for tests: a car component that does nothing but hold its colour and level,
// and templates for it (a tinted box, longer and taller with each level; a white ambulance with
// a red band and a blue light), so the board can be filled in tests whatever car templates
// the game's data holds.
#include <filesystem>
#include <string>

#include "board/ICar.h"
#include "engine/assets/ComponentRegistry.h"

namespace TestSupport {

class StandInCar : public GAME::Scripts::ICar {
public:
    void StartMove(std::shared_ptr<GAME::Scripts::CarCallback>, Engine::Vec2i) override {}
    void DestroyCars(std::shared_ptr<GAME::Scripts::CarCallback>, Engine::Vec2i) override {}
    void StartMerge(std::shared_ptr<GAME::Scripts::CarCallback>, Engine::Vec2i) override {}
    void StartHitOtherCar(std::shared_ptr<GAME::Scripts::CarCallback>, Engine::Vec2i) override {}
    void OnMergeAnimPoint() override {}
    void OnSetNextCarPoint() override {}
    void CompleteMove() override {}
    void CompleteMerge() override {}
    void CompleteHitOtherCar() override {}
    void TriggerAnimation(const std::string&) override {}
    void SetAnimEventTriggerCar(GAME::Scripts::ICar*) override {}
};

struct StandInCars {
    // Registers "StandInCar" (once per registry).
    static void Register(Engine::ComponentRegistry& registry);
    // Writes the stand-in templates and models under Test/ of the data folder.
    static void WriteTemplates(const std::filesystem::path& dataFolder);
    // The "CarPrefabs" and "EmergencyCarPrefabs" rows of the stand-ins, as JSON text: one row for
    // each of the 16 colours and levels, and the ambulance.
    static std::string CarRowsJson();
    static std::string EmergencyRowsJson();
    // Until the game's data has car templates of its own: writes the stand-ins and their rows
    // into Global Settings of this data folder when both of its car tables are empty.
    static void FillMissingCarTables(const std::filesystem::path& dataFolder);
};

}  // namespace TestSupport
