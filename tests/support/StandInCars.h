#pragma once
// Stand-in cars for tests: a car component that only records the actions it is handed (and
// holds its colour and level), and templates for it (a tinted box, longer and taller with each level; a white ambulance with
// a red band and a blue light), so the board can be filled in tests whatever car templates
// the game's data holds.
#include <filesystem>
#include <string>
#include <vector>

#include "board/ICar.h"
#include "engine/assets/ComponentRegistry.h"

namespace TestSupport {

class StandInCar : public GAME::Scripts::ICar {
public:
    // "StartMove", "DestroyCars", "StartMerge", "StartHitOtherCar", with their directions.
    std::vector<std::string> calls;
    std::vector<Engine::Vec2i> directions;

    void StartMove(std::shared_ptr<GAME::Scripts::CarCallback>, Engine::Vec2i d) override { Note("StartMove", d); }
    void DestroyCars(std::shared_ptr<GAME::Scripts::CarCallback>, Engine::Vec2i d) override { Note("DestroyCars", d); }
    void StartMerge(std::shared_ptr<GAME::Scripts::CarCallback>, Engine::Vec2i d) override { Note("StartMerge", d); }
    void StartHitOtherCar(std::shared_ptr<GAME::Scripts::CarCallback>, Engine::Vec2i d) override {
        Note("StartHitOtherCar", d);
    }
    void OnMergeAnimPoint() override {}
    void OnSetNextCarPoint() override {}
    void CompleteMove() override {}
    void CompleteMerge() override {}
    void CompleteHitOtherCar() override {}
    void TriggerAnimation(const std::string&) override {}
    void SetAnimEventTriggerCar(GAME::Scripts::ICar*) override {}

private:
    void Note(const char* call, Engine::Vec2i direction) {
        calls.push_back(call);
        directions.push_back(direction);
    }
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
};

}  // namespace TestSupport
