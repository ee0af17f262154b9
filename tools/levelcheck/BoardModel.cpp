/*
 * Plays swipes on a plain copy of a level's grid. FromRows turns rows of codes into a BoardModel,
 * Start copies its first area into a PlayState, and Apply changes that state one swipe at a time.
 * A swipe that spends a move ends in Drive, which advances the ambulance and settles the status.
 * The BoardModel is only read during play, while the cells, the ambulance's position and the area
 * index in PlayState have to change together.
 */
#include "tools/levelcheck/BoardModel.h"

#include <sstream>
#include <stdexcept>

#include "board/BoardCell.h"

namespace LevelCheck {

namespace {

// The place in the string is the colour number, so the order has to follow that of CarCell.
constexpr const char* COLOUR_LETTERS = "RBGY";

}  // namespace

// Undoes CarCell: green level 3 is stored as 1 + 2 * 4 + 2 = 11, which gives colour 10 / 4 = 2 and
// level 10 % 4 + 1 = 3, so "G3".
std::string CellCode(Cell cell) {
    if (cell == EMPTY) return ".";
    if (cell == AMBULANCE) return "A";
    return std::string(1, COLOUR_LETTERS[CellColour(cell)]) + std::to_string(CellLevel(cell));
}

const char* OutcomeName(Outcome outcome) {
    switch (outcome) {
        case Outcome::Refused: return "refused";
        case Outcome::OffBoard: return "off board";
        case Outcome::Move: return "move";
        case Outcome::Merge: return "merge";
        case Outcome::Vanish: return "vanish";
        case Outcome::Bump: return "bump";
        case Outcome::Nothing: return "nothing";
    }
    return "?";
}

AreaModel::AreaModel(int columns, int rows)
    : columns(columns), rows(rows), flags(static_cast<size_t>(columns * rows), 0),
      cells(static_cast<size_t>(columns * rows), EMPTY) {
    // PlayState has room for MAX_CELLS cells, and Start and Drive copy a whole area into it: 8 x 8
    // fits, 9 x 8 does not.
    if (columns <= 0 || rows <= 0 || columns * rows > MAX_CELLS)
        throw std::invalid_argument("an area of " + std::to_string(columns) + " x " + std::to_string(rows) +
                                    " slots does not fit the checker (at most " + std::to_string(MAX_CELLS) + ")");
}

BoardModel BoardModel::FromRows(const std::vector<std::vector<std::string>>& areaRows, int maxMoves) {
    BoardModel board;
    board.maxMoves = maxMoves;
    for (size_t a = 0; a < areaRows.size(); ++a) {
        std::vector<std::vector<std::string>> codes;
        for (const std::string& row : areaRows[a]) {
            std::istringstream in(row);
            std::vector<std::string> line;
            for (std::string code; in >> code;) line.push_back(code);
            codes.push_back(line);
        }
        // The first row sets the width; the loop below throws on a row of another length before
        // reading its cells.
        AreaModel area(static_cast<int>(codes.front().size()), static_cast<int>(codes.size()));
        for (int y = 0; y < area.rows; ++y) {
            if (static_cast<int>(codes[static_cast<size_t>(y)].size()) != area.columns)
                throw std::invalid_argument("row " + std::to_string(y) + " of area " + std::to_string(a) +
                                            " has another number of cells");
            for (int x = 0; x < area.columns; ++x) {
                std::string code = codes[static_cast<size_t>(y)][static_cast<size_t>(x)];
                const size_t i = static_cast<size_t>(area.Index({x, y}));
                // "PR2" sets the flag and is parsed as "R2"; a lone "P" is parsed as the empty
                // slot ".".
                if (code.front() == 'P') {
                    area.flags[i] |= PATROL;
                    code = code.size() > 1 ? code.substr(1) : ".";
                }
                const auto cell = GAME::Scripts::BoardCell::Parse(code);
                if (!cell) throw std::invalid_argument("unknown cell code \"" + code + "\"");
                using Kind = GAME::Scripts::BoardCell::Kind;
                if (cell->kind == Kind::NoEntry) area.flags[i] |= NO_ENTRY;
                if (cell->cameraFree) area.flags[i] |= CAMERA_FREE;
                // The enum values go into CarCell unchanged, so colours have to count from 0 and
                // levels from 1.
                if (cell->kind == Kind::PlacedCar)
                    area.cells[i] = CarCell(static_cast<int>(cell->carColor), static_cast<int>(cell->carType));
                if (cell->kind == Kind::AmbulanceStart) {
                    area.cells[i] = AMBULANCE;
                    board.ambulanceStart = {x, y};
                }
            }
        }
        board.areas.push_back(std::move(area));
    }
    return board;
}

std::string BoardModel::Describe() const {
    std::string text;
    for (size_t a = 0; a < areas.size(); ++a) {
        const AreaModel& area = areas[a];
        text += a == 0 ? "first area\n" : "second area\n";
        for (int y = 0; y < area.rows; ++y) {
            for (int x = 0; x < area.columns; ++x) {
                std::string code = area.Has({x, y}, NO_ENTRY) ? "#" : CellCode(area.cells[static_cast<size_t>(area.Index({x, y}))]);
                if (area.Has({x, y}, PATROL)) code = "P" + (code == "." ? std::string() : code);
                if (area.Has({x, y}, CAMERA_FREE)) code += "c";
                // The longest code, such as "PR2c", fills all four characters; shorter ones are
                // padded to keep the columns aligned.
                code.resize(4, ' ');
                text += code;
            }
            text += '\n';
        }
    }
    return text;
}

// The ambulance does not drive yet; that waits for the first swipe that spends a move. Cells
// beyond the first area's size stay EMPTY. The board needs at least one area.
PlayState BoardRules::Start() const {
    PlayState s;
    const AreaModel& first = board.areas.front();
    std::copy(first.cells.begin(), first.cells.end(), s.cells.begin());
    s.ambulance = board.ambulanceStart;
    s.movesLeft = static_cast<int16_t>(board.maxMoves);
    return s;
}

// The bounds test comes first because At does not check its index.
bool BoardRules::IsFree(const PlayState& s, Vec2i c) const {
    const AreaModel& area = Area(s);
    return area.Contains(c) && s.At(area, c) == EMPTY;
}

Outcome BoardRules::Apply(PlayState& s, Swipe swipe) const {
    // Trapped is not refused: a swipe may still take the ambulance off row 0.
    if (s.status == Status::Won || s.status == Status::Lost || s.movesLeft == 0) return Outcome::Refused;
    const AreaModel& area = Area(s);
    if (!area.Contains(swipe.at) || s.At(area, swipe.at) == EMPTY) return Outcome::Refused;
    const Vec2i target = swipe.at + swipe.direction;
    if (!area.Contains(target)) return Outcome::OffBoard;
    Cell& first = s.At(area, swipe.at);
    Cell& second = s.At(area, target);
    // The ambulance is the only car of its kind, so it never merges or vanishes.
    const bool canMerge = IsCar(first) && first == second;
    // Has to come before the merge: red level 4 is code 4, and one level more would give 5, which
    // is blue level 1. Both slots are emptied before Drive, so the ambulance can use them at once.
    if (canMerge && CellLevel(first) == LEVEL_COUNT) {
        first = second = EMPTY;
        --s.movesLeft;
        Drive(s);
        return Outcome::Vanish;
    }
    if (second == EMPTY && !area.Has(target, NO_ENTRY)) {
        second = first;
        first = EMPTY;
        // Drive starts from s.ambulance, so the position has to follow the cell before it runs.
        if (second == AMBULANCE) s.ambulance = target;
        // Spent before Drive, which reads movesLeft to tell a lost level from one that goes on.
        --s.movesLeft;
        Drive(s);
        return Outcome::Move;
    }
    if (canMerge) {
        second = CarCell(CellColour(first), CellLevel(first) + 1);
        first = EMPTY;
        --s.movesLeft;
        Drive(s);
        return Outcome::Merge;
    }
    // An empty target gets this far only when it is NO_ENTRY.
    return second == EMPTY ? Outcome::Nothing : Outcome::Bump;
}

// Repeats one-row steps until the ambulance is blocked, wins or changes area. Being stuck is no
// loss while moves are left. On row 0 the row ahead lies outside the area, so no step is found and
// the status becomes Trapped, or Lost without moves.
void BoardRules::Drive(PlayState& s) const {
    // A player's move may take the ambulance off row 0 again, so the trap is looked at anew.
    if (s.status == Status::Trapped) s.status = Status::Playing;
    for (;;) {
        const AreaModel& area = Area(s);
        const Vec2i at = s.ambulance;
        Vec2i corner = at, to = at;
        if (IsFree(s, {at.x, at.y - 1})) {
            // A lane change needs the slot beside and the one ahead of that: from (2, 3) it passes
            // (1, 3) and ends at (1, 2).
            to = {at.x, at.y - 1};
        } else if (IsFree(s, {at.x - 1, at.y}) && IsFree(s, {at.x - 1, at.y - 1})) {
            corner = {at.x - 1, at.y};
            to = {at.x - 1, at.y - 1};
        } else if (IsFree(s, {at.x + 1, at.y}) && IsFree(s, {at.x + 1, at.y - 1})) {
            corner = {at.x + 1, at.y};
            to = {at.x + 1, at.y - 1};
        } else {
            // It waits for the next action; with none left the level is lost.
            if (s.movesLeft == 0)
                s.status = Status::Lost;
            else if (at.y == 0)
                s.status = Status::Trapped;
            return;
        }
        // Counts the slot it leaves, the corner it passes and the slot it enters; going straight,
        // corner is the slot it leaves.
        if (area.Has(at, PATROL) || area.Has(corner, PATROL) || area.Has(to, PATROL)) s.throughPatrol = true;
        s.At(area, at) = EMPTY;
        s.At(area, to) = AMBULANCE;
        s.ambulance = to;
        if (to.y != 0) continue;
        // With one area, 0 + 1 equals the size and the level is won; with two, the first area
        // leads on to the second.
        if (static_cast<size_t>(s.area) + 1 == board.areas.size()) {
            s.status = Status::Won;
            return;
        }
        // Over to the second area's back row, same column; it waits there for the next action.
        const AreaModel& next = board.areas[static_cast<size_t>(s.area) + 1];
        ++s.area;
        // Clears the first area's leftovers: a next area of 24 cells would otherwise leave old
        // cars behind it after one of 40.
        s.cells.fill(EMPTY);
        std::copy(next.cells.begin(), next.cells.end(), s.cells.begin());
        s.ambulance = {to.x, next.rows - 1};
        if (!next.Contains(s.ambulance)) {
            s.status = Status::Lost;  // the second area has no slot behind this column
            return;
        }
        s.At(next, s.ambulance) = AMBULANCE;
        // The ambulance stops here until another action, so arriving on the last move loses.
        if (s.movesLeft == 0) s.status = Status::Lost;
        return;
    }
}

}  // namespace LevelCheck
