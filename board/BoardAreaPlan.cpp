/*
 * Turns the "areas" list of a board file into checked plans and works out where their slots lie.
 * ReadAll goes through an area in a fixed order: the rows give the grid size, the spacings and
 * origin give the edges, and only then can patrol slots be tested against the grid. A broken rule
 * ends the reading through Fail on the reader of the field at fault, so the message points there.
 * The second area is also measured against the first, which is already in the list.
 */
#include "board/BoardAreaPlan.h"

#include <sstream>

#include "board/BoardModel.h"
#include "engine/assets/Assets.h"

namespace GAME::Scripts {
namespace {

std::string Coords(Engine::Vec2i c) { return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")"; }

std::string GridSize(const BoardAreaPlan& area) {
    return std::to_string(area.columnCount) + " x " + std::to_string(area.rowCount);
}

// A stream writes 20 for 20.0f, where std::to_string would put 20.000000 into the message.
std::string Number(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

std::vector<std::string> SplitCells(const std::string& row) {
    std::istringstream in(row);
    std::vector<std::string> cells;
    // Reading by whitespace lets an author pad the cells into columns: "R1 .  B2" gives three
    // cells, and a blank string gives none, which ReadRows refuses.
    for (std::string cell; in >> cell;) cells.push_back(cell);
    return cells;
}

// A slot is a few units across; spacings beyond this are typing slips that would scatter the
// board over the horizon.
constexpr float MAX_SPACING = 20.0f;
// The exit road between two lots is at most this long, so the crossing stays a short drive.
constexpr float MAX_AREA_GAP = 60.0f;

float PositiveSpacing(const Engine::DataReader& area, const char* field) {
    const float value = area.Get<float>(field);
    // Negated so that NaN fails too: NaN > 0 is false, while a test for value <= 0 would let it
    // pass.
    if (!(value > 0.0f)) area.Field(field).Fail("must be greater than 0");
    if (!(value <= MAX_SPACING)) area.Field(field).Fail("must be at most " + Number(MAX_SPACING));
    return value;
}

void ReadRows(const Engine::DataReader& area, BoardAreaPlan& plan, bool isFirst) {
    const Engine::DataReader rows = area.Field("rows");
    rows.ExpectArray();
    if (rows.Size() == 0) rows.Fail("an area needs at least one row");
    bool haveStart = false;
    Engine::Vec2i start{0, 0};
    for (size_t y = 0; y < rows.Size(); ++y) {
        const Engine::DataReader row = rows.Element(y);
        const std::vector<std::string> codes = SplitCells(row.As<std::string>());
        if (codes.empty()) row.Fail("a row needs at least one cell");
        // Row 0 sets the width that the other rows are held to: after a row 0 of three cells, a
        // row of four fails.
        if (y == 0) plan.columnCount = static_cast<int>(codes.size());
        if (static_cast<int>(codes.size()) != plan.columnCount)
            row.Fail("has " + std::to_string(codes.size()) + " cells, but rows[0] has " +
                     std::to_string(plan.columnCount) + " (every row of an area has as many)");
        std::vector<BoardCell> cells;
        for (size_t x = 0; x < codes.size(); ++x) {
            const std::string at = "column " + std::to_string(x) + ": ";
            const auto cell = BoardCell::Parse(codes[x]);
            if (!cell)
                row.Fail(at + "unknown cell code \"" + codes[x] + "\" (expected " + BoardCell::KNOWN_CODES + ")");
            // These two checks and the one after the loop leave exactly one start in the first
            // area and none in the second.
            if (cell->kind == BoardCell::Kind::AmbulanceStart) {
                const Engine::Vec2i here{static_cast<int>(x), static_cast<int>(y)};
                if (!isFirst) row.Fail(at + "the ambulance start \"A\" belongs in the first area");
                if (haveStart) row.Fail(at + "a second ambulance start \"A\"; the first is at " + Coords(start));
                haveStart = true;
                start = here;
            }
            cells.push_back(*cell);
        }
        plan.cells.push_back(std::move(cells));
    }
    plan.rowCount = static_cast<int>(plan.cells.size());
    // Waits until all rows are read, because the size test needs both the column and the row
    // count.
    if (!GAME::Board::BoardArea::Fits(plan.columnCount, plan.rowCount))
        rows.Fail("an area of " + GridSize(plan) + " slots is larger than a board may be (at most " +
                  std::to_string(GAME::Board::MAX_SLOTS) + " slots)");
    if (isFirst && !haveStart) rows.Fail("the first area has no ambulance start \"A\"");
}

std::string TemplateName(const Engine::DataReader& entry, Engine::Assets* assets) {
    const Engine::DataReader name = entry.Field("template");
    std::string value = name.As<std::string>();
    // Without `assets` the name only has to be non-empty; a template that does not exist then
    // passes here.
    if (value.empty() || (assets && !assets->Exists(value))) name.Fail("no template named \"" + value + "\"");
    return value;
}

void ReadPatrols(const Engine::DataReader& area, BoardAreaPlan& plan, Engine::Assets* assets) {
    area.ForEach(
        "patrols",
        [&](const Engine::DataReader& entry) {
            entry.OnlyFields({"slots", "template"});
            PatrolChain chain;
            const Engine::DataReader slots = entry.Field("slots");
            chain.slots = slots.As<std::vector<Engine::Vec2i>>();
            // The grid test below needs columnCount and rowCount, so ReadRows must have run: in a
            // 3 x 3 area (2, 2) passes and (3, 0) fails. BoardLayout relies on these checks when
            // it looks the slots up.
            if (chain.slots.size() < 2) slots.Fail("a patrol chain needs at least two slots");
            for (size_t i = 0; i < chain.slots.size(); ++i)
                if (!plan.Contains(chain.slots[i]))
                    slots.Element(i).Fail(Coords(chain.slots[i]) + " is outside the area's grid (" + GridSize(plan) +
                                          ")");
            chain.templateName = TemplateName(entry, assets);
            plan.patrols.push_back(std::move(chain));
        },
        true);
}

void ReadRoadCars(const Engine::DataReader& area, BoardAreaPlan& plan, bool isLast, Engine::Assets* assets) {
    if (!area.Has("roadCars")) return;
    // An absent field has returned already, so an earlier area fails merely for having the field.
    if (!isLast) area.Field("roadCars").Fail("road cars cross the exit road, which leaves the last area");
    area.ForEach(
        "roadCars",
        [&](const Engine::DataReader& entry) {
            entry.OnlyFields({"template", "ahead", "speed", "fromLeft", "start"});
            RoadCarPlan car;
            car.templateName = TemplateName(entry, assets);
            car.ahead = entry.Get<float>("ahead");
            // Both ends are allowed, so 4 and 40 pass; the negated form refuses NaN as well.
            if (!(car.ahead >= RoadCarPlan::MIN_AHEAD && car.ahead <= RoadCarPlan::MAX_AHEAD))
                entry.Field("ahead").Fail("must lie from " + Number(RoadCarPlan::MIN_AHEAD) + " to " +
                                          Number(RoadCarPlan::MAX_AHEAD) + " units beyond the front edge");
            // The fallback is the struct's own initial value, 6, so the default is kept in one
            // place.
            car.speed = entry.Get<float>("speed", car.speed);
            if (!(car.speed > 0.0f)) entry.Field("speed").Fail("must be greater than 0");
            car.fromLeft = entry.Get<bool>("fromLeft", true);
            car.start = entry.Get<float>("start", 0.0f);
            // The value is a share of a looping lane, where 1 would be the same place as 0.
            if (!(car.start >= 0.0f && car.start < 1.0f)) entry.Field("start").Fail("must be from 0 up to (not including) 1");
            plan.roadCars.push_back(std::move(car));
        },
        true);
}

}  // namespace

Engine::Vec3 BoardAreaPlan::SlotPosition(Engine::Vec2i coords) const {
    // Taking off half of columnCount - 1 centres the columns: three columns 2.4 apart lie at x
    // -2.4, 0 and 2.4.
    const float x = (static_cast<float>(coords.x) - static_cast<float>(columnCount - 1) * 0.5f) * spaceColumn;
    // Counts from the back row, because row 0 is the front: with three rows 3.4 apart, row 2 lies
    // at z 0 and row 0 at 6.8.
    const float z = static_cast<float>(rowCount - 1 - coords.y) * spaceRow;
    return {x, 0.0f, z};
}

Engine::Vec2i BoardAreaPlan::AmbulanceStart() const {
    for (int y = 0; y < rowCount; ++y)
        for (int x = 0; x < columnCount; ++x)
            if (CellAt({x, y}).kind == BoardCell::Kind::AmbulanceStart) return {x, y};
    // Reached for a plan without a start, as a second area is; the coordinates are outside any
    // grid, so check them before using them as an index.
    return {-1, -1};
}

std::vector<BoardAreaPlan> BoardAreaPlan::ReadAll(const Engine::DataReader& areas, Engine::Assets* assets) {
    areas.ExpectArray();
    if (areas.Size() < 1 || areas.Size() > 2) areas.Fail("a board has one or two areas");
    std::vector<BoardAreaPlan> plans;
    for (size_t i = 0; i < areas.Size(); ++i) {
        const Engine::DataReader area = areas.Element(i);
        area.OnlyFields({"rows", "spaceColumn", "spaceRow", "origin", "patrols", "roadCars"});
        BoardAreaPlan plan;
        plan.field = area.Path();
        const bool isFirst = i == 0;
        ReadRows(area, plan, isFirst);
        plan.spaceColumn = PositiveSpacing(area, "spaceColumn");
        plan.spaceRow = PositiveSpacing(area, "spaceRow");
        // The second area has no natural place: the board says where it lies.
        plan.origin = isFirst ? area.Get<Engine::Vec3>("origin", Engine::Vec3(0.0f)) : area.Get<Engine::Vec3>("origin");
        // Needs spaceRow and origin filled in, as the edges are derived from them. Three rows 3.4
        // apart at origin z 0 have their front edge at 10.2 - 1.7 = 8.5; a second area with the
        // same spacing then needs an origin z of about 10.2 or more. Edges that just touch are
        // allowed.
        if (!isFirst && plan.BackEdgeZ() < plans.front().FrontEdgeZ())
            area.Field("origin").Fail("the second area overlaps the first; its back edge (z " +
                                      Number(plan.BackEdgeZ()) + ") must lie beyond the first's front line (z " +
                                      Number(plans.front().FrontEdgeZ()) + ")");
        // A NaN origin slips through the comparison above but fails this negated one. With a first
        // front edge at 8.5, the back edge may lie no further than 68.5.
        if (!isFirst && !(plan.BackEdgeZ() - plans.front().FrontEdgeZ() <= MAX_AREA_GAP))
            area.Field("origin").Fail("the second area lies too far beyond the first; its back edge may lie at most " +
                                      Number(MAX_AREA_GAP) + " beyond the first's front line (z " +
                                      Number(plans.front().FrontEdgeZ()) + ")");
        ReadPatrols(area, plan, assets);
        // On a board with a single area that area is both first and last, so it holds the
        // ambulance start and may have road cars too.
        ReadRoadCars(area, plan, i + 1 == areas.Size(), assets);
        plans.push_back(std::move(plan));
    }
    return plans;
}

}  // namespace GAME::Scripts
