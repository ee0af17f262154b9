#pragma once
// NoviceBot: a player who does not look ahead, for the share of fills a newcomer wins. Each move
// it takes a merge or a vanish when there is one, else a move that takes a car off the
// ambulance's column ahead of it, else any move; ties are drawn from a generator seeded with the
// fill's seed, so a fill is always played the same way. It keeps off the patrols like the plans.
#include <cstdint>

#include "tools/levelcheck/FilledBoard.h"

namespace LevelCheck {

// True when the bot wins the board within its moves.
bool NoviceWins(const FilledBoard& board, uint64_t seed);

}  // namespace LevelCheck
