#pragma once
// BoardLayout: a board written as text, on the board template's root next to LevelSenario:
//   {"name": "Level_3", "components": [{"type": "LevelSenario"},
//     {"type": "BoardLayout", "areas": [
//        {"rows": ["R1 .  B2",
//                  ".  A  x",
//                  "#  .  ."], "spaceColumn": 2.4, "spaceRow": 3.4},
//        {"rows": ["G1 . .", ". . ."], "spaceColumn": 2.4, "spaceRow": 3.4, "origin": [0, 0, 30]}]}]}
// The cell codes and the reading of the rows (front line on top) are BoardCell's and
// BoardAreaPlan's. Building expands it into, per area:
//   "Area i"             at the area's origin, with the area's CarSlotsBrain
//     "Slot x,y"         one per cell, with its CarSlot; a placed car ("R1") is its child
//     "Paint"            the asphalt, lines, front line, barred slots and the exit road
//     "Exit x"           the ambulance's way off the board from column x (last area)
//     "Lane i"           road car i's lane across the exit road, with the road car (last area)
// The CarSlotsBrain's carSlots[y][x] is the slot at (x, y); allSlots lists the back row first,
// then row by row towards the front, each row from column 0 up (the intro slide takes the back
// row's cars in this order).
// The board is built once, by whichever asks first: its own Awake, or LevelSenario's fill,
// which needs the areas built before it can fill them. The authored rows are only read then,
// so a broken board is reported (file and field) when the level starts, not when the template
// is read, and the rest of the game goes on.
#include <string>
#include <vector>

// The authored areas are kept whole until the board is built.
#include <nlohmann/json.hpp>

#include "board/BoardAreaPlan.h"
#include "board/CarSlotsBrain.h"
#include "engine/assets/DataReader.h"
#include "engine/path/CurvePath.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Engine {
class ComponentRegistry;
}

namespace GAME::Scripts {

// The "areas" field as written, with the file it came from.
struct BoardLayoutSource {
    Engine::Json areas;
    std::string file;
};

class BoardLayout : public Engine::Component {
public:
    static void Bind(Engine::ComponentRegistry& registry);

    BoardLayoutSource source;

    // Builds the board unless it is built; true once it is. The first attempt throws the
    // board's DataError; every later call after a failed attempt returns false.
    bool EnsureBuilt();
    bool IsBuilt() const { return state == State::Built; }

    // The areas built, first and second (null when there is none or the board is not built).
    CarSlotsBrain* Area(size_t index) const;
    // The ambulance's ways off the board: one per column of the last area's front line, from
    // that slot up the exit road and out of sight.
    const std::vector<Engine::Ref<Engine::CurvePath>>& ExitPaths() const { return exitPaths; }
    // The plans read, one per area, patrol chains included (empty before the build).
    const std::vector<BoardAreaPlan>& Plans() const { return plans; }
    // The board's file as messages name it.
    const std::string& File() const { return source.file; }

    void Awake() override;

private:
    enum class State { NotBuilt, Built, Failed };

    void CheckPlacedCars() const;
    void BuildArea(size_t index);
    void BuildExitPaths();
    void PlaceCars(size_t index);
    void SpawnPatrols(size_t index);
    void SpawnRoadCars();

    State state = State::NotBuilt;
    std::vector<BoardAreaPlan> plans;
    std::vector<Engine::Ref<CarSlotsBrain>> areas;
    std::vector<Engine::Ref<Engine::CurvePath>> exitPaths;
};

}  // namespace GAME::Scripts

template <>
struct Engine::DataCodec<GAME::Scripts::BoardLayoutSource> {
    static GAME::Scripts::BoardLayoutSource Read(const DataReader& r) { return {r.Node(), r.File()}; }
};
