#pragma once
// BoardModel: the puzzle's rules, in one place. Plain data with no scene, clock or physics: a
// copy is a position, so the level checker searches by copying and playing it, and the game
// keeps one live copy (LiveBoard) that its slots and cars show and its animations drive.
//
// The board     one or two areas of slots; (x, y) is column and row, row 0 the front line, +1 a
//               row further back. A slot may bar cars (the ambulance still drives through it),
//               free the follow camera, lie on a cone cart's patrol, or take no random car. It
//               holds nothing, a car (colour 0-3, level 1-4) or the ambulance. Only the area in
//               play is held cell by cell; the second one waits as its shape laid it out.
// Holds         a slot, and the car in it, taking part in something is held, and no swipe and
//               no drive touches it. Why: an action of a swipe in flight (or a car sliding in), a
//               vanishing pair, the ambulance's own drive, or a tutorial's lock. A lock never
//               touches what something else holds, an unlock frees only its own locks, and a
//               drive that takes a locked slot (the ambulance's own) ends the lock with it.
// A swipe       of a car by one slot, with the level undecided and a move left, is the first of:
//                 vanish   an equal car (colour and level) of the top level: both go
//                 move     an empty slot that takes cars: the car drives there
//                 merge    an equal car below the top level: one car of the next level there
//                 refused  a slot or car of the pair is held; or an empty slot barred to cars
//                 bump     a different car: both shake, nothing changes, no move spent
//               Vanish, move and merge spend the move at once and hold the car and both slots;
//               a merge also holds the other car, a bump all four once its clip starts.
// Releases      a move frees both slots at its end, the car standing in its new slot; a merge
//               frees the swiped car's slot at its merge point, where the new car stands in the
//               other, held until its clip ends; a vanish frees each slot as its car is gone and
//               is over once both are free; a bump frees its four holds when its clip ends.
// The ambulance after each move's end and each merge it looks one row ahead of its slot:
//               straight on, else the left lane (the slot beside it and the one ahead of that),
//               else the right; each slot inside the area, empty and not held. It holds the
//               slots of the step while it drives and looks again from the target. It does not
//               look while it drives in at the start, crosses over, is moved by the player or
//               is in a bump: it looks once that ends. Row 0 of the first of two areas takes it
//               over to the same column of the second area's back row, where it waits for the
//               next change; row 0 of the last area wins. A player's move onto row 0 wins
//               nothing: no way goes on from there.
// The outcome   undecided until the ambulance wins, or finds no way with no move left, or a
//               cone cart throws a car in motion (both lost); set once, never changed.
//
// Sections: cells and coordinates, the shape, the outcomes of the operations, the model.
#include <array>
#include <cstddef>
#include <cstdint>

namespace GAME::Board {

// --- Cells and coordinates -------------------------------------------------------------------

struct Coords {
    int x = 0;
    int y = 0;
    constexpr bool operator==(const Coords&) const = default;
    constexpr Coords operator+(Coords other) const { return {x + other.x, y + other.y}; }
};

using Cell = uint8_t;
constexpr Cell EMPTY = 0;
constexpr Cell AMBULANCE = 0xFF;
constexpr int LEVEL_COUNT = 4;
constexpr int COLOUR_COUNT = 4;
// The largest area the model holds (10 x 20, 12 x 16, ...).
constexpr int MAX_SLOTS = 256;

// A car of colour 0..3 (red, blue, green, yellow) and level 1..4.
constexpr Cell CarCell(int colour, int level) { return static_cast<Cell>(1 + colour * LEVEL_COUNT + (level - 1)); }
constexpr bool IsCar(Cell cell) { return cell != EMPTY && cell != AMBULANCE; }
constexpr int CellColour(Cell car) { return (car - 1) / LEVEL_COUNT; }
constexpr int CellLevel(Cell car) { return (car - 1) % LEVEL_COUNT + 1; }

// The four swipes, forward first.
constexpr Coords DIRECTIONS[4] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};

// --- The shape ---------------------------------------------------------------------------------

// Slot flags.
constexpr uint8_t NO_SPAWN = 1;     // gets no random car when the level is filled
constexpr uint8_t NO_ENTRY = 2;     // no car may move in; the ambulance may drive through
constexpr uint8_t CAMERA_FREE = 4;  // the follow camera lets the ambulance go here
constexpr uint8_t PATROL = 8;       // on a cone cart's chain: a car in motion there may be hit

struct BoardArea {
    int columns = 0;
    int rows = 0;
    std::array<uint8_t, MAX_SLOTS> flags{};
    // What the slots hold when the area comes into play: the second area's authored cars.
    std::array<Cell, MAX_SLOTS> cells{};

    bool Contains(Coords c) const { return c.x >= 0 && c.y >= 0 && c.x < columns && c.y < rows; }
    int Index(Coords c) const { return c.y * columns + c.x; }
    bool Has(Coords c, uint8_t flag) const { return (flags[static_cast<size_t>(Index(c))] & flag) != 0; }
    static bool Fits(int columns, int rows) { return columns > 0 && rows > 0 && columns * rows <= MAX_SLOTS; }
};

// The areas of a level; the model points at it and never changes it.
struct BoardShape {
    std::array<BoardArea, 2> areas{};
    int areaCount = 1;
    bool HasSecondArea() const { return areaCount > 1; }
};

// --- The outcomes of the operations ---------------------------------------------------------------

enum class Hold : uint8_t { None, Action, Vanishing, Drive, Lock };
enum class Outcome : uint8_t { Undecided, Won, Lost };
enum class AmbulanceState : uint8_t {
    Entering,  // driving into its start slot
    Waiting,   // standing in a slot
    Stepping,  // driving one step of its way
    Crossing,  // driving over into the second area
    Through,   // past the last front line
    Crashed,   // thrown by a hazard
};

enum class SwipeOutcome : uint8_t { Move, Merge, Vanish, Bump, Refused };
enum class Refusal : uint8_t { None, Decided, NoMoves, NoCar, OffBoard, Held, Barred };

struct SwipeResult {
    SwipeOutcome outcome = SwipeOutcome::Refused;
    Refusal refusal = Refusal::None;
    Coords from;
    Coords to;
    bool SpendsMove() const {
        return outcome == SwipeOutcome::Move || outcome == SwipeOutcome::Merge || outcome == SwipeOutcome::Vanish;
    }
};

// A way one row ahead: straight on, or through a side lane's corner slot.
struct Way {
    enum class Kind : uint8_t { None, Straight, Left, Right };
    Kind kind = Kind::None;
    Coords corner;  // the slot beside the ambulance (side lanes)
    Coords target;
    bool Sideways() const { return kind == Kind::Left || kind == Kind::Right; }
    explicit operator bool() const { return kind != Kind::None; }
};

// What a search of the ambulance came to.
enum class Search : uint8_t {
    Ignored,   // it is stepping (its step's end looks again), or the level is decided
    Deferred,  // something else holds it: it looks once that ends
    Found,     // a way: the step is for the caller to start
    Blocked,   // no way: with no move left the level is lost, else it waits for the next change
};
struct SearchResult {
    Search search = Search::Ignored;
    Way way;
};

// Where a step of the ambulance ended.
struct StepEnd {
    Coords at;
    bool cameraFree = false;
    bool frontLine = false;
};

enum class FrontLine : uint8_t {
    Decided,      // the level was lost on the way (a car thrown meanwhile): it stops there
    Won,          // the last area's front line: won, the drive-off is the scene's
    WonInSecond,  // the second area's front line: won at once
    Crossing,     // over to the second area's back row, at `arrival`
    NoArrival,    // the second area has no slot behind this column: it stays, undecided
};

// --- The model ---------------------------------------------------------------------------------

class BoardModel {
public:
    BoardModel() = default;
    // An area in play (the first, or the second for a board set up there), as its shape lays it
    // out, with the ambulance at `ambulance`.
    BoardModel(const BoardShape& shape, Coords ambulance, int moves, int areaInPlay = 0);

    // Reading.
    const BoardShape& Shape() const { return *shape; }
    const BoardArea& Area() const { return shape->areas[static_cast<size_t>(area)]; }
    int AreaIndex() const { return area; }
    bool Contains(Coords c) const { return Area().Contains(c); }
    Cell At(Coords c) const { return cells[Slot(c)]; }
    Hold SlotHold(Coords c) const { return static_cast<Hold>(holds[Slot(c)] & 0x0F); }
    // The hold of the car standing in the slot (Hold::None for an empty one).
    Hold CarHold(Coords c) const { return static_cast<Hold>(holds[Slot(c)] >> 4); }
    bool Held(Coords c) const { return holds[Slot(c)] != 0; }
    int MovesLeft() const { return movesLeft; }
    Outcome GetOutcome() const { return outcome; }
    bool Decided() const { return outcome != Outcome::Undecided; }
    Coords Ambulance() const { return ambulance; }
    AmbulanceState GetAmbulanceState() const { return ambulanceState; }
    bool SearchPending() const { return searchPending; }
    // At rest: no slot or car of the area in play held, the ambulance waiting in a slot with no
    // search pending. What a search of the position starts from.
    bool Settled() const;
    // The ambulance has driven over a patrol slot since the start.
    bool ThroughPatrol() const { return throughPatrol; }
    // The slots the running step of the ambulance holds: its start, the corner (sideways), the
    // target; `count` of them.
    struct StepSlots {
        std::array<Coords, 3> slots{};
        int count = 0;
    };
    StepSlots Step() const;

    // The area's cells row by row (Area().columns * Area().rows of them), for searches that
    // read and write positions whole.
    const Cell* CellData() const { return cells.data(); }
    void SetCells(const Cell* from);

    // Laying out and filling.
    void Place(Coords c, Cell cell);
    void SetMoves(int moves) { movesLeft = moves; }

    // A swipe; see the header for its outcomes and holds.
    SwipeResult Swipe(Coords from, Coords direction);
    // The merge's own holds: the other car as well (the swiped car and both slots the swipe
    // took). At the merge point the new car stands in `to`, held, and `from` is free.
    void StartMerge(Coords from, Coords to);
    void MergePoint(Coords from, Coords to);
    void CompleteMerge(Coords to);
    // One car of a vanishing pair is gone; true when the pair is over (both slots free).
    bool VanishHalf(Coords slot, Coords partner);
    // A move's end: the car (or the ambulance) stands in `to`, both slots free.
    void EndMove(Coords from, Coords to);
    void StartBump(Coords from, Coords to);
    void EndBump(Coords from, Coords to);
    // A car sliding into its slot as the level starts.
    void StartSlide(Coords c);
    void EndSlide(Coords c);
    // A tutorial's lock of the slot and its car (or of one of them).
    void Lock(Coords c, bool slot = true, bool car = true);
    void Unlock(Coords c);
    // A car in motion thrown by a cone cart: it is let go, and the level is lost.
    void ThrowCar(Coords c);
    // Decides the level unless it is decided; false when it already was.
    bool Decide(Outcome decided);
    // No move left and undecided: lost now (true).
    bool DecideIfOutOfMoves();

    // The ambulance.
    void StartEntry();
    // True when a search was asked for meanwhile.
    bool EndEntry();
    SearchResult AskWay();
    // A slot the ambulance may drive into: inside the area in play, empty and not held.
    bool IsFree(Coords c) const;
    // The first way one row ahead of `at`, in the order straight, left, right.
    Way FindWay(Coords at) const;
    bool HasWayFrom(Coords at) const { return static_cast<bool>(FindWay(at)); }
    void StartStep(const Way& way);
    StepEnd EndStep();
    FrontLine ReachFrontLine();
    // The crossing's end (at the arrival slot); true when a search was asked for meanwhile.
    bool EndCrossing();
    void Crash() { ambulanceState = AmbulanceState::Crashed; }

    // The whole of a swipe at once, as the checker plays: the swipe, its action completed, and
    // then the ambulance's drives until it waits (a crossing ends at once).
    SwipeOutcome Play(Coords from, Coords direction);
    // The ambulance drives for as long as a way is free.
    void Settle();

private:
    size_t Slot(Coords c) const { return static_cast<size_t>(Area().Index(c)); }
    void SetSlotHold(Coords c, Hold hold);
    void SetCarHold(Coords c, Hold hold);
    bool AnyHeld(Coords a, Coords b) const;

    const BoardShape* shape = nullptr;
    std::array<Cell, MAX_SLOTS> cells{};
    // Per slot: the slot's hold in the low four bits, its car's in the high four.
    std::array<uint8_t, MAX_SLOTS> holds{};
    Coords ambulance;
    // The running step: its side slot and its target (the start is where the ambulance stands).
    Way step;
    int32_t movesLeft = 0;
    int8_t area = 0;
    Outcome outcome = Outcome::Undecided;
    AmbulanceState ambulanceState = AmbulanceState::Waiting;
    bool searchPending = false;
    bool throughPatrol = false;
};

}  // namespace GAME::Board
