/*
 * Translates between boards and the text codes of the board files. BoardFromRows reads rows into a
 * FilledBoard, checking an area's size before it writes the slots and throwing on bad input.
 * Describe prints a shape's starting cells with their flags, while AreaRows prints just the cells
 * of a position in play. Both get their cell codes from CellCode.
 */
#include "tools/levelcheck/BoardText.h"

#include <sstream>
#include <stdexcept>

#include "board/BoardCell.h"

namespace LevelCheck {

using namespace GAME::Board;

namespace {

// Indexed by CellColour, so the order of the letters has to match the colour numbers.
constexpr const char* COLOUR_LETTERS = "RBGY";

}  // namespace

// The empty slot and the ambulance are handled first, as they have no colour or level to look up.
std::string CellCode(Cell cell) {
    if (cell == EMPTY) return ".";
    if (cell == AMBULANCE) return "A";
    return std::string(1, COLOUR_LETTERS[CellColour(cell)]) + std::to_string(CellLevel(cell));
}

const char* OutcomeName(SwipeOutcome outcome) {
    switch (outcome) {
        case SwipeOutcome::Move: return "move";
        case SwipeOutcome::Merge: return "merge";
        case SwipeOutcome::Vanish: return "vanish";
        case SwipeOutcome::Bump: return "bump";
        case SwipeOutcome::Refused: return "refused";
    }
    // Reached only by a value outside the enum.
    return "?";
}

// Splits an area into codes first, because its size has to be known before a slot index can be
// worked out. Nothing is returned from a board that fails halfway, since errors are thrown.
FilledBoard BoardFromRows(const std::vector<std::vector<std::string>>& areaRows, int maxMoves) {
    if (areaRows.empty() || areaRows.size() > 2) throw std::invalid_argument("a board has one or two areas");
    FilledBoard board;
    board.maxMoves = maxMoves;
    board.shape.areaCount = static_cast<int>(areaRows.size());
    for (size_t a = 0; a < areaRows.size(); ++a) {
        std::vector<std::vector<std::string>> codes;
        for (const std::string& row : areaRows[a]) {
            std::istringstream in(row);
            std::vector<std::string> line;
            for (std::string code; in >> code;) line.push_back(code);
            codes.push_back(line);
        }
        BoardArea& area = board.shape.areas[a];
        // An area without rows gets 0 columns, as front() may not be called on an empty list; Fits
        // then judges the size.
        area.columns = codes.empty() ? 0 : static_cast<int>(codes.front().size());
        area.rows = static_cast<int>(codes.size());
        if (!BoardArea::Fits(area.columns, area.rows))
            throw std::invalid_argument("an area of " + std::to_string(area.columns) + " x " + std::to_string(area.rows) +
                                        " slots does not fit the board model (at most " + std::to_string(MAX_SLOTS) + ")");
        for (int y = 0; y < area.rows; ++y) {
            // The first row set the width; a shorter row would otherwise be read past its end
            // below.
            if (static_cast<int>(codes[static_cast<size_t>(y)].size()) != area.columns)
                throw std::invalid_argument("row " + std::to_string(y) + " of area " + std::to_string(a) +
                                            " has another number of cells");
            for (int x = 0; x < area.columns; ++x) {
                std::string code = codes[static_cast<size_t>(y)][static_cast<size_t>(x)];
                const size_t i = static_cast<size_t>(area.Index({x, y}));
                // The prefix is taken off before parsing: "PR2" becomes PATROL and "R2", a lone
                // "P" becomes PATROL and ".".
                if (code.front() == 'P') {
                    area.flags[i] |= PATROL;
                    code = code.size() > 1 ? code.substr(1) : ".";
                }
                const auto cell = GAME::Scripts::BoardCell::Parse(code);
                if (!cell) throw std::invalid_argument("unknown cell code \"" + code + "\"");
                using Kind = GAME::Scripts::BoardCell::Kind;
                // Spawning and entering are asked separately, so a slot can refuse one and allow
                // the other.
                if (!cell->CanSpawnOnAwake()) area.flags[i] |= NO_SPAWN;
                if (!cell->CanMoveCar()) area.flags[i] |= NO_ENTRY;
                if (cell->cameraFree) area.flags[i] |= CAMERA_FREE;
                if (cell->kind == Kind::PlacedCar)
                    area.cells[i] = CarCell(static_cast<int>(cell->carColor), static_cast<int>(cell->carType));
                if (cell->kind == Kind::AmbulanceStart) {
                    area.cells[i] = AMBULANCE;
                    board.ambulanceStart = {x, y};
                }
            }
        }
    }
    return board;
}

// Shows NO_ENTRY as "#" in place of the cell's contents, and leaves NO_SPAWN out, so reading the
// text back may not give the same flags.
std::string Describe(const BoardShape& shape) {
    std::string text;
    for (int a = 0; a < shape.areaCount; ++a) {
        const BoardArea& area = shape.areas[static_cast<size_t>(a)];
        text += a == 0 ? "first area\n" : "second area\n";
        for (int y = 0; y < area.rows; ++y) {
            for (int x = 0; x < area.columns; ++x) {
                std::string code = area.Has({x, y}, NO_ENTRY) ? "#" : CellCode(area.cells[static_cast<size_t>(area.Index({x, y}))]);
                if (area.Has({x, y}, PATROL)) code = "P" + (code == "." ? std::string() : code);
                if (area.Has({x, y}, CAMERA_FREE)) code += "c";
                // "PR2c" takes all four characters; shorter codes are padded so the columns line
                // up.
                code.resize(4, ' ');
                text += code;
            }
            text += '\n';
        }
    }
    return text;
}

// Reads the position as it stands now, not the starting cells, and leaves the slot flags out.
std::vector<std::string> AreaRows(const BoardModel& position) {
    const BoardArea& area = position.Area();
    std::vector<std::string> rows;
    for (int y = 0; y < area.rows; ++y) {
        std::string row;
        // The space goes before every code but the first, giving "R2 . A" with none at the end.
        for (int x = 0; x < area.columns; ++x) row += (x ? " " : "") + CellCode(position.At({x, y}));
        rows.push_back(row);
    }
    return rows;
}

}  // namespace LevelCheck
