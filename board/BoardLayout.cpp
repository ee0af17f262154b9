/*
 * Builds the scene objects of a board from its file: areas with their slots, placed cars, patrols,
 * exit paths and road cars. EnsureBuilt runs the steps in an order that matters, since BuildArea
 * fills `areas` and the later steps find their slots and parents through it. `plans` and `areas`
 * share their indices, so plans[i] describes areas[i]. What is created here hangs beneath an area
 * object, which is why destroying the areas undoes a failed build.
 */
#include "board/BoardLayout.h"

#include "board/BoardPaint.h"
#include "board/CarTemplates.h"
#include "board/PatrolObstacle.h"
#include "emergency/PathFollower.h"
#include "engine/app/App.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/DataError.h"
#include "engine/scene/Scene.h"

namespace GAME::Scripts {

void BoardLayout::Awake() { EnsureBuilt(); }

// An index past the end gives null, so a caller can ask for a further area without knowing how
// many there are.
CarSlotsBrain* BoardLayout::Area(size_t index) const { return index < areas.size() ? areas[index].Get() : nullptr; }

// The first call builds and throws on a fault; later calls only report the outcome, so it does not
// matter whether Awake or another caller comes first. A call made from within the build gets
// false, because the state is still Failed then.
bool BoardLayout::EnsureBuilt() {
    if (state == State::Built) return true;
    if (state == State::Failed) return false;
    // Failed until the end: a throw below leaves it so, and the error is reported once.
    state = State::Failed;
    if (source.file.empty())
        throw Engine::DataError("the board template of \"" + GetObject().GetName() + "\"", "areas", "missing");
    plans = BoardAreaPlan::ReadAll(Engine::DataReader(source.areas, source.file, "areas",
                                                      &Engine::App::Current().GetAssets()),
                                   &Engine::App::Current().GetAssets());
    // Comes before the first object is created, so a missing car row leaves nothing to clean up.
    CheckPlacedCars();
    try {
        for (size_t i = 0; i < plans.size(); ++i) BuildArea(i);
        for (size_t i = 0; i < plans.size(); ++i) PlaceCars(i);
        for (size_t i = 0; i < plans.size(); ++i) SpawnPatrols(i);
        BuildExitPaths();
        SpawnRoadCars();
    } catch (...) {
        // Nothing half built stays behind.
        for (const auto& area : areas)
            if (area) GetObject().GetScene().DestroyImmediate(&area->GetObject());
        // Cleared only after the loop, since these references are how the objects are found; from
        // here on Area gives null for every index.
        areas.clear();
        throw;
    }
    state = State::Built;
    return true;
}

void BoardLayout::CheckPlacedCars() const {
    for (const BoardAreaPlan& plan : plans)
        for (int y = 0; y < plan.rowCount; ++y)
            for (int x = 0; x < plan.columnCount; ++x) {
                const BoardCell& cell = plan.CellAt({x, y});
                // The row is looked up only for placed cars; in other cells the colour and level
                // are just the struct's defaults and say nothing.
                if (cell.kind != BoardCell::Kind::PlacedCar || CarTemplates::FindCarRow(cell.carType, cell.carColor))
                    continue;
                // The error is filed against the settings, where the row is missing, and its text
                // names the board cell that asks for it.
                throw Engine::DataError(CarTemplates::SettingsFile(), "CarPrefabs",
                                        "no row for " + CarTemplates::Describe(cell.carColor, cell.carType) +
                                            ", which " + source.file + " places at " + plan.field + ".rows[" +
                                            std::to_string(y) + "] column " + std::to_string(x));
            }
}

void BoardLayout::BuildArea(size_t index) {
    const BoardAreaPlan& plan = plans[index];
    Engine::Scene& scene = GetObject().GetScene();
    Engine::Object* areaObject = scene.CreateObject("Area " + std::to_string(index), &GetObject());
    areaObject->GetTransform().SetLocalPosition(plan.origin);
    CarSlotsBrain* brain = areaObject->AddComponent<CarSlotsBrain>();
    // Listed before it is filled in, so that a throw further down still lets EnsureBuilt find and
    // destroy this area.
    areas.push_back(brain);
    brain->rowCount = plan.rowCount;
    brain->columnCount = plan.columnCount;
    brain->spaceRow = plan.spaceRow;
    brain->spaceColumn = plan.spaceColumn;
    // Sized in full first, because the loop below stores each slot by index, row before column as
    // in the plan.
    brain->carSlots.assign(static_cast<size_t>(plan.rowCount),
                           std::vector<Engine::Ref<CarSlot>>(static_cast<size_t>(plan.columnCount)));
    for (int y = 0; y < plan.rowCount; ++y)
        for (int x = 0; x < plan.columnCount; ++x) {
            const BoardCell& cell = plan.CellAt({x, y});
            Engine::Object* slotObject =
                scene.CreateObject("Slot " + std::to_string(x) + "," + std::to_string(y), areaObject);
            slotObject->GetTransform().SetLocalPosition(plan.SlotPosition({x, y}));
            CarSlot* slot = slotObject->AddComponent<CarSlot>();
            slot->myCoords = {x, y};
            slot->canSpawnOnAwake = cell.CanSpawnOnAwake();
            slot->canMoveCar = cell.CanMoveCar();
            slot->cameraFreePoint = cell.cameraFree;
            brain->carSlots[static_cast<size_t>(y)][static_cast<size_t>(x)] = slot;
        }
    // allSlots runs from the back row to the front, each row left to right, hence a pass of its
    // own: a 3 x 3 area begins with (0, 2), (1, 2), (2, 2) and ends with (2, 0).
    for (int y = plan.rowCount - 1; y >= 0; --y)
        for (int x = 0; x < plan.columnCount; ++x)
            brain->allSlots.push_back(brain->carSlots[static_cast<size_t>(y)][static_cast<size_t>(x)]);
    // The last area has no neighbour ahead and passes null.
    BoardPaint::PaintArea(*areaObject, plan, index + 1 < plans.size() ? &plans[index + 1] : nullptr);
}

void BoardLayout::PlaceCars(size_t index) {
    const BoardAreaPlan& plan = plans[index];
    CarSlotsBrain* brain = areas[index].Get();
    for (int y = 0; y < plan.rowCount; ++y)
        for (int x = 0; x < plan.columnCount; ++x) {
            const BoardCell& cell = plan.CellAt({x, y});
            if (cell.kind != BoardCell::Kind::PlacedCar) continue;
            // The row is dereferenced without a test, because CheckPlacedCars has already thrown
            // if any placed car lacks one.
            CarTemplates::PlaceInSlot(*CarTemplates::FindCarRow(cell.carType, cell.carColor), *brain->SlotAt({x, y}));
        }
}

// Each patrol starts on the first slot of its chain, as a child of its area.
void BoardLayout::SpawnPatrols(size_t index) {
    const BoardAreaPlan& plan = plans[index];
    CarSlotsBrain* brain = areas[index].Get();
    for (size_t p = 0; p < plan.patrols.size(); ++p) {
        const PatrolChain& chain = plan.patrols[p];
        Engine::Object* object = Engine::App::Current().Spawn(Engine::TemplateRef{chain.templateName}, &brain->GetObject());
        auto* patrol = object->GetComponent<PatrolObstacle>();
        if (!patrol)
            throw Engine::DataError(source.file, plan.field + ".patrols[" + std::to_string(p) + "].template",
                                    "the template \"" + chain.templateName + "\" has no PatrolObstacle");
        patrol->targetSlots.clear();
        // ReadPatrols has made sure that the chain has at least two slots and that all lie inside
        // the grid, so the lookups here and front() below need no test.
        for (const Engine::Vec2i& coords : chain.slots) patrol->targetSlots.emplace_back(brain->SlotAt(coords));
        object->GetTransform().SetPosition(brain->SlotAt(chain.slots.front())->GetObject().GetTransform().Position());
    }
}

// Straight on from the front-line slot, easing into the middle of the exit road, then far up it.
void BoardLayout::BuildExitPaths() {
    // Cannot wrap below zero, as ReadAll refuses a board without areas.
    const size_t last = plans.size() - 1;
    const BoardAreaPlan& plan = plans[last];
    CarSlotsBrain* area = areas[last].Get();
    Engine::Scene& scene = GetObject().GetScene();
    for (int x = 0; x < plan.columnCount; ++x) {
        const Engine::Vec3 from = plan.SlotPosition({x, 0});
        Engine::Object* object = scene.CreateObject("Exit " + std::to_string(x), &area->GetObject());
        auto* path = object->AddComponent<Engine::CurvePath>();
        // The points are relative to the area, like SlotPosition. In a 3 x 3 area with columns 2.4
        // and rows 3.4 apart, column 0 gets (x, z) points (-2.4, 6.8), (-2.4, 10.2), (-0.72, 17),
        // (0, 27.2) and (0, 61.2), so paths from all columns end at the same place.
        path->SetPoints({from, from + Engine::Vec3(0, 0, plan.spaceRow), Engine::Vec3(from.x * 0.3f, 0, from.z + 3 * plan.spaceRow),
                         Engine::Vec3(0, 0, from.z + 6 * plan.spaceRow), Engine::Vec3(0, 0, from.z + 16 * plan.spaceRow)});
        // Added in column order, so exitPaths[x] belongs to front-line slot x.
        exitPaths.emplace_back(path);
    }
}

// Each road car drives its own straight lane, round and round; it never waits for the ambulance,
// so a crossing that is not clear when the ambulance drives off is a crash.
void BoardLayout::SpawnRoadCars() {
    const size_t last = plans.size() - 1;
    const BoardAreaPlan& plan = plans[last];
    CarSlotsBrain* area = areas[last].Get();
    Engine::Scene& scene = GetObject().GetScene();
    for (size_t i = 0; i < plan.roadCars.size(); ++i) {
        const RoadCarPlan& car = plan.roadCars[i];
        // Uses FrontEdge, not FrontEdgeZ: the lane is a child of the area, whose own position
        // already brings in the origin. A front edge of 8.5 and an `ahead` of 6 give 14.5.
        const float z = plan.FrontEdge() + car.ahead;
        const float side = car.fromLeft ? -1.0f : 1.0f;
        Engine::Object* lane = scene.CreateObject("Lane " + std::to_string(i), &area->GetObject());
        auto* path = lane->AddComponent<Engine::CurvePath>();
        // The order of the points sets the driving direction: from the left the lane runs from x
        // -30 to 30, otherwise from 30 to -30.
        path->SetPoints({{side * RoadCarPlan::LANE_HALF_LENGTH, 0, z}, {-side * RoadCarPlan::LANE_HALF_LENGTH, 0, z}});
        Engine::Object* object = Engine::App::Current().Spawn(Engine::TemplateRef{car.templateName}, lane);
        auto* follower = object->GetComponent<PathFollower>();
        // Checked before the follower is used, so a wrong template is reported by its place in the
        // board file.
        if (!follower || object->GetTag() != "ExtraRoadCar")
            throw Engine::DataError(source.file, plan.field + ".roadCars[" + std::to_string(i) + "].template",
                                    "the template \"" + car.templateName +
                                        "\" needs the tag \"ExtraRoadCar\" and a PathFollower");
        // Turns the share into a distance: 0.5 on a lane 60 long is 30, the middle of the board.
        const float distance = car.start * path->Length();
        object->GetTransform().SetPosition(path->PointAtDistance(distance, Engine::EndOfPathInstruction::Loop));
        object->GetTransform().SetRotation(path->RotationAtDistance(distance, Engine::EndOfPathInstruction::Loop));
        follower->followedPath = path;
        follower->endOfPathInstruction = Engine::EndOfPathInstruction::Loop;
        follower->speed = car.speed;
        follower->bypassRaycast = true;
    }
}

void BoardLayout::Bind(Engine::ComponentRegistry& registry) {
    // The registered name "areas" stands for `source`, the data as authored, and not for the
    // member `areas`, which holds the built brains.
    registry.Register<BoardLayout>("BoardLayout").Field("areas", &BoardLayout::source);
}

}  // namespace GAME::Scripts
