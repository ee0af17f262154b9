#pragma once
// NoviceBot: a player who does not look ahead, for the share of fills a newcomer wins. Each move
// it takes a merge or a vanish when there is one, else a move that takes a car off the
// ambulance's column ahead of it, else any move; ties are drawn from a generator seeded with the
// fill's seed, so a fill is always played the same way. It keeps off the patrols like the plans.
#include <cstdint>

#include "tools/levelcheck/FilledBoard.h"

namespace LevelCheck {

struct NoviceGame {
    bool won = false;
    // Merges played on the way, won or not (each pays the player's coins).
    int merges = 0;
};

NoviceGame PlayNovice(const FilledBoard& board, uint64_t seed);

// True when the bot wins the board within its moves.
inline bool NoviceWins(const FilledBoard& board, uint64_t seed) { return PlayNovice(board, seed).won; }

}  // namespace LevelCheck
