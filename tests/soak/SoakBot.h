#pragma once
// SoakBot: an impatient player that plays the shipped campaign on the headless game from a seed
// and checks the game's invariants after every frame.
//
// It plays only through the real input path: swipes over cars, empty slots, the ambulance and
// points off the board; taps on the buttons it can see (pause, resume, restart, next, retry, the
// city and everything in it) and on the city's buildings; drags over the city. Besides that it
// quits and relaunches the app between levels and moves the device clock (forward, back, another
// time zone). Every decision is one line of the action log, "<frame> <action> <parameters>".
//
// Determinism: the bot draws from a generator of its own, seeded with the run's seed; the game's
// shared generator is seeded again before every level is spawned (from the seed and the number
// of levels spawned so far); the device clock is pinned; the headless clock is fixed-step. So a
// seed replays a run exactly, log line for log line.
//
// After every frame it checks (a failed check is a Break with the frame, the level and a message):
//   board    on the board model: each car in exactly one slot, one ambulance at most; every hold
//            freed within the longest time of its kind (a tutorial's lock aside); the outcome
//            set at most once. Its faces: every slot of the area in play shows the model's car,
//            busy flag and lock, and an idle car there is its slot's child and points back
//   play     the move counter is never negative; a play is decided at most once; no error is logged;
//            a decided play shows its panel whenever neither the pause card nor the city covers it
//   sound    no loop of a level (the drive-off's siren) plays over the end panels or into the next play
//   money    the balance is finite and falls only in a frame that bought something, never below 0
//   store    the level index points into the level list; a relaunch reads back what was stored
//
// It also keeps the settled positions it meets (see SettledPositions), for tests that hold the
// board's verdict against positions a player really leaves behind.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "board/BoardModel.h"
#include "board/LevelSenario.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "support/TestSupport.h"

namespace Soak {

struct Break {
    uint64_t frame = 0;
    int level = 0;  // the level number the player sees
    std::string message;
    std::string board;  // the board at the break, a line per slot in use
};

// A position of the board in play at rest: nothing held, the ambulance waiting with no search
// asked for, the level undecided and no tutorial running. It owns a copy of its level's shape,
// which `model` points at: the level's own shape dies with the level.
struct SettledPosition {
    std::shared_ptr<const GAME::Board::BoardShape> shape;
    GAME::Board::BoardModel model;
    int level = 0;  // the level number the player sees
};

struct Figures {
    int played = 0;  // plays started
    int won = 0;
    int lost = 0;
    int relaunches = 0;
    uint64_t frames = 0;
};

class SoakBot {
public:
    // startIndex: the level index the store holds at the first launch (0: a new player).
    explicit SoakBot(uint64_t seed, int startIndex = 0);
    ~SoakBot();
    SoakBot(const SoakBot&) = delete;
    SoakBot& operator=(const SoakBot&) = delete;

    // Plays until `levels` plays have been decided (won or lost), `maxFrames` frames have run
    // (0: no limit), or the first break. Returns whether it stopped without a break.
    bool Run(int levels, uint64_t maxFrames = 0);

    uint64_t Seed() const { return seed; }
    const Figures& GetFigures() const { return figures; }
    const std::vector<Break>& Breaks() const { return breaks; }
    // The bot keeps only its last ACTIONS_KEPT actions, so that its own memory stays flat over a
    // long run and any growth is the game's.
    static constexpr size_t ACTIONS_KEPT = 1000;
    // The kept actions, oldest first, and the number of the first of them in the whole run.
    std::vector<std::string> ActionLog() const { return {actions.begin(), actions.end()}; }
    uint64_t FirstKeptAction() const { return actionsDropped; }
    // The last `count` lines of the action log, one per line.
    std::string LogTail(size_t count) const;
    // The distinct settled positions met so far, oldest first; only the last SETTLED_KEPT, so
    // that the bot's memory stays flat.
    static constexpr size_t SETTLED_KEPT = 2000;
    const std::deque<SettledPosition>& SettledPositions() const { return settled; }
    // The state and the board (every slot that holds a car or is busy, and loose cars).
    std::string DescribeBoard() const;
    // The run as text: a header line ("soak seed S start I levels N from K", K the number of the
    // first kept action), then the kept actions, then the breaks. ReadReplay takes them back.
    std::string Report(int levels) const;
    struct Replay {
        uint64_t seed = 0;
        int start = 0;
        int levels = 0;
        uint64_t from = 0;  // the number of its first action in the run
        std::vector<std::string> actions;
    };
    static Replay ReadReplay(const std::string& text);

private:
    struct HoldWatch;

    // --- the run
    void Launch();
    void Relaunch();
    void Step();
    void Decide();
    void Log(const std::string& line);
    void AddBreak(const std::string& message);

    // --- actions
    void SwipeOnBoard();
    void TapButton();
    void TapCitySlot();
    void DragCity();
    void TapAnywhere();
    void JumpClock();
    void Gesture(Engine::Vec2 from, Engine::Vec2 drag, int moves);
    void Tap(Engine::Vec2 at, int holdFrames);

    // --- checks
    void CheckFrame();
    void CheckBoard();
    void CheckProgress();
    void CheckDecidedScreen();
    void CheckMoney();
    void RecordSettled();
    std::map<std::string, std::string> StoredValues() const;

    // --- the bot's own generator (a fixed mapping, the same on every library)
    uint64_t Next();
    int Pick(int count);
    bool Chance(double p);
    double Unit();

    uint64_t seed;
    int startIndex;
    std::mt19937_64 rng;
    TestSupport::GameWorld world;
    std::unique_ptr<Engine::Log::Capture> capture;

    struct PointerStep {
        enum Kind { Press, Move, Release, Idle } kind;
        Engine::Vec2 at;
    };
    std::vector<PointerStep> pending;  // issued one per frame, front first
    size_t pendingAt = 0;
    bool purchaseThisFrame = false;

    Figures figures;
    std::vector<Break> breaks;
    std::deque<std::string> actions;
    uint64_t actionsDropped = 0;
    int levelsSpawned = 0;
    int decidedTarget = 0;

    // Per play.
    size_t analyticsSeen = 0;
    int decisionsThisPlay = 0;
    double playStartedAt = 0.0;  // unscaled time
    float lastBalance = 0.0f;
    // The board watched (a new level object is a new board), its outcome and its holds' ages,
    // by slot and by car.
    Engine::Ref<GAME::Scripts::LevelSenario> watchedBoard;
    GAME::Board::Outcome boardOutcome = GAME::Board::Outcome::Undecided;
    std::map<int, HoldWatch> holdWatches;

    std::deque<SettledPosition> settled;
    // The copy of the shape of the level in play that its positions share.
    std::shared_ptr<const GAME::Board::BoardShape> settledShape;
    // The kept positions' bytes (their shape's address, area, moves and cells), one each.
    std::unordered_set<std::string> settledKeys;
};

}  // namespace Soak
