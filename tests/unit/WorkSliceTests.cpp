// A counted slice of work: what the headless app lends a frame's search, unit for unit.
#include <gtest/gtest.h>

#include "engine/time/Clock.h"
#include "engine/time/WorkSlice.h"

namespace Engine {
namespace {

TEST(WorkSlice, ACountedSliceGrantsItsUnitsAndNoMore) {
    WorkSlice slice = WorkSlice::Counted(100);
    EXPECT_EQ(slice.Grant(64), 64u);
    slice.Done(64);
    EXPECT_EQ(slice.Grant(64), 36u) << "the rest of the slice";
    slice.Done(30);
    EXPECT_EQ(slice.Grant(64), 6u);
    slice.Done(10);  // a step that did more than it was granted spends the slice, no further
    EXPECT_EQ(slice.Grant(64), 0u);
    EXPECT_DOUBLE_EQ(slice.Elapsed(), 0.0);
}

TEST(WorkSlice, TheClockCountsSlicesOnlyWhenToldTo) {
    Clock clock;
    EXPECT_FALSE(clock.Slice(2000.0).IsCounted());
    clock.SetCountedSlices(2.0);
    WorkSlice counted = clock.Slice(2000.0);
    ASSERT_TRUE(counted.IsCounted());
    EXPECT_EQ(counted.Grant(10000), 4000u);
}

}  // namespace
}  // namespace Engine
