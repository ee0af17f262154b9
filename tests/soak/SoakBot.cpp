// The soak bot. Sections: helpers; the run (launch, relaunch, steps); deciding what to do next;
// the actions; the checks; the report.
#include "tests/soak/SoakBot.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <sstream>

#include <nlohmann/json.hpp>

#include "board/CarSlot.h"
#include "board/LevelSenario.h"
#include "board/TutorialBrain.h"
#include "board/TutorialBrain2.h"
#include "core/GameBrain.h"
#include "core/GlobalSettingsHolder.h"
#include "core/LevelBrain.h"
#include "core/PrefsBrain.h"
#include "emergency/Emergency.h"
#include "emergency/SoundBrain.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/services/Analytics.h"
#include "engine/time/Clock.h"
#include "engine/time/DateTime.h"
#include "engine/time/WallClock.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "ui/HintButton.h"
#include "ui/UITemplate.h"
#include "upgrade/MoneyBrain.h"
#include "upgrade/UpgradeBrain.h"
#include "upgrade/UpgradeSceneCamera.h"

namespace Soak {
namespace {

using GAME::Scripts::CarSlot;
using GAME::Scripts::ICar;
using GAME::Scripts::LevelSenario;
using Quillmoor::Core::GameBrain;
using Quillmoor::Core::PrefsBrain;
using Quillmoor::Core::Level::LevelBrain;
using Quillmoor::Core::Money::MoneyBrain;
using Quillmoor::Core::Upgrade::UpgradeBrain;
using Engine::Vec2;
using Engine::Vec3;

// A play that is neither decided nor restarted within this much real play has no way forward.
constexpr double STALL_SECONDS = 600.0;

// The time zones the device is moved through; empty is the one the process started with.
const char* const TIME_ZONES[] = {"", "UTC0", "CET-1CEST,M3.5.0,M10.5.0/3", "EST5EDT,M3.2.0,M11.1.0", "JST-9",
                                  "NZST-12NZDT,M9.5.0,M4.1.0/3", "<+0545>-5:45", "<-1130>11:30"};

// Folds two numbers into one well-spread seed, so that neighbouring inputs such as levels 4 and 5
// of a run give unrelated values. It has no state and relies on unsigned wrap-around: the same
// pair gives the same result, which is what lets a seed repeat a run.
uint64_t Mix(uint64_t a, uint64_t b) {
    uint64_t z = a * 0x9E3779B97F4A7C15ull + b + 0x632BE59BD9B4E019ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::string Fixed(float value, int digits = 1) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(digits) << value;
    return out.str();
}

std::string Point(Vec2 p) { return "(" + Fixed(p.x) + "," + Fixed(p.y) + ")"; }
std::string Coords(Engine::Vec2i c) { return "(" + std::to_string(c.x) + "," + std::to_string(c.y) + ")"; }

// "none" stands both for no brain yet and for a brain without a state. Decide matches it to none
// of its branches and so just waits.
std::string StateName() {
    GameBrain* brain = GameBrain::Instance();
    const auto* state = brain ? brain->GetStateBrain().CurrentState() : nullptr;
    return state ? state->Name() : "none";
}

// The looping sounds that belong to a level (the drive-off's siren), not to the whole game (the
// ambience plays from the start): none may be heard once its level has ended.
std::string LevelLoopPlaying() {
    // An empty result means silence, and so does a missing SoundBrain. The callers test only for
    // emptiness and put the name into their message.
    const auto* sounds = Quillmoor::Core::Sounds::SoundBrain::Instance();
    if (!sounds) return {};
    for (const auto& holder : sounds->soundClasses) {
        const Engine::AudioSource* source = holder.audioSource.Get();
        if (holder.data->isLoop && !holder.data->playOnAwake && source && source->IsPlaying()) return holder.data->audioName;
    }
    return {};
}

using GAME::Board::Hold;

// The longest a slot or car stays held by holds of one kind, in game time, with some frames to
// spare. Holds that follow each other within a frame read as one: an action's longest is a merge
// (its two clips, 0.7 s), a vanishing's 0.55 s, the ambulance's drive the crossing (2 s) and the
// step it drives at once from its arrival slot (0.68 s).
double LongestHold(Hold hold) {
    // The limits leave about 0.1 s over the longest chain: a drive is 2 + 0.68 = 2.68 s against
    // 2.8. The default is for None and Lock, which CheckBoard drops before it asks for a limit.
    switch (hold) {
        case Hold::Action: return 0.8;
        case Hold::Vanishing: return 0.65;
        case Hold::Drive: return 2.8;
        default: return 0.0;
    }
}

const char* HoldName(Hold hold) {
    switch (hold) {
        case Hold::None: return "nothing";
        case Hold::Action: return "an action";
        case Hold::Vanishing: return "a vanishing";
        case Hold::Drive: return "the ambulance's drive";
        case Hold::Lock: return "a tutorial's lock";
    }
    return "?";
}

const char* OutcomeName(GAME::Board::Outcome outcome) {
    switch (outcome) {
        case GAME::Board::Outcome::Undecided: return "undecided";
        case GAME::Board::Outcome::Won: return "won";
        case GAME::Board::Outcome::Lost: return "lost";
    }
    return "?";
}

std::string CellName(GAME::Board::Cell cell) {
    // The two special cells are sorted out first, because the last line reads whatever is left as
    // a car with a colour and a level.
    if (cell == GAME::Board::EMPTY) return "nothing";
    if (cell == GAME::Board::AMBULANCE) return "the ambulance";
    return "a car of colour " + std::to_string(GAME::Board::CellColour(cell)) + " and level " +
           std::to_string(GAME::Board::CellLevel(cell));
}

Engine::UiRect RectOf(const Engine::Object& object) {
    const auto* rect = object.GetComponent<Engine::RectTransform>();
    return rect ? rect->ScreenRect() : Engine::UiRect{};
}

// True when the point lies on a button that is active in the scene. Whether the button can be
// afforded or pressed is not asked, so a true answer only permits the balance to fall in that
// frame and does not demand it.
bool IsBuyButton(const Engine::Ref<Engine::Button>& button, Vec2 at) {
    const Engine::Button* b = button.Get();
    return b && b->GetObject().ActiveInHierarchy() && RectOf(b->GetObject()).Contains(at);
}

// Collects the slots of both areas, first area first, whichever of them is in play. Missing areas
// and empty references are skipped, so the pointers in the result are not null.
std::vector<CarSlot*> LevelSlots(const LevelSenario& senario) {
    std::vector<CarSlot*> slots;
    for (const auto* area : {senario.firstArea.Get(), senario.secondArea.Get()})
        if (area)
            for (const auto& slot : area->allSlots)
                if (slot) slots.push_back(slot.Get());
    return slots;
}

// A slot as the messages name it: its coordinates, and the area when the level has two.
std::string SlotName(const CarSlot& slot) {
    const LevelSenario* senario = LevelSenario::Instance();
    if (!senario || !senario->secondArea) return Coords(slot.myCoords);
    // The list holds references to non-const slots, so the search needs one of the same type; the
    // cast changes nothing in the slot. A slot that is not found in the first area is taken to be
    // of the second.
    const bool first = senario->firstArea && std::find(senario->firstArea->allSlots.begin(), senario->firstArea->allSlots.end(),
                                                       Engine::Ref<CarSlot>(const_cast<CarSlot*>(&slot))) !=
                                                 senario->firstArea->allSlots.end();
    return Coords(slot.myCoords) + (first ? " of the first area" : " of the second area");
}

using GAME::Board::BoardModel;
using GAME::Board::BoardShape;

bool SameShape(const BoardShape& a, const BoardShape& b) {
    if (a.areaCount != b.areaCount) return false;
    // Only the areas in use are compared; what lies in the array past areaCount does not make two
    // shapes differ.
    for (size_t i = 0; i < static_cast<size_t>(a.areaCount); ++i) {
        const GAME::Board::BoardArea& x = a.areas[i];
        const GAME::Board::BoardArea& y = b.areas[i];
        if (x.columns != y.columns || x.rows != y.rows || x.flags != y.flags || x.cells != y.cells) return false;
    }
    return true;
}

// The position's cells, moves and area laid out again on `shape`, a copy of its own shape.
BoardModel RebuildOn(const BoardShape& shape, const BoardModel& position) {
    // Cells, moves, ambulance state and area are all that is carried over. Holds are not, so the
    // position has to be a settled one, as RecordSettled makes sure before it calls this.
    BoardModel copy(shape, position.Ambulance(), position.MovesLeft(), position.AreaIndex());
    copy.SetCells(position.CellData());
    return copy;
}

// What tells two settled positions apart: the shape they stand on, the area in play, the moves
// left and the cells.
std::string SettledKey(const BoardShape* shape, const BoardModel& position) {
    // The key takes the address of the shape, not its contents, so equal shapes must share one
    // copy; RecordSettled sees to that. A kept position owns its shape, so while its key is in the
    // set the address cannot be given to another shape.
    std::string key(reinterpret_cast<const char*>(&shape), sizeof shape);
    key += static_cast<char>(position.AreaIndex());
    const int32_t moves = position.MovesLeft();
    key.append(reinterpret_cast<const char*>(&moves), sizeof moves);
    const GAME::Board::BoardArea& area = position.Area();
    // The cells go in row by row at one byte each. An area of 4 columns and 6 rows adds 24 bytes
    // after the area's single byte and the four bytes of the moves.
    for (int y = 0; y < area.rows; ++y)
        for (int x = 0; x < area.columns; ++x) key += static_cast<char>(position.At({x, y}));
    return key;
}

}  // namespace

// One hold of the board, slot or car, and since when it has held.
struct SoakBot::HoldWatch {
    // None is the value of an entry that the map has just created. It differs from any hold that
    // CheckBoard times, so the first look at a hold sets its start time.
    Hold hold = Hold::None;
    double since = 0.0;
};

// --- The bot's generator ------------------------------------------------------------------------

uint64_t SoakBot::Next() { return rng(); }
// Gives 0 to count - 1, so Pick(4) is 0, 1, 2 or 3. For a count of zero or less it returns 0
// without drawing a number; a caller that uses the result as an index must rule out an empty list
// first.
int SoakBot::Pick(int count) { return count <= 0 ? 0 : static_cast<int>(Next() % static_cast<uint64_t>(count)); }
// Keeps the upper 53 bits and divides by 2 to the 53rd, which a double holds exactly. The result
// runs from 0 up to but not including 1, so Chance(0) is never true and Chance(1) always is.
double SoakBot::Unit() { return static_cast<double>(Next() >> 11) / 9007199254740992.0; }
// Takes one number from the same stream as Pick and Unit. The order of the draws is the run
// itself: one draw more or less anywhere changes what the bot does from there on for a given seed.
bool SoakBot::Chance(double p) { return Unit() < p; }

// --- The run ----------------------------------------------------------------------------------------

SoakBot::SoakBot(uint64_t runSeed, int startIndex) : seed(runSeed), startIndex(startIndex), rng(Mix(runSeed, 0x50a4)) {
    // The device clock is pinned (the city's rewards depend on it), somewhere in 2024 by the seed.
    Engine::WallClock::SetTimeZone("");
    // Adds 0 to 7199 whole hours, which is up to 300 days: the clock starts between 1 January and
    // 23:00 on 26 October 2024, UTC. The second argument of Mix differs from the one that seeds
    // the generator, so the two do not share a value.
    Engine::WallClock::SetOverride(Engine::DateTime(2024, 1, 1, 0, 0, 0, Engine::DateTimeKind::Utc).Ticks() +
                                   static_cast<int64_t>(Mix(runSeed, 7) % (300ull * 24)) * Engine::DateTime::TICKS_PER_HOUR);
}

SoakBot::~SoakBot() {
    // The game is shut down first, while its clock is still pinned and the log still captured. The
    // override and the time zone are set through static calls and would outlast the bot, so they
    // are put back last.
    world.Quit();
    capture.reset();
    Engine::WallClock::ClearOverride();
    Engine::WallClock::SetTimeZone("");
}

void SoakBot::Log(const std::string& line) {
    // The line starts with the number of frames run so far. Report writes it as it is, and
    // ReadReplay knows an action by that leading digit.
    actions.push_back(std::to_string(figures.frames) + " " + line);
    if (actions.size() <= ACTIONS_KEPT) return;
    actions.pop_front();
    // Since only the oldest lines go, this is also the index of the first line still kept: after
    // three drops the list starts with action 3, counted from 0. Report writes it in its header as
    // "from".
    ++actionsDropped;
}

// Takes the picture of the board at once, before another frame can change it. Run stops after the
// frame that broke something, but the other checks of that frame still run, so one frame may add
// several breaks. The level is 0 when there is no LevelBrain.
void SoakBot::AddBreak(const std::string& message) {
    breaks.push_back({figures.frames, LevelBrain::Instance() ? PrefsBrain::LevelNumber() : 0, message, DescribeBoard()});
}

// The board as the break found it: the state, then one line per slot that holds a car or is busy.
std::string SoakBot::DescribeBoard() const {
    std::string text = "  state " + StateName();
    const LevelSenario* senario = LevelSenario::Instance();
    if (!senario) return text + "\n";
    text += ", moves " + std::to_string(senario->CurrentMoveCount()) + (senario->isLevelCompleted ? ", completed" : "") +
            (senario->isSecondArea ? ", second area" : "") + "\n";
    // Names the car's own slot, its parent and its place separately. In a broken board these may
    // disagree with each other and with the slot whose line the car is printed on.
    auto describe = [](const ICar& car) {
        std::string line = car.GetObject().GetName() + (car.isBusy ? " busy" : "") +
                           (car.GetObject().ActiveInHierarchy() ? "" : " inactive") + " slot " +
                           (car.mySlot ? SlotName(*car.mySlot) : std::string("none"));
        const Engine::Object* parent = car.GetObject().GetParent();
        line += " parent " + (parent ? parent->GetName() : std::string("none"));
        const Vec3 p = car.GetObject().GetTransform().Position();
        return line + " at (" + Fixed(p.x, 2) + "," + Fixed(p.y, 2) + "," + Fixed(p.z, 2) + ")";
    };
    for (const CarSlot* slot : LevelSlots(*senario)) {
        const ICar* car = slot->myCar.Get();
        if (!car && !slot->isBusy) continue;
        text += "  slot " + SlotName(*slot) + (slot->isBusy ? " busy" : "") + ": " + (car ? describe(*car) : "empty") + "\n";
    }
    // Then the cars of the scene that no slot of either area holds, which the loop over the slots
    // cannot show.
    for (const ICar* car : Engine::App::Current().GetScene().FindObjectsOfType<ICar>()) {
        bool held = false;
        for (const CarSlot* slot : LevelSlots(*senario)) held = held || slot->myCar.Get() == car;
        if (!held) text += "  loose car: " + describe(*car) + "\n";
    }
    return text;
}

void SoakBot::Launch() {
    // The generator is seeded before the boot, because the boot already fills the first level. The
    // count runs on over relaunches, so a level filled after one gets a new seed and not that of
    // the first launch.
    Engine::Random::Seed(Mix(seed, static_cast<uint64_t>(levelsSpawned++)));
    world.Boot();
    // Every later level (next, restart, retry) is filled from a seed of its own.
    LevelBrain::Instance()->OnLevelBeforeInitialize.Add(
        this, [this] { Engine::Random::Seed(Mix(seed, static_cast<uint64_t>(levelsSpawned++))); });
    // What the bot remembers of the app before this launch is dropped: an old event index would
    // skip the first events of the new list, and an old gesture would go into the wrong screen.
    // The decision count and the start time of the play are left to the next "start" event, in
    // CheckProgress.
    analyticsSeen = 0;
    holdWatches.clear();
    watchedBoard.Reset();
    pending.clear();
    pendingAt = 0;
    // The stored balance is the starting point for CheckMoney, so a loss in the very first frame
    // is noticed.
    if (const MoneyBrain* money = MoneyBrain::Instance()) lastBalance = money->CurrentMoney();
}

bool SoakBot::Run(int levels, uint64_t maxFrames) {
    // Set up before the first launch, so that errors logged while the game boots are also there
    // for the first CheckFrame.
    capture = std::make_unique<Engine::Log::Capture>();
    if (startIndex > 0) {
        // A run may begin further into the campaign: the store says where, as after many levels.
        Engine::HeadlessApp& app = world.StartApp();
        // The number shown to the player is one above the index: a start at index 4 stores number
        // 5.
        app.GetPrefs().SetInt(PrefsBrain::KEY_LEVELINDEX, startIndex);
        app.GetPrefs().SetInt(PrefsBrain::KEY_LEVELNUM, startIndex + 1);
        world.Quit();
    }
    Log("launch seed " + std::to_string(seed) + " start " + std::to_string(startIndex));
    Launch();
    // Ends at the first break, after enough decided plays or at the frame limit, where 0 means no
    // limit. Wins and losses both count: one level lost three times is three towards `levels`.
    while (breaks.empty() && figures.won + figures.lost < levels && (maxFrames == 0 || figures.frames < maxFrames)) {
        // A new decision is made only when the last one has been played out in full. A relaunch
        // leaves nothing to play, so the loop simply comes round and decides again; the other
        // actions queue at least one frame.
        if (pendingAt >= pending.size()) {
            pending.clear();
            pendingAt = 0;
            Decide();
            if (!breaks.empty()) break;
            continue;
        }
        Step();
    }
    return breaks.empty();
}

// One frame: the next pointer step of the running gesture goes in, the frame runs, the checks look.
void SoakBot::Step() {
    // The permission to lose money lasts for one frame. A balance that falls a frame after the
    // release is reported by CheckMoney.
    purchaseThisFrame = false;
    if (pendingAt < pending.size()) {
        const PointerStep step = pending[pendingAt++];
        auto& headless = world.App().Headless();
        switch (step.kind) {
            case PointerStep::Press: headless.Press(step.at); break;
            case PointerStep::Move: headless.Move(step.at); break;
            case PointerStep::Release:
                // Looked up before the release goes in and the frame runs, because the click
                // itself may hide the button, and it would then no longer be recognised as a buy
                // button.
                if (const UpgradeBrain* city = UpgradeBrain::Instance())
                    purchaseThisFrame = IsBuyButton(city->buildButton, step.at) || IsBuyButton(city->vehicleButton, step.at);
                // The hint is bought on the board's HUD.
                if (const auto* hint = world.App().GetScene().FindObjectOfType<Quillmoor::Core::UI::HintButton>())
                    purchaseThisFrame = purchaseThisFrame || IsBuyButton(hint->button, step.at);
                headless.Release(step.at);
                break;
            case PointerStep::Idle: break;
        }
    }
    world.App().Step();
    // Counted before the checks look, so a break carries the number of the frame that has just
    // run.
    ++figures.frames;
    CheckFrame();
}

void SoakBot::Relaunch() {
    // What the store holds now, as the running game sees it, is what the next launch must read.
    const std::map<std::string, std::string> before = StoredValues();
    // The balance and the level are also taken from the game itself, because StoredValues covers
    // only keys that are already in the file and rounds its real numbers.
    const float balance = MoneyBrain::Instance()->CurrentMoney();
    const int index = PrefsBrain::LevelIndex();
    const int number = PrefsBrain::LevelNumber();
    world.Quit();
    Launch();
    ++figures.relaunches;
    const std::map<std::string, std::string> after = StoredValues();
    // Goes by the keys from before the relaunch: each has to be there with the same value, while a
    // key that the launch has added is no break.
    for (const auto& [key, value] : before) {
        const auto found = after.find(key);
        if (found == after.end())
            AddBreak("after the relaunch the store has lost \"" + key + "\" (was " + value + ")");
        else if (found->second != value)
            AddBreak("after the relaunch \"" + key + "\" reads " + found->second + ", was " + value);
    }
    // Compared exactly: the balance must come back from the store as the same float. The map above
    // would miss a change beyond the fourth decimal.
    if (MoneyBrain::Instance()->CurrentMoney() != balance)
        AddBreak("after the relaunch the balance is " + Fixed(MoneyBrain::Instance()->CurrentMoney(), 3) + ", was " +
                 Fixed(balance, 3));
    if (PrefsBrain::LevelIndex() != index || PrefsBrain::LevelNumber() != number)
        AddBreak("after the relaunch the level is index " + std::to_string(PrefsBrain::LevelIndex()) + " number " +
                 std::to_string(PrefsBrain::LevelNumber()) + ", was " + std::to_string(index) + " " + std::to_string(number));
}

// The store as the running app holds it: every key of the stored file, read through the app.
std::map<std::string, std::string> SoakBot::StoredValues() const {
    std::map<std::string, std::string> values;
    std::ifstream file(world.UserFolder() / "prefs.json");
    // Without a file the map is empty, and likewise when it cannot be parsed. In Relaunch an empty
    // map from before checks nothing, while an empty one from after makes every earlier key count
    // as lost.
    if (!file) return values;
    nlohmann::json stored;
    try {
        stored = nlohmann::json::parse(file);
    } catch (const nlohmann::json::exception&) {
        return values;
    }
    // The cast is there only to reach the app from a const method; the preferences are read and
    // not written.
    Engine::Prefs& prefs = const_cast<TestSupport::GameWorld&>(world).App().GetPrefs();
    const nlohmann::json none = nlohmann::json::object();
    const nlohmann::json ints = stored.value("ints", none), reals = stored.value("reals", none),
                         texts = stored.value("texts", none);
    // The file supplies the keys and the app the values. The defaults are unlikely ones, so a key
    // that the app does not hold stands out in the comparison and does not pass for a plain 0 or
    // an empty text.
    for (const auto& entry : ints.items()) values[entry.key()] = std::to_string(prefs.GetInt(entry.key(), INT32_MIN));
    for (const auto& entry : reals.items()) values[entry.key()] = Fixed(prefs.GetFloat(entry.key(), -1.0f), 4);
    for (const auto& entry : texts.items()) values[entry.key()] = "\"" + prefs.GetString(entry.key(), "<none>") + "\"";
    return values;
}

// --- Deciding what to do next -----------------------------------------------------------------------

void SoakBot::Decide() {
    const std::string state = StateName();
    const double played = world.App().GetClock().UnscaledTime() - playStartedAt;
    // The longer a play goes, the likelier the player gives up on it.
    const double giveUp = std::min(0.4, played / 600.0);
    const double roll = Unit();
    if (state == "GamePlayState") {
        // The swipe keeps its 45 in 100 and the growing wish to give up goes to the buttons. At
        // the start they get 2 in 100 and waiting 47; after 120 s giveUp is 0.2 and they get 22;
        // from 240 s on it stays at 0.4, which makes 42 for buttons and 7 for waiting.
        if (roll < 0.45) return SwipeOnBoard();
        if (roll < 0.47 + giveUp) return TapButton();
        if (roll < 0.52 + giveUp) return TapAnywhere();
        if (roll < 0.53 + giveUp) return JumpClock();
    } else if (state == "PauseState" || state == "LevelSuccessState" || state == "LevelFailedState") {
        // A relaunch is made only from a success or fail screen. It uses the low end of the same
        // roll, so there the buttons get 48 in 100 where the pause card gives them 60.
        if (state != "PauseState" && roll < 0.12) {
            Log("relaunch");
            return Relaunch();
        }
        if (roll < 0.6) return TapButton();
        if (roll < 0.7) return SwipeOnBoard();
        if (roll < 0.75) return TapAnywhere();
        if (roll < 0.8) return JumpClock();
    } else if (state == "CutSceneState") {
        if (roll < 0.3) return TapCitySlot();
        if (roll < 0.6) return TapButton();
        if (roll < 0.7) return DragCity();
        if (roll < 0.75) return TapAnywhere();
        if (roll < 0.82) return JumpClock();
    }
    // Otherwise wait, mostly briefly: an impatient player acts again soon, also mid-animation.
    const int frames = Chance(0.8) ? 1 + Pick(20) : 20 + Pick(120);
    // Four waits in five last 1 to 20 frames, the others 20 to 139.
    Log("wait " + std::to_string(frames));
    pending.assign(static_cast<size_t>(frames), {PointerStep::Idle, Vec2(0.0f)});
}

// --- The actions ------------------------------------------------------------------------------------

// A finger down at `from`, dragged by `drag` in `moves` steps (idle frames between some), held a
// moment, then lifted where it is.
void SoakBot::Gesture(Vec2 from, Vec2 drag, int moves) {
    // Only queues the steps; Step plays one of them each frame. `moves` must be at least 1,
    // otherwise the finger would be lifted at the far end without a move leading there.
    pending.push_back({PointerStep::Press, from});
    for (int i = 1; i <= moves; ++i) {
        // Pick(3) - 1 is -1, 0 or 1, so one move in three has an idle frame before it.
        for (int idle = Pick(3) - 1; idle > 0; --idle) pending.push_back({PointerStep::Idle, Vec2(0.0f)});
        // The last move lands exactly on the point of the release. With two moves the finger goes
        // half the way, then all of it.
        pending.push_back({PointerStep::Move, from + drag * (static_cast<float>(i) / static_cast<float>(moves))});
    }
    // Pick(4) - 1 makes no idle frame in half of the cases, and one or two in the other half.
    for (int hold = Pick(4) - 1; hold > 0; --hold) pending.push_back({PointerStep::Idle, Vec2(0.0f)});
    pending.push_back({PointerStep::Release, from + drag});
}

void SoakBot::Tap(Vec2 at, int holdFrames) {
    // Even with no frames held, the press and the release go into two successive frames, since
    // each queued step takes a frame of its own.
    pending.push_back({PointerStep::Press, at});
    for (int i = 0; i < holdFrames; ++i) pending.push_back({PointerStep::Idle, Vec2(0.0f)});
    pending.push_back({PointerStep::Release, at});
}

void SoakBot::SwipeOnBoard() {
    const Engine::Camera* camera = Engine::Camera::Main();
    LevelSenario* senario = LevelSenario::Instance();
    if (!camera || !senario || !senario->CurrentArea()) return TapAnywhere();
    // Aims 0.6 above the origin of a car or slot. Both ends of a drag are projected with the same
    // lift, so the direction between two slots stays consistent.
    auto screenOf = [&](const Vec3& world3) { return Vec2(camera->WorldToScreenPoint(world3 + Vec3(0, 0.6f, 0))); };
    const Engine::Vec2i dirs[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    std::vector<CarSlot*> slots;
    for (const auto& slot : senario->CurrentArea()->allSlots)
        if (slot) slots.push_back(slot.Get());
    if (slots.empty()) return TapAnywhere();

    std::string what;
    CarSlot* from = nullptr;
    Vec2 start(0.0f);
    // Drawn before it is known what will be swiped. The helpful swipe replaces it when it finds a
    // free side and otherwise keeps it, so a boxed-in car is still pushed some way.
    Engine::Vec2i direction = dirs[Pick(4)];
    const double roll = Unit();
    ICar* ambulance = nullptr;
    for (CarSlot* slot : slots)
        if (slot->myCar && slot->myCar->carType == Enum_CarType::Emergency) ambulance = slot->myCar.Get();
    // One roll serves this choice and the ones below. When no car stands ahead of the ambulance, a
    // roll under 0.25 falls through to the ambulance's own swipe, which then takes everything
    // under 0.35.
    if (roll < 0.25 && ambulance && ambulance->mySlot) {
        // The helpful swipe: the car in front of the ambulance, out of its lane if a side is free.
        const Engine::Vec2i ahead = ambulance->mySlot->myCoords + Engine::Vec2i(0, -1);
        CarSlot* blocker = senario->CurrentArea()->SlotAt(ahead);
        if (blocker && blocker->myCar) {
            from = blocker;
            for (const Engine::Vec2i side : {Engine::Vec2i(1, 0), Engine::Vec2i(-1, 0)}) {
                CarSlot* to = senario->CurrentArea()->SlotAt(ahead + side);
                const ICar* there = to ? to->myCar.Get() : nullptr;
                const ICar* mine = blocker->myCar.Get();
                // A side is free when its slot is empty or holds a car of the same type and
                // colour. The side at x + 1 is tried first, and a side beyond the area has no slot
                // and is passed over.
                if (to && (!there || (there->carType == mine->carType && there->carColor == mine->carColor))) {
                    direction = side;
                    break;
                }
            }
            what = "helpful";
        }
    }
    if (!from) {
        std::vector<CarSlot*> cars, idleCars, empty;
        for (CarSlot* slot : slots) {
            if (!slot->myCar) {
                empty.push_back(slot);
                continue;
            }
            // The ambulance is in neither list of cars, as it has its own share of the roll. An
            // ordinary car goes into `cars` in any case and into `idleCars` as well when it is not
            // busy.
            if (slot->myCar->carType == Enum_CarType::Emergency) continue;
            cars.push_back(slot);
            if (!slot->myCar->isBusy) idleCars.push_back(slot);
        }
        if (roll < 0.35 && ambulance && ambulance->mySlot) {
            from = ambulance->mySlot.Get();
            what = "ambulance";
        } else if (roll < 0.45 && !empty.empty()) {
            from = empty[static_cast<size_t>(Pick(static_cast<int>(empty.size())))];
            what = "empty";
        } else if (roll < 0.5) {
            what = "offboard";
        } else if (!idleCars.empty() && Chance(0.75)) {
            from = idleCars[static_cast<size_t>(Pick(static_cast<int>(idleCars.size())))];
            what = "car";
        } else if (!cars.empty()) {
            // Drawn from all ordinary cars, so despite the word in the log the car may also be an
            // idle one.
            from = cars[static_cast<size_t>(Pick(static_cast<int>(cars.size())))];
            what = "busycar";
        } else {
            what = "offboard";
        }
    }
    if (from) {
        const ICar* car = from->myCar.Get();
        // Takes the car's present position and not its slot's, because a car in motion may be
        // drawn away from the slot that holds it.
        start = screenOf(car ? car->GetObject().GetTransform().Position() : from->GetObject().GetTransform().Position());
    } else {
        const Engine::Vec2i size = world.App().Headless().FramebufferSize();
        start = Vec2(static_cast<float>(Pick(size.x)), static_cast<float>(Pick(size.y)));
    }
    // The drag on screen: towards the neighbour slot's place, or straight along the screen axes.
    Vec2 axis(static_cast<float>(direction.x), static_cast<float>(-direction.y));
    if (from) {
        if (CarSlot* to = senario->CurrentArea()->SlotAt(from->myCoords + direction)) {
            const Vec2 d = screenOf(to->GetObject().GetTransform().Position()) - screenOf(from->GetObject().GetTransform().Position());
            // Two slots that fall on almost the same pixel give no usable direction, and
            // normalising a zero vector would give none at all. The plain screen axis stays in
            // that case, as it does at the edge of the board, where there is no neighbour.
            if (glm::length(d) > 1.0f) axis = glm::normalize(d);
        }
    }
    // One drag in ten is only 5 to 20 pixels long; the others are 25 to 144.
    const float length = static_cast<float>(Chance(0.1) ? 5 + Pick(16) : 25 + Pick(120));
    Vec2 drag = axis * length;
    // A skewed drag is moved by up to 30 pixels on each axis. With a short one this can turn the
    // direction altogether, so the logged direction is the intended one and the logged drag the
    // one performed.
    if (Chance(0.15)) drag += Vec2(static_cast<float>(Pick(61) - 30), static_cast<float>(Pick(61) - 30));
    const int moves = 1 + Pick(4);
    Log("swipe " + what + (from ? " " + Coords(from->myCoords) : "") + " dir " + Coords(direction) + " at " + Point(start) +
        " drag " + Point(drag) + " moves " + std::to_string(moves));
    Gesture(start, drag, moves);
}

void SoakBot::TapButton() {
    std::vector<Engine::Button*> buttons;
    for (Engine::Button* button : world.App().GetScene().FindObjectsOfType<Engine::Button>())
        if (button->GetObject().GetComponent<Engine::RectTransform>()) buttons.push_back(button);
    if (buttons.empty()) return TapAnywhere();
    Engine::Button* button = buttons[static_cast<size_t>(Pick(static_cast<int>(buttons.size())))];
    const Engine::UiRect rect = RectOf(button->GetObject());
    // Lands in the middle 60 per cent of the button both ways: on one 100 pixels wide, from 20 up
    // to 80.
    const Vec2 at = rect.min + rect.size * Vec2(0.2f + 0.6f * static_cast<float>(Unit()), 0.2f + 0.6f * static_cast<float>(Unit()));
    if (Chance(0.08)) {
        // Pressed, then slid off before the release: no click.
        Log("slide off button " + button->GetObject().GetName() + " at " + Point(at));
        // A full height and 40 pixels more is past the edge wherever the press was. On a button 50
        // high, a press at 10 to 40 is released at 100 to 130.
        Gesture(at, Vec2(0.0f, rect.size.y + 40.0f), 2);
        return;
    }
    const int hold = Pick(3);
    Log("tap button " + button->GetObject().GetName() + " at " + Point(at) + " hold " + std::to_string(hold));
    Tap(at, hold);
}

void SoakBot::TapCitySlot() {
    UpgradeBrain* city = UpgradeBrain::Instance();
    const auto* view = city && city->upgradeSceneCamera ? city->upgradeSceneCamera->camera.Get() : nullptr;
    if (!view || city->buildSlots.empty()) return TapAnywhere();
    const size_t index = static_cast<size_t>(Pick(static_cast<int>(city->buildSlots.size())));
    const auto* slot = city->buildSlots[index].Get();
    if (!slot) return TapAnywhere();
    // Aims 2 units above the slot's origin. The point is not tested against the window, so a slot
    // out of view is tapped wherever it projects to.
    const Vec2 at(view->WorldToScreenPoint(slot->GetTransform().Position() + Vec3(0, 2, 0)));
    const int hold = Pick(3);
    Log("tap city slot " + std::to_string(index) + " at " + Point(at) + " hold " + std::to_string(hold));
    Tap(at, hold);
}

void SoakBot::DragCity() {
    const Engine::Vec2i size = world.App().Headless().FramebufferSize();
    const Vec2 from(static_cast<float>(Pick(size.x)), static_cast<float>(Pick(size.y)));
    // Up to 300 pixels each way on both axes. Only the start is sure to lie in the window; the
    // drag may end outside it.
    const Vec2 drag(static_cast<float>(Pick(601) - 300), static_cast<float>(Pick(601) - 300));
    const int moves = 3 + Pick(6);
    Log("drag city at " + Point(from) + " drag " + Point(drag) + " moves " + std::to_string(moves));
    Gesture(from, drag, moves);
}

void SoakBot::TapAnywhere() {
    const Engine::Vec2i size = world.App().Headless().FramebufferSize();
    const Vec2 at(static_cast<float>(Pick(size.x)), static_cast<float>(Pick(size.y)));
    Log("tap at " + Point(at));
    Tap(at, Pick(3));
}

void SoakBot::JumpClock() {
    const double roll = Unit();
    // Half of these jumps are 1 to 180 minutes, the other half 60 to 43259, which is 30 days and
    // 59 minutes.
    if (roll < 0.5) {
        // Forward: minutes up to a month.
        const int64_t minutes = Chance(0.5) ? 1 + Pick(180) : 60 + Pick(60 * 24 * 30);
        Log("clock forward " + std::to_string(minutes) + " min");
        Engine::WallClock::Advance(minutes * Engine::DateTime::TICKS_PER_MINUTE);
    } else if (roll < 0.8) {
        // Back by 1 to 2880 minutes, two days at most.
        const int64_t minutes = 1 + Pick(60 * 48);
        Log("clock back " + std::to_string(minutes) + " min");
        Engine::WallClock::Advance(-minutes * Engine::DateTime::TICKS_PER_MINUTE);
    } else {
        const size_t zone = static_cast<size_t>(Pick(static_cast<int>(std::size(TIME_ZONES))));
        Log(std::string("time zone \"") + TIME_ZONES[zone] + "\"");
        Engine::WallClock::SetTimeZone(TIME_ZONES[zone]);
    }
    // One frame is queued so that the game runs and is checked under the new time before the bot
    // decides again.
    pending.push_back({PointerStep::Idle, Vec2(0.0f)});
}

// --- The checks -------------------------------------------------------------------------------------

void SoakBot::CheckFrame() {
    for (const Engine::LogEntry& entry : capture->Entries())
        if (entry.level == Engine::LogLevel::Error) AddBreak("error logged: " + entry.message);
    // Emptied each frame, so an error is reported once and with the frame it came in.
    capture->Clear();
    // The progress comes first because CheckBoard uses its count of decisions to tell whether
    // holds are still to be timed.
    CheckProgress();
    CheckMoney();
    CheckBoard();
    RecordSettled();
}

void SoakBot::CheckProgress() {
    const auto& events = world.App().GetAnalytics().Events();
    // The index stays where the last frame stopped, so each event is taken once and several in one
    // frame are handled in order.
    for (; analyticsSeen < events.size(); ++analyticsSeen) {
        const Engine::ProgressionRecord& event = events[analyticsSeen];
        const std::string status = Engine::Analytics::StatusName(event.status);
        if (status == "start") {
            if (const std::string loop = LevelLoopPlaying(); !loop.empty())
                AddBreak("the loop \"" + loop + "\" plays on into the next play");
            ++figures.played;
            decisionsThisPlay = 0;
            playStartedAt = world.App().GetClock().UnscaledTime();
            continue;
        }
        if (status == "complete") ++figures.won;
        if (status == "fail") ++figures.lost;
        // Anything but a start counts as a decision. A play may have one; a second before the next
        // start, be it a win after a loss or the same again, is a break.
        if (++decisionsThisPlay > 1) AddBreak("the play of " + event.name + " is decided again (" + status + ")");
    }
    if (decisionsThisPlay == 0 && world.App().GetClock().UnscaledTime() - playStartedAt > STALL_SECONDS)
        AddBreak("the play has gone " + Fixed(static_cast<float>(STALL_SECONDS), 0) +
                 " s without a decision or a restart, in " + StateName());

    CheckDecidedScreen();

    const auto* settings = GlobalSettingsHolder::LevelSettings();
    const int index = PrefsBrain::LevelIndex();
    // With 20 levels the index may be 0 to 19, and 20 is already a break. The check is left out
    // while there are no level settings.
    if (settings && (index < 0 || index >= static_cast<int>(settings->Levels.size())))
        AddBreak("the stored level index " + std::to_string(index) + " is outside the " +
                 std::to_string(settings->Levels.size()) + " levels");
    // Zero moves left is a valid count; only a value below it is a break.
    if (const LevelSenario* senario = LevelSenario::Instance(); senario && senario->CurrentMoveCount() < 0)
        AddBreak("the move counter is " + std::to_string(senario->CurrentMoveCount()));
}

// A decided play shows its panel whenever no other screen (the pause card, the city) covers it,
// and no sound of its level plays on over it.
void SoakBot::CheckDecidedScreen() {
    using Quillmoor::Core::LevelOutcome;
    const GameBrain* brain = GameBrain::Instance();
    const auto* screen = world.App().GetScene().FindObjectOfType<Quillmoor::Core::UI::UITemplate>();
    if (!brain || !screen || brain->Outcome() == LevelOutcome::Undecided) return;
    const bool won = brain->Outcome() == LevelOutcome::Won;
    const std::string state = StateName();
    if (state == "GamePlayState") AddBreak(std::string("the play is ") + (won ? "won" : "lost") + " but the board is in play");
    const auto* decided = brain->StateAfterCover(nullptr);
    // The panel is looked for only once the state has been entered, so the frames on the way into
    // it raise no false break. Under the pause card or in the city the names differ and nothing is
    // asked of the panel.
    if (state == decided->Name() && decided->isStateEntered) {
        const Engine::Object* panel = (won ? screen->successParent : screen->failParent).Get();
        if (!panel || !panel->ActiveInHierarchy()) AddBreak(std::string("the ") + (won ? "success" : "fail") + " panel is not showing");
        if (const std::string loop = LevelLoopPlaying(); !loop.empty())
            AddBreak("the loop \"" + loop + "\" plays on over the " + (won ? "success" : "fail") + " panel");
    }
}

void SoakBot::CheckMoney() {
    const MoneyBrain* money = MoneyBrain::Instance();
    if (!money) return;
    const float balance = money->CurrentMoney();
    // Has to be the first test: any comparison with a not-a-number is false, so such a balance
    // would pass both of the others.
    if (!std::isfinite(balance)) AddBreak("the balance is not a finite number");
    else if (balance < lastBalance && !purchaseThisFrame)
        AddBreak("the balance fell from " + Fixed(lastBalance, 3) + " to " + Fixed(balance, 3) + " without a purchase");
    else if (balance < 0.0f)
        AddBreak("a purchase took the balance below zero: " + Fixed(balance, 3));
    // Moved on every frame, up as well as down. Gains are accepted at any time, and a later fall
    // is measured from the newest balance.
    lastBalance = balance;
}

// The board model's own rules, and its faces: every slot of the area in play shows the model's
// car and holds, and an idle car there is its slot's child and points back at it.
void SoakBot::CheckBoard() {
    LevelSenario* senario = LevelSenario::Instance();
    if (!senario || !senario->Live().LaidOut()) return;
    const GAME::Scripts::LiveBoard& live = senario->Live();
    const GAME::Board::BoardModel& model = live.Model();
    const double now = world.App().GetClock().Time();
    const std::string state = StateName();
    // Another scenario means another board: its outcome starts afresh and may well be undecided
    // after the last one was won, and the old start times mean nothing for its slots.
    if (watchedBoard.Get() != senario) {
        watchedBoard = senario;
        boardOutcome = model.GetOutcome();
        holdWatches.clear();
    }
    // An outcome may go from undecided to won or lost and must then stay as it is.
    if (boardOutcome != GAME::Board::Outcome::Undecided && model.GetOutcome() != boardOutcome)
        AddBreak(std::string("the board's outcome went from ") + OutcomeName(boardOutcome) + " to " +
                 OutcomeName(model.GetOutcome()));
    boardOutcome = model.GetOutcome();
    // Holds are timed while the play goes on; a crash leaves its step's holds for good.
    const bool timing = !model.Decided() && decisionsThisPlay == 0 &&
                        model.GetAmbulanceState() != GAME::Board::AmbulanceState::Crashed &&
                        (state == "GamePlayState" || state == "PauseState" || state == "CutSceneState");

    const GAME::Board::BoardArea& area = model.Area();
    const GAME::Scripts::CarSlotsBrain* faces = live.AreaInPlay();
    int ambulances = 0;
    // Gathers, for each car, the slots that point at it, so that a car left behind in its old slot
    // shows up after the loop.
    std::map<const ICar*, std::vector<const CarSlot*>> standing;
    for (int y = 0; y < area.rows; ++y)
        for (int x = 0; x < area.columns; ++x) {
            const GAME::Board::Coords c{x, y};
            const CarSlot* slot = faces ? faces->SlotAt({x, y}) : nullptr;
            if (!slot) {
                AddBreak("the area in play has no slot at " + Coords({x, y}));
                continue;
            }
            const std::string where = "the slot " + SlotName(*slot);
            const GAME::Board::Cell cell = model.At(c);
            const ICar* car = slot->myCar.Get();
            ambulances += cell == GAME::Board::AMBULANCE ? 1 : 0;
            if (car) standing[car].push_back(slot);
            const GAME::Board::Cell shown = car ? GAME::Scripts::LiveBoard::CellOf(*car) : GAME::Board::EMPTY;
            if (shown != cell) AddBreak(where + " shows " + CellName(shown) + " but the board holds " + CellName(cell));
            // The flags on the slot must follow the model both ways: busy exactly when there is
            // some hold, and tutorial-locked exactly when that hold is a lock. The car's flags are
            // compared with its own hold in the same way.
            const Hold slotHold = model.SlotHold(c);
            if (slot->isBusy != (slotHold != Hold::None) || slot->tutorialLocked != (slotHold == Hold::Lock))
                AddBreak(where + " shows " + (slot->isBusy ? "busy" : "idle") + " but the board holds it by " +
                         HoldName(slotHold));
            const Hold carHold = car ? model.CarHold(c) : Hold::None;
            if (car && (car->isBusy != (carHold != Hold::None) || car->tutorialLocked != (carHold == Hold::Lock)))
                AddBreak("the car in " + where + " shows " + (car->isBusy ? "busy" : "idle") + " but the board holds it by " +
                         HoldName(carHold));
            // Asked of idle cars only. A busy one may be on its way between slots, when its own
            // slot and its parent need not agree with the slot that holds it.
            if (car && !car->isBusy && car->mySlot.Get() != slot)
                AddBreak(where + " holds an idle car whose own slot is " +
                         (car->mySlot ? SlotName(*car->mySlot) : std::string("none")));
            if (car && !car->isBusy && car->GetObject().GetParent() != &slot->GetObject())
                AddBreak("the idle car in " + where + " is not its slot's child");
            // Every hold but a tutorial's ends within the longest time of its kind.
            const int key = (model.AreaIndex() * GAME::Board::MAX_SLOTS + area.Index(c)) * 2;
            // Each slot has two watches, the slot's under an even key and its car's under the odd
            // one after it. The third slot of the first area, index 2, uses 4 and 5. The second
            // area starts at twice MAX_SLOTS, so the areas do not share keys.
            for (int part = 0; part < 2; ++part) {
                const Hold hold = part == 0 ? slotHold : carHold;
                if (hold == Hold::None || hold == Hold::Lock) {
                    holdWatches.erase(key + part);
                    continue;
                }
                HoldWatch& watch = holdWatches[key + part];
                // The time starts again when the kind of hold changes, and in each frame in which
                // holds are not timed. A vanishing seen first at 10.00 s is therefore a break once
                // the clock is past 10.65 s, but not if timing was off in between.
                if (watch.hold != hold || !timing) watch = {hold, now};
                if (now - watch.since > LongestHold(hold))
                    AddBreak((part == 0 ? where : "the car in " + where) + " has been held by " + HoldName(hold) + " for " +
                             Fixed(static_cast<float>(now - watch.since), 2) + " s of game time");
            }
        }
    for (const auto& [car, slots] : standing)
        if (slots.size() > 1) {
            std::string list;
            for (const CarSlot* s : slots) list += " " + SlotName(*s) + ";";
            AddBreak("one car stands in " + std::to_string(slots.size()) + " slots:" + list);
        }
    if (ambulances > 1) AddBreak("the board holds " + std::to_string(ambulances) + " ambulances");
    using GAME::Board::AmbulanceState;
    const AmbulanceState ambulance = model.GetAmbulanceState();
    // No ambulance in the area is a fault only while it is waiting or stepping. In its other
    // states it may rightly be off the board's cells.
    if (ambulances == 0 && (ambulance == AmbulanceState::Waiting || ambulance == AmbulanceState::Stepping))
        AddBreak("the ambulance stands in no slot of the board");
}

// A settled position of the board in play, new among those kept, is kept; the oldest goes past
// SETTLED_KEPT.
void SoakBot::RecordSettled() {
    const LevelSenario* senario = LevelSenario::Instance();
    if (!senario || !senario->Live().LaidOut()) return;
    const BoardModel& model = senario->Live().Model();
    // Only positions at rest in an undecided play are kept, which is what RebuildOn needs, as it
    // copies no holds.
    if (model.Decided() || !model.Settled()) return;
    // One copy of the shape serves all positions in a row that stand on it. The key contains its
    // address, so a new copy for each frame would make every position look new.
    if (!settledShape || !SameShape(*settledShape, senario->Live().Shape()))
        settledShape = std::make_shared<const BoardShape>(senario->Live().Shape());
    std::string key = SettledKey(settledShape.get(), model);
    if (settledKeys.count(key)) return;
    // A tutorial's board is its script's, not a player's.
    const Engine::Scene& scene = world.App().GetScene();
    if (scene.FindObjectOfType<GAME::Scripts::TutorialBrain>() || scene.FindObjectOfType<GAME::Scripts::TutorialBrain2>()) return;
    // The entry shares ownership of the shape, so the position can still be used after the live
    // board has gone or settledShape has moved on to another.
    settled.push_back({settledShape, RebuildOn(*settledShape, model), LevelBrain::Instance() ? PrefsBrain::LevelNumber() : 0});
    settledKeys.insert(std::move(key));
    if (settled.size() <= SETTLED_KEPT) return;
    const SettledPosition& oldest = settled.front();
    // The key is built again from the kept copy and must match the one inserted earlier; it does
    // because RebuildOn carries over all that the key reads. It has to go before the pop, since
    // `oldest` refers to the entry being removed and may be the last owner of its shape.
    settledKeys.erase(SettledKey(oldest.shape.get(), oldest.model));
    settled.pop_front();
}

// --- The report -------------------------------------------------------------------------------------

std::string SoakBot::LogTail(size_t count) const {
    std::string text;
    // The comparison comes before the subtraction because sizes are unsigned: asking for 50 lines
    // out of 20 would otherwise wrap round to a huge index and give nothing.
    for (size_t i = actions.size() > count ? actions.size() - count : 0; i < actions.size(); ++i) text += actions[i] + "\n";
    return text;
}

std::string SoakBot::Report(int levels) const {
    // This first line is what ReadReplay takes apart, word by word in this order, for example
    // "soak seed 7 start 0 levels 40 from 120". A change here needs the same change there.
    std::string text = "soak seed " + std::to_string(seed) + " start " + std::to_string(startIndex) + " levels " +
                       std::to_string(levels) + " from " + std::to_string(actionsDropped) + "\n";
    for (const std::string& line : actions) text += line + "\n";
    for (const Break& b : breaks)
        text += "break frame " + std::to_string(b.frame) + " level " + std::to_string(b.level) + ": " + b.message + "\n" + b.board;
    return text;
}

SoakBot::Replay SoakBot::ReadReplay(const std::string& text) {
    Replay replay;
    std::istringstream in(text);
    std::string line;
    // An empty text has no first line and gives a default Replay without an exception; a first
    // line that does not fit the header throws.
    if (std::getline(in, line)) {
        std::istringstream head(line);
        std::string soak, word;
        // Reads by position: the words between the numbers are skipped unchecked, and a missing or
        // malformed number leaves the stream failed, which the next line tests.
        head >> soak >> word >> replay.seed >> word >> replay.start >> word >> replay.levels;
        if (soak != "soak" || !head) throw std::runtime_error("not a soak log: the first line is \"" + line + "\"");
        // The last pair is optional; a header that ends after the levels leaves `from` at its
        // default.
        if (head >> word && word == "from") head >> replay.from;
    }
    // Keeps the lines that begin with a digit, which are the actions. The break lines begin with a
    // word and the board's lines with spaces, so a whole report can be read back.
    while (std::getline(in, line))
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) replay.actions.push_back(line);
    return replay;
}

}  // namespace Soak
