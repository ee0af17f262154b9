/*
 * Writes JSON files for sixteen box cars and an ambulance, and builds the prefab rows that point
 * at them, so a board can be filled without the game's own car templates. CarTemplateName ties the
 * two sides together: WriteTemplates names the car files by it, and CarRowsJson puts the same
 * string into Prefab. The templates name the component type "StandInCar", so a registry needs
 * Register before it can build a car from them.
 */
#include "support/StandInCars.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/Enums.h"

namespace TestSupport {
namespace {

using Json = nlohmann::json;

struct Size {
    float width, height, length;
};
// Longer and taller with each level, so the level reads in a screenshot.
const Size LEVEL_SIZES[] = {{1.5f, 0.7f, 2.2f}, {1.7f, 0.9f, 2.5f}, {1.85f, 1.15f, 2.8f}, {2.0f, 1.45f, 3.0f}};
// Runs parallel to COLOR_VALUES: one index picks both the name and the tint, so the two lists must
// keep the same order and length.
const char* COLORS[] = {"Red", "Blue", "Green", "Yellow"};
const Json COLOR_VALUES[] = {{0.9, 0.2, 0.2, 1}, {0.2, 0.45, 0.95, 1}, {0.25, 0.8, 0.3, 1}, {0.98, 0.85, 0.2, 1}};

void WriteFile(const std::filesystem::path& file, const Json& json) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << json.dump(2);
}

// Colour 0 at level 1 gives "Test/Car_Red_Level1". Colour counts from 0 and level from 1.
std::string CarTemplateName(int color, int level) {
    return std::string("Test/Car_") + COLORS[color] + "_Level" + std::to_string(level);
}

}  // namespace

void StandInCars::Register(Engine::ComponentRegistry& registry) {
    if (registry.Find("StandInCar")) return;
    // The colour and type fields are inherited, so the casts turn the base class's member pointers
    // into pointers to members of StandInCar.
    registry.Register<StandInCar>("StandInCar")
        .Field("carColor", static_cast<Enum_CarColor StandInCar::*>(&StandInCar::carColor))
        .Field("carType", static_cast<Enum_CarType StandInCar::*>(&StandInCar::carType));
}

void StandInCars::WriteTemplates(const std::filesystem::path& dataFolder) {
    for (int level = 1; level <= 4; ++level) {
        const Size& s = LEVEL_SIZES[level - 1];
        // Half the height as y rests the box on the ground: level 1 is 0.7 high and sits at 0.35.
        // The windscreen is 0.08 thick, so 0.04 above the roof puts it just on top.
        WriteFile(dataFolder / "Test" / ("CarBox_" + std::to_string(level) + ".json"),
                  {{"parts",
                    {{{"shape", "Box"}, {"size", {s.width, s.height, s.length}}, {"position", {0, s.height / 2, 0}}},
                     // A dark windscreen band towards the front shows which way the car faces.
                     {{"shape", "Box"},
                      {"size", {s.width * 0.9f, 0.08f, 0.5f}},
                      {"position", {0, s.height + 0.04f, s.length * 0.2f}},
                      {"color", {0.15, 0.15, 0.2, 1}}}}}});
        // The four colours of a level share its one box model and differ by the renderer's tint.
        // Dropping five characters removes "Test/" from the name, leaving "Car_Red_Level1".
        for (int color = 0; color < 4; ++color)
            WriteFile(dataFolder / (CarTemplateName(color, level) + ".json"),
                      {{"name", CarTemplateName(color, level).substr(5)},
                       {"components",
                        {{{"type", "StandInCar"}, {"carColor", COLORS[color]}, {"carType", "Level" + std::to_string(level)}},
                         {{"type", "MeshRenderer"},
                          {"model", "Test/CarBox_" + std::to_string(level)},
                          {"color", COLOR_VALUES[color]}}}}});
    }
    // The red band is 1.95 wide against the body's 1.9, so it stands out 0.025 on each side
    // instead of being hidden inside.
    WriteFile(dataFolder / "Test" / "AmbulanceBox.json",
              {{"parts",
                {{{"shape", "Box"}, {"size", {1.9, 1.5, 3.1}}, {"position", {0, 0.75, 0}}, {"color", {0.97, 0.97, 0.97, 1}}},
                 {{"shape", "Box"}, {"size", {1.95, 0.25, 2.4}}, {"position", {0, 0.9, -0.2}}, {"color", {0.9, 0.15, 0.15, 1}}},
                 {{"shape", "Box"}, {"size", {0.8, 0.2, 0.4}}, {"position", {0, 1.6, 0.9}}, {"color", {0.2, 0.4, 1.0, 1}}}}}});
    WriteFile(dataFolder / "Test" / "Ambulance.json",
              {{"name", "Ambulance"},
               {"components",
                {{{"type", "StandInCar"}, {"carColor", "Red"}, {"carType", "Emergency"}},
                 {{"type", "MeshRenderer"}, {"model", "Test/AmbulanceBox"}}}}});
}

std::string StandInCars::CarRowsJson() {
    Json rows = Json::array();
    for (int level = 1; level <= 4; ++level)
        for (int color = 0; color < 4; ++color)
            rows.push_back(
                {{"Prefab", CarTemplateName(color, level)}, {"CarColor", COLORS[color]}, {"CarType", "Level" + std::to_string(level)}});
    return rows.dump();
}

std::string StandInCars::EmergencyRowsJson() {
    return Json::array({{{"Prefab", "Test/Ambulance"}, {"CarColor", "Red"}, {"CarType", "Emergency"}}}).dump();
}


}  // namespace TestSupport
