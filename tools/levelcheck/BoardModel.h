#pragma once
// BoardModel: the board rules without the scene: a level's grid as its fill left it, and one
// swipe at a time resolved the way the game resolves it, followed by the ambulance's own drive.
//   cells        what stands in a slot: nothing, the ambulance or a car (colour and level)
//   AreaModel    one area: its size, the flags of its slots, its cars at the start
//   BoardModel   the areas, the ambulance's start, the moves, the hazards the checker knows of
//   PlayState    the running play: the current area's cells, the ambulance, the moves left
//   Apply        a swipe: move, merge, vanish, bump or nothing; then the ambulance drives
// The ambulance drives only after a move, a merge or a vanish, one row at a time: straight on,
// else the left lane, else the right, until it is stuck or reaches row 0. Row 0 of the last area
// wins; row 0 of the first of two areas takes it to the second area's back row, where it waits
// for the next action. A player's move of the ambulance into row 0 wins nothing: it stays there
// until the player moves it off that row again.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace LevelCheck {

using Engine::Vec2i;

using Cell = uint8_t;
constexpr Cell EMPTY = 0;
constexpr Cell AMBULANCE = 0xFF;
constexpr int LEVEL_COUNT = 4;
constexpr int COLOUR_COUNT = 4;
// The largest area the model holds.
constexpr int MAX_CELLS = 64;

// A car of colour 0..3 (red, blue, green, yellow) and level 1..4.
constexpr Cell CarCell(int colour, int level) { return static_cast<Cell>(1 + colour * LEVEL_COUNT + (level - 1)); }
constexpr bool IsCar(Cell cell) { return cell != EMPTY && cell != AMBULANCE; }
constexpr int CellColour(Cell car) { return (car - 1) / LEVEL_COUNT; }
constexpr int CellLevel(Cell car) { return (car - 1) % LEVEL_COUNT + 1; }
// "R2", "A", "." as a board file writes them.
std::string CellCode(Cell cell);

// Slot flags.
constexpr uint8_t NO_ENTRY = 1;     // no car may move in; the ambulance may drive through
constexpr uint8_t CAMERA_FREE = 2;  // the follow camera lets the ambulance go here
constexpr uint8_t PATROL = 4;       // on a patrol's chain: a moving car there may be hit

struct AreaModel {
    int columns = 0;
    int rows = 0;
    std::vector<uint8_t> flags;  // per slot, row by row
    std::vector<Cell> cells;     // the cars at the start of the level (or of the area)

    AreaModel() = default;
    AreaModel(int columns, int rows);
    bool Contains(Vec2i c) const { return c.x >= 0 && c.y >= 0 && c.x < columns && c.y < rows; }
    int Index(Vec2i c) const { return c.y * columns + c.x; }
    bool Has(Vec2i c, uint8_t flag) const { return (flags[static_cast<size_t>(Index(c))] & flag) != 0; }
};

struct BoardModel {
    std::vector<AreaModel> areas;  // the first area, then the second when there is one
    Vec2i ambulanceStart{0, 0};
    int maxMoves = 0;
    int patrolCount = 0;
    int roadCarCount = 0;

    bool HasSecondArea() const { return areas.size() > 1; }
    // A board as rows of cell codes (front line first), for tests and messages: ". x # A c R2";
    // "P" marks a patrol slot (empty), "c" may follow any code. Throws on a code it does not know.
    static BoardModel FromRows(const std::vector<std::vector<std::string>>& areaRows, int maxMoves);
    std::string Describe() const;
};

enum class Status : uint8_t {
    Playing,
    Won,
    Lost,     // no way and no move left, or no move left with the level undecided
    Trapped,  // the player put the ambulance on row 0: it drives no further from there
};

struct PlayState {
    std::array<Cell, MAX_CELLS> cells{};  // the current area's
    int8_t area = 0;
    Vec2i ambulance{0, 0};
    int16_t movesLeft = 0;
    Status status = Status::Playing;
    // The ambulance has driven over a patrol slot since the start.
    bool throughPatrol = false;

    Cell At(const AreaModel& a, Vec2i c) const { return cells[static_cast<size_t>(a.Index(c))]; }
    Cell& At(const AreaModel& a, Vec2i c) { return cells[static_cast<size_t>(a.Index(c))]; }
};

struct Swipe {
    Vec2i at{0, 0};
    Vec2i direction{0, 0};
    bool operator==(const Swipe& other) const { return at == other.at && direction == other.direction; }
};

enum class Outcome : uint8_t {
    Refused,  // the level is decided, no move is left, or no car stands there
    OffBoard, // the neighbour lies outside the area
    Move,
    Merge,
    Vanish,
    Bump,     // a different car: no move spent, nothing changes
    Nothing,  // an empty slot that takes no car
};
const char* OutcomeName(Outcome outcome);
constexpr bool SpendsMove(Outcome o) { return o == Outcome::Move || o == Outcome::Merge || o == Outcome::Vanish; }

constexpr Vec2i DIRECTIONS[4] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};

class BoardRules {
public:
    explicit BoardRules(const BoardModel& board) : board(board) {}

    PlayState Start() const;
    const AreaModel& Area(const PlayState& s) const { return board.areas[static_cast<size_t>(s.area)]; }
    const BoardModel& Board() const { return board; }
    // One swipe, then (when it spent a move) the ambulance's drive.
    Outcome Apply(PlayState& s, Swipe swipe) const;
    // The ambulance's drive after an action (after a vanishing, once both slots are free).
    void Drive(PlayState& s) const;
    // A slot the ambulance may drive into: inside the area and empty.
    bool IsFree(const PlayState& s, Vec2i c) const;

private:
    const BoardModel& board;
};

}  // namespace LevelCheck
