#pragma once
// The bench binary replaces the global operator new and delete with ones that count every heap
// allocation made through them (any thread), so a benchmark can tell how many a stretch of
// frames made: read the count before and after.
#include <cstdint>

namespace Bench {

uint64_t AllocationCount();

}  // namespace Bench
