// Which renderers the GL renderer draws from its merged world-space buffer, and when that buffer
// must be made again: a renderer joins once its transform and tint held for a frame, leaves the
// frame it moves, morphs or changes colour (and is then drawn on its own, so exactly once), and
// any change to what the buffer holds makes it stale.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/RestingBatch.h"

namespace Engine {
namespace {

struct Drawn {
    uint64_t renderer;
    uint64_t changeCount = 1;
    bool morphing = false;
    Vec4 tint{1.0f};
    const Mesh* mesh = nullptr;
};

class RestingBatchTest : public ::testing::Test {
protected:
    // Plans a frame as the renderer does, the renderers in draw order; those drawn on their own
    // split the runs. Returns the renderers that rest.
    std::vector<uint64_t> Frame(const std::vector<Drawn>& drawn) {
        batch.Begin(++frame);
        std::vector<uint64_t> rests;
        uint32_t run = 0;
        bool inRun = false;
        for (const Drawn& d : drawn) {
            const bool still = batch.Rests(d.renderer, d.changeCount, d.tint, d.morphing);
            if (still) {
                batch.Add({d.renderer, d.mesh ? d.mesh : &mesh, d.changeCount, d.tint, run});
                rests.push_back(d.renderer);
            } else if (inRun) {
                ++run;
            }
            inRun = still;
        }
        stale = batch.Stale();
        return rests;
    }

    Mesh mesh, otherMesh;
    RestingBatch batch;
    uint64_t frame = 0;
    bool stale = false;
};

TEST_F(RestingBatchTest, RenderersJoinOnceStillAndTheBufferIsMadeOnlyWhenMembersChange) {
    EXPECT_TRUE(Frame({{1}, {2}}).empty()) << "nothing is known to be still at the first frame";
    EXPECT_EQ(Frame({{1}, {2}}), (std::vector<uint64_t>{1, 2}));
    EXPECT_TRUE(stale);
    EXPECT_EQ(Frame({{1}, {2}}), (std::vector<uint64_t>{1, 2}));
    EXPECT_FALSE(stale) << "a still board makes its buffer once";
}

TEST_F(RestingBatchTest, AMovingRendererLeavesTheFrameItMovesAndJoinsTheFrameAfterItStops) {
    Frame({{1}, {2}, {3}});
    Frame({{1}, {2}, {3}});
    // Renderer 2 starts moving: drawn on its own, out of the buffer, the other two in two runs.
    EXPECT_EQ(Frame({{1}, {2, 2}, {3}}), (std::vector<uint64_t>{1, 3}));
    EXPECT_TRUE(stale);
    EXPECT_EQ(Frame({{1}, {2, 3}, {3}}), (std::vector<uint64_t>{1, 3}));
    EXPECT_FALSE(stale) << "while it moves, the others' buffer stands";
    // It stopped at count 3: still the frame after, back in the buffer.
    EXPECT_EQ(Frame({{1}, {2, 3}, {3}}), (std::vector<uint64_t>{1, 2, 3}));
    EXPECT_TRUE(stale);
}

TEST_F(RestingBatchTest, AnyChangeToWhatTheBufferHoldsMakesItStale) {
    const Drawn still{1};
    struct Case {
        std::string what;
        std::vector<Drawn> next;
        bool stale;
    };
    const std::vector<Case> cases = {
        {"nothing changed", {still, {2}}, false},
        {"a tint", {still, {2, 1, false, Vec4(1, 0, 0, 1)}}, true},
        {"a mesh", {still, {2, 1, false, Vec4(1.0f), &otherMesh}}, true},
        {"a renderer gone", {still}, true},
        {"the draw order", {{2}, still}, true},
        {"a morph blended in", {still, {2, 1, true}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        batch = RestingBatch();
        frame = 0;
        Frame({still, {2}});
        Frame({still, {2}});
        Frame(c.next);
        EXPECT_EQ(stale, c.stale);
    }
}

TEST_F(RestingBatchTest, ARendererWhoseTintChangesEveryFrameStaysOutAndTheBufferStands) {
    Frame({{1}, {2}});
    Frame({{1}, {2}});
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Frame({{1}, {2, 1, false, Vec4(1, 0.1f * float(i), 0, 1)}}), (std::vector<uint64_t>{1}));
        EXPECT_EQ(stale, i == 0) << "made once without it, not again at every pulse";
    }
}

TEST_F(RestingBatchTest, AClearedBufferIsStaleWhateverItsMembers) {
    Frame({{1}});
    Frame({{1}});
    batch.Clear();
    Frame({{1}});
    EXPECT_TRUE(stale) << "the GPU lost the buffer";
}

}  // namespace
}  // namespace Engine
