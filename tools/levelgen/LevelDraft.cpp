/*
 * Draws a board as a grid of text codes from a level's recipe, then writes the draft as level and
 * board JSON. DrawLevel fills the first area in layers: fixed slots, no-entry slots, placed cars,
 * patrols and camera marks; the second area and the road cars follow. Every draw takes the next
 * number of one generator, so adding, dropping or reordering a draw changes what follows for the
 * same seed. LevelJson and BoardJson only read the finished draft.
 */
#include "tools/levelgen/LevelDraft.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/EnumInfo.h"

namespace LevelGen {

namespace {

// The shipped boards' slot spacing, and the second area's distance: its back row this far
// beyond the first area's back row for each row of the first, plus the gap between them.
constexpr const char* SPACE_COLUMN = "2.4";
// The same number as ROW_DEPTH, kept as text because it is pasted into the JSON; the two must
// change together.
constexpr const char* SPACE_ROW = "3.4";
constexpr double ROW_DEPTH = 3.4;
constexpr double AREA_GAP = 7.4;

// A draw below `count`: the generator's own numbers are fixed by the standard, a distribution's
// are not, so the same seed gives the same board with any standard library.
int Below(std::mt19937_64& random, int count) { return static_cast<int>(random() % static_cast<uint64_t>(count)); }

template <typename T>
std::string NameList(const std::vector<T>& values) {
    std::string out;
    for (const T& value : values) out += (out.empty() ? "\"" : ", \"") + std::string(Engine::EnumName(value)) + "\"";
    return "[" + out + "]";
}

// The letter is looked up by the colour's integer value, so only values 0 to 3 are in range, and
// the type's integer value follows it: colour 1 with type 2 gives B2.
std::string CarCode(Enum_CarColor color, Enum_CarType type) {
    static const char COLOURS[] = {'R', 'B', 'G', 'Y'};
    return std::string(1, COLOURS[static_cast<int>(color)]) + std::to_string(static_cast<int>(type));
}

// A car of the recipe's colours and levels.
std::string DrawCar(const LevelPlan& plan, std::mt19937_64& random) {
    // The colour is drawn before the type, two numbers per car. ReadLevel refuses empty lists,
    // which matters because Below takes a remainder by the count.
    const Enum_CarColor color = plan.colors[static_cast<size_t>(Below(random, static_cast<int>(plan.colors.size())))];
    const Enum_CarType type = plan.types[static_cast<size_t>(Below(random, static_cast<int>(plan.types.size())))];
    return CarCode(color, type);
}

// "x  A  .": codes as wide as the area's widest, a space between, so the columns line up.
std::string RowText(const std::vector<std::string>& row, size_t width) {
    std::string out;
    for (size_t i = 0; i < row.size(); ++i) {
        std::string code = row[i];
        // The last code keeps its own length, so a row has no padding at its end.
        if (i + 1 < row.size()) code.resize(std::max(code.size(), width), ' ');
        out += (i ? " " : "") + code;
    }
    return out;
}

size_t CodeWidth(const std::vector<std::vector<std::string>>& area) {
    // Starts at 2, the length of a car code such as B2, so an area of one-character codes is
    // spaced like one with cars. A camera mark can raise it to 3, as in B2c.
    size_t width = 2;
    for (const auto& row : area)
        for (const std::string& code : row) width = std::max(width, code.size());
    return width;
}

std::string Decimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

}  // namespace

LevelDraft DrawLevel(const LevelPlan& plan, std::mt19937_64& random) {
    LevelDraft draft;
    draft.plan = plan;
    draft.maxMoveCount = plan.maxMoveCount;
    const int columns = plan.columns, rows = plan.rows;
    // Any column with a slot on either side, as on the shipped boards; two patrols need two
    // slots beyond the columns beside it on both sides.
    const int lowest = plan.patrols >= 2 && columns >= 7 ? 3 : 1;
    // With 7 columns and two patrols both bounds are 3, so only the middle column is left; with
    // one patrol the range is 1 to 5. A column fixed by the recipe draws no number.
    const int highest = plan.patrols >= 2 && columns >= 7 ? columns - 4 : columns - 2;
    draft.ambulanceColumn = plan.ambulanceColumn >= 0 ? plan.ambulanceColumn : lowest + Below(random, highest - lowest + 1);
    std::vector<std::vector<std::string>> first(static_cast<size_t>(rows), std::vector<std::string>(static_cast<size_t>(columns), "."));
    auto cell = [&](int x, int y) -> std::string& { return first[static_cast<size_t>(y)][static_cast<size_t>(x)]; };
    for (int x = 0; x < columns; ++x) cell(x, rows - 1) = x == draft.ambulanceColumn ? "A" : "x";
    cell(0, rows - 2) = "x";
    cell(columns - 1, rows - 2) = "x";

    // No-entry slots among the fillable ones, never straight ahead of the ambulance's start.
    std::vector<std::pair<int, int>> open;
    for (int y = 0; y < rows - 2; ++y)
        for (int x = 0; x < columns; ++x)
            if (!(x == draft.ambulanceColumn && y == rows - 3)) open.push_back({x, y});
    // A picked slot leaves the list, so no slot is taken twice and the placed cars below cannot
    // land on a "#". The loop stops early when the list runs out.
    for (int i = 0; i < plan.noEntry && !open.empty(); ++i) {
        const size_t pick = static_cast<size_t>(Below(random, static_cast<int>(open.size())));
        cell(open[pick].first, open[pick].second) = "#";
        open.erase(open.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    // Placed cars where the fill would put random ones: the rows up to the safe area's start.
    std::erase_if(open, [&](const std::pair<int, int>& slot) { return slot.second > plan.safeAreaStart; });
    for (int i = 0; i < plan.placedCars && !open.empty(); ++i) {
        const size_t pick = static_cast<size_t>(Below(random, static_cast<int>(open.size())));
        cell(open[pick].first, open[pick].second) = DrawCar(plan, random);
        open.erase(open.begin() + static_cast<std::ptrdiff_t>(pick));
    }

    // Patrols on the row ahead of the ambulance's: the left side, then the right.
    const int patrolRow = rows - 2;
    // Room leaves out the ambulance's column and the one on each side of it. With 7 columns and
    // the ambulance in column 3, the left has columns 0 and 1 and the right 5 and 6, so both are
    // 2.
    const int leftRoom = draft.ambulanceColumn - 1, rightRoom = columns - draft.ambulanceColumn - 2;
    for (int i = 0; i < plan.patrols && i < 2; ++i) {
        // The first patrol takes the side with more room, the left on a tie, and the second takes
        // the other side.
        const bool left = i == 0 ? leftRoom >= rightRoom : leftRoom < rightRoom;
        const int room = left ? leftRoom : rightRoom;
        // A patrol needs two slots. Skipping one leaves draft.patrols short, which Make sees from
        // its size and drops the board.
        if (room < 2) continue;
        // A drawn length of 2 or 3, cut to the room: 3 in a room of 2 gives 2.
        const int length = std::min(room, 2 + Below(random, 2));
        const int from = left ? 0 : columns - length;
        for (int x = from; x < from + length; ++x) cell(x, patrolRow) = "x";
        draft.patrols.push_back({patrolRow, from, length});
    }
    // Comes after the placing, which overwrites whole codes and would wipe the mark. "." becomes
    // "c", "B2" becomes "B2c" and "#" becomes "#c".
    for (int y = 0; y < plan.cameraFreeRows; ++y)
        for (int x = 0; x < columns; ++x) cell(x, y) = cell(x, y) == "." ? "c" : cell(x, y) + "c";
    draft.areas.push_back(first);

    if (plan.secondArea.rows > 0) {
        const int secondRows = plan.secondArea.rows;
        std::vector<std::vector<std::string>> second(static_cast<size_t>(secondRows),
                                                     std::vector<std::string>(static_cast<size_t>(columns), "."));
        std::vector<std::pair<int, int>> free;
        for (int y = 0; y < secondRows - 1; ++y)
            for (int x = 0; x < columns; ++x) free.push_back({x, y});
        for (int i = 0; i < plan.secondArea.cars; ++i) {
            // The list cannot run out for a recipe from ReadLevel, which limits the cars to the
            // slots ahead of the back row.
            const size_t pick = static_cast<size_t>(Below(random, static_cast<int>(free.size())));
            second[static_cast<size_t>(free[pick].second)][static_cast<size_t>(free[pick].first)] = DrawCar(plan, random);
            free.erase(free.begin() + static_cast<std::ptrdiff_t>(pick));
        }
        draft.areas.push_back(second);
    }

    // Values in braces are evaluated left to right, so the four draws keep a fixed order: ahead 6
    // to 9, speed 5 or 6, the side, then start 0.0 to 0.9.
    for (int i = 0; i < plan.roadCars; ++i)
        draft.roadCars.push_back({6 + Below(random, 4), 5 + Below(random, 2), Below(random, 2) == 0, Below(random, 10) / 10.0});
    return draft;
}

// A name in the recipe wins over the one passed in. The moves come from the draft, not the plan,
// since Make sets them there after tuning.
std::string LevelDraft::LevelJson(const std::string& name, const std::string& board) const {
    return "{\n"
           "  \"levelNameType\": \"" + std::string(Engine::EnumName(plan.nameType)) + "\",\n"
           "  \"levelName\": \"" + (plan.name.empty() ? name : plan.name) + "\",\n"
           "  \"prefab\": \"Levels/" + board + "\",\n"
           "  \"useNavmesh\": false,\n"
           "  \"usableColors\": " + NameList(plan.colors) + ",\n"
           "  \"usableTypes\": " + NameList(plan.types) + ",\n"
           "  \"emergencyCarStartPoint\": [" + std::to_string(ambulanceColumn) + ", " + std::to_string(plan.rows - 1) + "],\n"
           "  \"yCoordsSafeAreaStart\": " + std::to_string(plan.safeAreaStart) + ",\n"
           "  \"minSpaceCount\": [" + std::to_string(plan.minSpaceLow) + ", " + std::to_string(plan.minSpaceHigh) + "],\n"
           "  \"maxMoveCount\": " + std::to_string(maxMoveCount) + "\n"
           "}\n";
}

std::string LevelDraft::BoardJson(const std::string& name) const {
    std::string out = "{\n  \"name\": \"" + name + "\",\n  \"components\": [\n    {\"type\": \"LevelSenario\"},\n"
                      "    {\n      \"type\": \"BoardLayout\",\n      \"areas\": [\n";
    for (size_t a = 0; a < areas.size(); ++a) {
        out += "        {\n          \"rows\": [\n";
        const size_t width = CodeWidth(areas[a]);
        for (size_t y = 0; y < areas[a].size(); ++y)
            out += "            \"" + RowText(areas[a][y], width) + "\"" + (y + 1 < areas[a].size() ? ",\n" : "\n");
        out += std::string("          ],\n          \"spaceColumn\": ") + SPACE_COLUMN + ",\n          \"spaceRow\": " + SPACE_ROW;
        // A first area of 7 rows puts the second at 7 * 3.4 + 7.4 = 31.2.
        if (a == 1) out += ",\n          \"origin\": [0, 0, " + Decimal(plan.rows * ROW_DEPTH + AREA_GAP) + "]";
        if (a == 0 && !patrols.empty()) {
            out += ",\n          \"patrols\": [\n";
            for (size_t p = 0; p < patrols.size(); ++p) {
                std::string slots;
                // Each slot is written column first, then row: from column 5 with length 2 on row
                // 5 gives [5, 5], [6, 5].
                for (int x = patrols[p].fromColumn; x < patrols[p].fromColumn + patrols[p].length; ++x)
                    slots += (slots.empty() ? "[" : ", [") + std::to_string(x) + ", " + std::to_string(patrols[p].row) + "]";
                out += "            {\"slots\": [" + slots + "], \"template\": \"Obstacles/Cone\"}" +
                       (p + 1 < patrols.size() ? ",\n" : "\n");
            }
            out += "          ]";
        }
        // Road cars cross the exit road of the last area.
        if (a + 1 == areas.size() && !roadCars.empty()) {
            out += ",\n          \"roadCars\": [\n";
            for (size_t r = 0; r < roadCars.size(); ++r)
                out += "            {\"template\": \"Obstacles/RoadCar\", \"ahead\": " + std::to_string(roadCars[r].ahead) +
                       ", \"speed\": " + std::to_string(roadCars[r].speed) + ", \"fromLeft\": " +
                       (roadCars[r].fromLeft ? "true" : "false") + ", \"start\": " + Decimal(roadCars[r].start) + "}" +
                       (r + 1 < roadCars.size() ? ",\n" : "\n");
            out += "          ]";
        }
        out += std::string("\n        }") + (a + 1 < areas.size() ? ",\n" : "\n");
    }
    out += "      ]\n    }\n  ]\n}\n";
    return out;
}

}  // namespace LevelGen
