/*
 * Carries one position through up to three searches, each restarted from the same stored copy of
 * the board. Start opens the narrow one; Run spends its budget in slices, and a miss either moves
 * on through Begin or settles the verdict. Once the verdict leaves Searching, Run does no work
 * until the next Start.
 */
#include "board/BoardVerdict.h"

#include <algorithm>

namespace GAME::Board {

SearchOptions BoardVerdict::OptionsFor(Stage stage) {
    SearchOptions options;
    switch (stage) {
        case Stage::Narrow:
            options.exactLayer = 300;
            options.beamWidth = 60;
            break;
        case Stage::Wide:
            options.exactLayer = 2000;
            options.beamWidth = 200;
            break;
        case Stage::Whole: options = SearchOptions::Proof(PROOF_POSITIONS); break;
    }
    options.keepTable = true;
    return options;
}

void BoardVerdict::Start(const BoardModel& settled) {
    start = settled;
    work = 0;
    hint = false;
    verdict = Verdict::Searching;
    stage = Stage::Narrow;
    search.Start(start, OptionsFor(stage));
}

void BoardVerdict::Begin(Stage next) {
    // Added before the restart, so that Work() goes on counting across the stages.
    work += search.Work();
    stage = next;
    search.Start(start, OptionsFor(stage));
}

BoardVerdict::Verdict BoardVerdict::Run(size_t units) {
    size_t budget = units;
    while (budget > 0 && verdict == Verdict::Searching) {
        const size_t before = search.Work();
        const PlanSearch::State state = search.Run(budget);
        // Taken before the switch, as Begin restarts the search being measured. The min keeps the
        // unsigned budget from wrapping: 50 left and 60 used gives 0.
        budget -= std::min(budget, search.Work() - before);
        switch (state) {
            case PlanSearch::State::Idle:
            case PlanSearch::State::Running: break;
            case PlanSearch::State::Won: {
                const BoardArea& area = start.Area();
                const std::vector<Swipe>& plan = Plan();
                // An empty plan gives no hint, as Hint() takes the first swipe.
                hint = !plan.empty() && !search.Result().throughPatrol &&
                       std::none_of(plan.begin(), plan.end(), [&](const Swipe& s) { return NearPatrol(area, s); });
                verdict = Verdict::Winnable;
                break;
            }
            case PlanSearch::State::Missed:
                // A narrow miss that kept every layer skips the wide beam: with 8 moves left the
                // whole search follows, with 9 the verdict is Undecided.
                if (stage == Stage::Whole)
                    verdict = search.NoWayLeft() ? Verdict::NoWayLeft : Verdict::Undecided;
                else if (stage == Stage::Narrow && !search.Result().whole)
                    Begin(Stage::Wide);
                // A beam that kept every layer whole has searched all there is to its rule.
                else if (start.MovesLeft() <= PROOF_MOVES)
                    Begin(Stage::Whole);
                else
                    verdict = Verdict::Undecided;
                break;
            case PlanSearch::State::GaveUp: verdict = Verdict::Undecided; break;
        }
    }
    return verdict;
}

}  // namespace GAME::Board
