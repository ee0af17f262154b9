#pragma once
// CarefulBot: a player who thinks two moves ahead, between the novice and the plans. Each move
// it tries every swipe, and every swipe after that one, on copies of the position, takes a win it
// sees, and otherwise plays the first swipe of the pair that leaves the best position as the beam
// judges one (how far the ambulance got, how free the way ahead of it is). It does not plan
// past that, so a level that asks for a longer idea beats it. Like the plans, and unlike the
// novice, it swipes the ambulance too. Ties are drawn from a generator seeded with the fill's
// seed; it keeps off the patrols like the plans and the novice.
#include <cstdint>
#include <vector>

#include "tools/levelcheck/FilledBoard.h"
#include "tools/levelcheck/PlanSearch.h"

namespace LevelCheck {

// The swipes the bot plays, up to a win or until no move is left or none spends one.
std::vector<Swipe> CarefulGame(const FilledBoard& board, uint64_t seed);

// True when the bot wins the board within its moves.
bool CarefulWins(const FilledBoard& board, uint64_t seed);

}  // namespace LevelCheck
