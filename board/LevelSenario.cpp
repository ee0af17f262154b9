#include "board/LevelSenario.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "board/BoardLayout.h"
#include "board/CarTemplates.h"
#include "core/GameBrain.h"
#include "core/GlobalSettings.h"
#include "core/GlobalSettingsHolder.h"
#include "core/LevelBrain.h"
#include "core/RandomUtility.h"
#include "core/Utilities.h"
#include "emergency/Emergency.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/DataError.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "ui/UIBrain.h"

namespace GAME::Scripts {

using Quillmoor::Core::GameBrain;
using Quillmoor::Core::Level::LevelBrain;
using Quillmoor::Core::Level::LevelData;
using Quillmoor::Core::UI::UIBrain;
using Quillmoor::Scripts::Utilities::RandomUtility;
using Quillmoor::Scripts::Utilities::Utilities;

namespace {

// How far behind its slot a back-row car starts its intro slide, and how long the slide takes.
constexpr float SLIDE_DISTANCE = 1.5f;
constexpr float SLIDE_SECONDS = 0.2f;

std::string Coords(Engine::Vec2i c) { return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")"; }

// The first area's slots a random car may take: not the start slot, not holding a car, not in
// the safe rows at the back (y beyond yCoordsSafeAreaStart), and allowed to get one.
std::vector<Engine::Ref<CarSlot>> FillCandidates(const CarSlotsBrain& area, CarSlot* start, const LevelData& data) {
    std::vector<Engine::Ref<CarSlot>> candidates = area.allSlots;
    candidates.erase(std::remove(candidates.begin(), candidates.end(), Engine::Ref<CarSlot>(start)), candidates.end());
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                    [&](const Engine::Ref<CarSlot>& slot) {
                                        return !slot || slot->myCar || slot->myCoords.y > data.yCoordsSafeAreaStart ||
                                               !slot->canSpawnOnAwake;
                                    }),
                     candidates.end());
    return candidates;
}

// Everything the fill relies on, checked before anything is spawned.
void CheckFill(const LevelData& data, const CarSlotsBrain& area, const BoardLayout* layout) {
    const std::string& file = data.dataFile;
    const Engine::Vec2i start = data.emergencyCarStartPoint;
    if (!area.SlotAt(start))
        throw Engine::DataError(file, "emergencyCarStartPoint",
                                Coords(start) + " is outside the first area's grid (" +
                                    std::to_string(area.columnCount) + " x " + std::to_string(area.rowCount) + ")");
    if (layout && layout->Plans().front().AmbulanceStart() != start)
        throw Engine::DataError(file, "emergencyCarStartPoint",
                                Coords(start) + " is not the board's ambulance start \"A\" at " +
                                    Coords(layout->Plans().front().AmbulanceStart()) + " in " + layout->File());
    const Quillmoor::Core::GlobalSettings* settings = CarTemplates::Settings();
    if (!settings || settings->EmergencyCarPrefabs.empty())
        throw Engine::DataError(CarTemplates::SettingsFile(), "EmergencyCarPrefabs",
                                "no ambulance template; every level needs one");
    if (data.usableTypes.empty()) throw Engine::DataError(file, "usableTypes", "must name at least one car level");
    if (data.usableColors.empty()) throw Engine::DataError(file, "usableColors", "must name at least one colour");
    for (size_t i = 0; i < data.usableTypes.size(); ++i)
        if (data.usableTypes[i] == Enum_CarType::Emergency)
            throw Engine::DataError(file, "usableTypes[" + std::to_string(i) + "]",
                                    "Emergency is the ambulance, not a car for the fill");
    for (Enum_CarType type : data.usableTypes)
        for (Enum_CarColor color : data.usableColors)
            if (!CarTemplates::FindCarRow(type, color))
                throw Engine::DataError(CarTemplates::SettingsFile(), "CarPrefabs",
                                        "no row for " + CarTemplates::Describe(color, type) + ", which " + file +
                                            " may place (its usableColors x usableTypes)");
}

void CheckSpaceCount(const LevelData& data, size_t candidates) {
    // k is drawn from [x, y): at most y - 1, or x itself when the two are equal.
    const int most = std::max(data.minSpaceCount.x, data.minSpaceCount.y - 1);
    if (most > static_cast<int>(candidates))
        throw Engine::DataError(data.dataFile, "minSpaceCount",
                                "leaves up to " + std::to_string(most) + " slots empty, but only " +
                                    std::to_string(candidates) + " slots of the first area may get a random car");
}

// A back-row car starts a little behind its slot and slides in; the slot and the car are held
// until it stands.
void SlideIn(LevelSenario& senario, CarSlot& slot) {
    ICar* car = slot.myCar.Get();
    senario.Live().StartSlide(slot);
    Engine::Transform& transform = car->GetTransform();
    transform.SetPosition(transform.Position() + Engine::Vec3(0.0f, 0.0f, -SLIDE_DISTANCE));
    const Engine::Ref<CarSlot> slotRef = &slot;
    Engine::Tweens::MoveLocal(&car->GetObject(), Engine::Vec3(0.0f), SLIDE_SECONDS)
        .SetEase(Engine::Ease::OutSine)
        .OnComplete([senarioRef = Engine::Ref<LevelSenario>(&senario), slotRef] {
            if (LevelSenario* s = senarioRef.Get()) s->Live().EndSlide(slotRef);
        });
}

}  // namespace

void LevelSenario::Awake() { FillPuzzle(); }

bool LevelSenario::TakeLayoutAreas() {
    BoardLayout* layout = GetObject().GetComponent<BoardLayout>();
    if (!layout) return true;
    if (!layout->EnsureBuilt()) return false;
    firstArea = layout->Area(0);
    secondArea = layout->Area(1);
    ambulancePaths = layout->ExitPaths();
    return true;
}

// The random draws come in a fixed order (tests replay it): the shuffle, the count of slots
// left empty, a level then a colour for each filled slot, the number of sliding cars.
void LevelSenario::FillPuzzle() {
    const LevelBrain* levels = LevelBrain::Instance();
    if (!levels || !levels->currentLevel) return;
    const LevelData& data = *levels->currentLevel;
    SetCurrentMoveCount(data.maxMoveCount);

    if (!TakeLayoutAreas()) return;  // the board's own error has been reported
    // A broken settings file throws here when this is its first reader; after that its error has
    // been reported and the board stays empty.
    if (!CarTemplates::Settings() && GlobalSettingsHolder::GlobalSettingsBroken()) return;
    CarSlotsBrain* area = firstArea.Get();
    if (!area)
        throw Engine::DataError(data.dataFile, "prefab",
                                "the board \"" + data.prefab.name + "\" has no first area (no BoardLayout)");
    CheckFill(data, *area, GetObject().GetComponent<BoardLayout>());
    CarSlot* start = area->SlotAt(data.emergencyCarStartPoint);
    // The candidates do not depend on the ambulance (its slot is left out either way), so they
    // are counted before anything is spawned.
    std::vector<Engine::Ref<CarSlot>> candidates = FillCandidates(*area, start, data);
    CheckSpaceCount(data, candidates.size());
    const BoardLayout* layout = GetObject().GetComponent<BoardLayout>();
    board.LayOut(layout ? &layout->Plans() : nullptr);

    ICar* ambulance = CarTemplates::SpawnInSlot(CarTemplates::Settings()->EmergencyCarPrefabs.front(), *start);
    Engine::Transform& placement = ambulance->GetTransform();
    const Engine::Vec3 spawned = placement.Position();
    placement.SetPosition({spawned.x, 0.0f, spawned.z - 2.0f});
    Emergency = ambulance;
    OnEmergencySpawned.Raise();
    board.Place(*start, *ambulance);
    // It drives itself in from two units behind its slot; an ambulance of another kind (the
    // tests' stand-ins) just stands in it.
    if (auto* emergency = dynamic_cast<GAME::Scripts::Emergency*>(ambulance))
        emergency->GoToStartPosition();
    else
        placement.SetLocalPosition(Engine::Vec3(0.0f));

    Utilities::Shuffle(candidates);
    const int emptyCount = Engine::Random::Range(data.minSpaceCount.x, data.minSpaceCount.y);
    candidates.erase(candidates.begin(), candidates.begin() + emptyCount);
    for (const Engine::Ref<CarSlot>& slot : candidates) {
        const Enum_CarType type = RandomUtility::RandomItem(data.usableTypes);
        const Enum_CarColor color = RandomUtility::RandomItem(data.usableColors);
        board.Place(*slot, *CarTemplates::SpawnInSlot(*CarTemplates::FindCarRow(type, color), *slot));
    }

    std::vector<CarSlot*> backRow;
    for (const Engine::Ref<CarSlot>& ref : area->allSlots) {
        CarSlot* slot = ref.Get();
        if (slot && slot->myCoords.y == area->rowCount - 1 && slot->myCar &&
            slot->myCar->carType != Enum_CarType::Emergency)
            backRow.push_back(slot);
    }
    const int sliding = Engine::Random::Range(0, static_cast<int>(backRow.size()));
    for (int i = 0; i < sliding; ++i) SlideIn(*this, *backRow[static_cast<size_t>(i)]);
}

void LevelSenario::SetCurrentMoveCount(int value) {
    board.SetMoves(value);
    ShowMoveCount();
}

void LevelSenario::ShowMoveCount() {
    if (UIBrain* ui = UIBrain::Instance())
        if (Engine::Text* label = ui->moveCountText.Get())
            label->SetText("MOVES\n" + std::to_string(board.Model().MovesLeft()));
}

void LevelSenario::CheckMoveCount() {
    if (board.DecideIfOutOfMoves()) GameBrain::Instance()->FailLevel();
}

void LevelSenario::CheckCarAction(ICar* targetCar, Engine::Vec2i direction) {
    if (board.Model().Decided() || CurrentMoveCount() == 0) return;
    CarSlotsBrain* area = CurrentArea();
    CarSlot* slot = targetCar ? targetCar->mySlot.Get() : nullptr;
    // A car of the area not in play (the second one still ahead, or the first one left behind)
    // has no place in this area's grid: its swipe does nothing.
    if (!area || !slot || area->SlotAt(slot->myCoords) != slot) return;
    const Board::SwipeResult result = board.Swipe(*targetCar, direction);
    if (result.refusal == Board::Refusal::OffBoard) {
        Engine::Log::Warning("Target coords is not valid. (" + std::to_string(result.to.x) + ", " +
                             std::to_string(result.to.y) + ")");
        return;
    }
    if (result.outcome == Board::SwipeOutcome::Refused) return;
    auto callback = std::make_shared<CarCallback>(slot, area->SlotAt(LiveBoard::ToVec(result.to)));
    if (result.SpendsMove()) ShowMoveCount();
    switch (result.outcome) {
        case Board::SwipeOutcome::Vanish: targetCar->DestroyCars(callback, direction); break;
        case Board::SwipeOutcome::Move: targetCar->StartMove(callback, direction); break;
        case Board::SwipeOutcome::Merge: targetCar->StartMerge(callback, direction); break;
        case Board::SwipeOutcome::Bump: targetCar->StartHitOtherCar(callback, direction); break;
        case Board::SwipeOutcome::Refused: break;
    }
}

void LevelSenario::Bind(Engine::ComponentRegistry& registry) {
    registry.Register<LevelSenario>("LevelSenario")
        .Field("firstArea", &LevelSenario::firstArea)
        .Field("secondArea", &LevelSenario::secondArea);
}

}  // namespace GAME::Scripts
