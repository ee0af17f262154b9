#pragma once
// BoardAreaPlan: one area of a board as its file authors it, read and checked, before any slot
// object exists. The board file (see BoardLayout) writes each area as rows of cell codes:
//   { "rows": ["R1 .  B2", ".  A  x", "#  .  ."], "spaceColumn": 2.4, "spaceRow": 3.4,
//     "origin": [0, 0, 0], "patrols": [{ "slots": [[0, 1], [1, 1]], "template": "Obstacles/Cone" }],
//     "roadCars": [{ "template": "Obstacles/RoadCar", "ahead": 6, "speed": 6, "fromLeft": true,
//                    "start": 0.5 }] }
// Reading: the first string is row 0, the front line; each later string is one row further
// back; within a string the cells go column 0, 1, ... from left to right. So the text looks like
// the board seen from the camera behind the back row: the front line at the top of the page,
// the ambulance (in the back row) at the bottom.
// Placement: the back row stands on the area's origin and the rows reach forward from it,
// spaceRow apart along +z, so row 0 is nearest +z; the columns are centred on the origin's x,
// spaceColumn apart (column 0 at -x). Every board thus starts at the same place, whatever its
// size, and the ambulance starts near the bottom of the view.
#include <string>
#include <vector>

#include "board/BoardCell.h"
#include "engine/assets/DataReader.h"
#include "engine/core/Math.h"

namespace Engine {
class Assets;
}

namespace GAME::Scripts {

// A patrol's path through the area's slots, kept for the patrolling obstacle.
struct PatrolChain {
    std::vector<Engine::Vec2i> slots;
    std::string templateName;
};

// A road car crossing the exit road beyond the last area's front line: on a lane `ahead` world
// units past the area's front edge, at `speed` units a second, from the left (towards +x) or
// the right, starting `start` of the way along its lane (0 to 1), round and round.
struct RoadCarPlan {
    std::string templateName;
    float ahead = 0.0f;
    float speed = 6.0f;
    bool fromLeft = true;
    float start = 0.0f;

    // The lane's half length: it runs from out of sight on one side to out of sight on the other.
    static constexpr float LANE_HALF_LENGTH = 30.0f;
    // A lane's width, and how far the lanes may lie beyond the front edge.
    static constexpr float LANE_WIDTH = 3.2f;
    static constexpr float MIN_AHEAD = 4.0f;
    static constexpr float MAX_AHEAD = 40.0f;
};

struct BoardAreaPlan {
    int columnCount = 0;
    int rowCount = 0;
    float spaceColumn = 0.0f;
    float spaceRow = 0.0f;
    Engine::Vec3 origin{0.0f};
    // Row y, element x.
    std::vector<std::vector<BoardCell>> cells;
    std::vector<PatrolChain> patrols;
    // Only the last area has them: its exit road is the one they cross.
    std::vector<RoadCarPlan> roadCars;
    // Where the area is written, for messages: "areas[0]".
    std::string field;

    const BoardCell& CellAt(Engine::Vec2i coords) const {
        return cells[static_cast<size_t>(coords.y)][static_cast<size_t>(coords.x)];
    }
    bool Contains(Engine::Vec2i coords) const {
        return coords.x >= 0 && coords.y >= 0 && coords.x < columnCount && coords.y < rowCount;
    }
    // The slot's position relative to the area's origin.
    Engine::Vec3 SlotPosition(Engine::Vec2i coords) const;
    float Width() const { return static_cast<float>(columnCount) * spaceColumn; }
    float Depth() const { return static_cast<float>(rowCount) * spaceRow; }
    // The z of the area's front and back edges (half a row beyond the outer rows), relative to
    // its origin and in the world.
    float FrontEdge() const { return Depth() - spaceRow * 0.5f; }
    float BackEdge() const { return -spaceRow * 0.5f; }
    float FrontEdgeZ() const { return origin.z + FrontEdge(); }
    float BackEdgeZ() const { return origin.z + BackEdge(); }

    // Reads the "areas" list of a board: one or two areas, every rule of the format checked;
    // a fault throws a DataError naming the file and the field (e.g. "areas[0].rows[1]").
    // `assets` checks that patrol templates exist (none: not checked).
    static std::vector<BoardAreaPlan> ReadAll(const Engine::DataReader& areas, Engine::Assets* assets);
    // The one ambulance start "A" of the first area.
    Engine::Vec2i AmbulanceStart() const;
};

}  // namespace GAME::Scripts
