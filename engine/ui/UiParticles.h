#pragma once
// UiParticles: a burst of sprite images that fly across the UI from this object to a target,
// each on a curved path of its own (coins flying to a balance).
//
// Put it on a UI object (one with a RectTransform, under a canvas): a burst starts at the
// object's pivot as it is at the time of the call, and the particles are drawn where the object
// stands in the drawing order (make it a late child to fly over the rest). Fields (all may be
// authored in a template):
//   sprite                atlas sprite of every particle ("Coin"); none: plain squares
//   color                 tint of every particle (from Graphic)
//   particleCount         how many particles Play() emits
//   particleSize          each particle's size in reference units
//   target                the RectTransform the particles fly to: its pivot, followed live;
//   targetPoint           without a target, the screen pixel they fly to
//   duration              seconds of game time a particle flies
//   durationSpread        each flight takes up to this much longer, at random
//   emitInterval          seconds between the launches of successive particles (0: all at once)
//   spread                radius, in reference units, of the random scatter about the start
//   curve                 how far a path bows sideways, as a fraction of its length (either side)
//   ease                  progress along the path over the flight
//   startScale, endScale  size factor at launch and on arrival
// Randomness comes from the shared Engine::Random, so a seeded run repeats exactly.
//
// Calls: Play() emits particleCount particles, Emit(n) emits n; both add to particles already in
// flight. Stop() drops every particle without any event. ParticlesInFlight() counts the
// particles emitted and not yet arrived (those still waiting for their launch included).
//
// Events, for each particle that reaches its target, in this order:
//   1. onParticleFinished        (the particle still counts as in flight here)
//   2. the particle stops counting as in flight
//   3. onFirstParticleFinished   if it is the first of its burst (its Play or Emit) to arrive
//   4. onLastParticleFinished    if at most one particle is left in flight
// So a burst of N >= 2 raises N particle-finished events, one first-particle event, and a
// last-particle event at each of its last two arrivals. Handlers may Play, Emit or Stop.
// In the steady state (no burst larger than any before) a frame allocates nothing. While any
// particle is in flight, every frame is drawn.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteRef.h"

namespace Engine {

class ComponentRegistry;
struct AtlasSprite;

class UiParticles final : public Graphic {
public:
    static void Bind(ComponentRegistry& registry);

    SpriteRef sprite;
    int particleCount = 10;
    Vec2 particleSize{80.0f};
    Ref<RectTransform> target;
    Vec2 targetPoint{0.0f};
    float duration = 0.8f;
    float durationSpread = 0.3f;
    float emitInterval = 0.03f;
    float spread = 60.0f;
    float curve = 0.35f;
    Ease ease = Ease::InOutSine;
    float startScale = 1.0f;
    float endScale = 0.7f;

    Event<> onParticleFinished;
    Event<> onFirstParticleFinished;
    Event<> onLastParticleFinished;

    UiParticles() { raycastTarget = false; }

    void Play() { Emit(particleCount); }
    void Emit(int count);
    void Stop();
    int ParticlesInFlight() const { return static_cast<int>(particles.size()); }
    // The screen pixel of the i-th particle in flight (oldest first), as it is drawn now.
    Vec2 ParticlePosition(size_t index) const;
    // Whether the i-th particle in flight has been launched (is drawn).
    bool IsLaunched(size_t index) const { return particles[index].age >= particles[index].delay; }
    // The point the particles fly to now.
    Vec2 TargetScreenPoint() const;

    void Update() override;
    void Build(UiBuildContext& context, const RectTransform& rect) override;
    bool HitTest(Vec2 screenPoint, const RectTransform& rect) const override { return false; }

private:
    struct Particle {
        Vec2 start;  // screen pixels
        double delay;
        double duration;
        double age;
        float bow;  // sideways offset of the path's middle, as a signed fraction of its length
        uint64_t serial;
        uint64_t burst;     // the serial of its burst's first particle
        bool burstArrived;  // one of its burst has arrived already
    };
    Vec2 EmitPoint() const;
    float Progress(const Particle& particle) const;
    Vec2 PositionOf(const Particle& particle, Vec2 end) const;
    void Arrive(uint64_t serial);

    std::vector<Particle> particles;
    uint64_t nextSerial = 0;
    SpriteLookup spriteLookup;
};

}  // namespace Engine
