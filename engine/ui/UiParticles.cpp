/*
 * Flies small quads from an emit point to a target in screen pixels and raises events as they
 * arrive. Emit fixes each particle's start, delay, duration and bow; Update ages them and hands
 * those past their time to Arrive, which raises the events and removes them; Build draws those
 * whose delay is over. The end point is looked up at each use, so flights follow a moving target.
 * Event handlers may call Emit or Stop, so Arrive finds its particle by serial, not by index or
 * pointer.
 */
#include "engine/ui/UiParticles.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Random.h"
#include "engine/core/ServiceTable.h"
#include "engine/render/UiDrawList.h"
#include "engine/scene/Object.h"
#include "engine/scene/VisualChanges.h"
#include "engine/time/Clock.h"
#include "engine/ui/UiAtlas.h"
#include "engine/ui/UiSystem.h"

namespace Engine {
namespace {

constexpr float TWO_PI = 6.28318530718f;
// A flight of no length would arrive in the frame it was made in, again and again if a handler
// emits anew; every flight takes at least this long.
constexpr double MIN_DURATION = 0.01;

}  // namespace

void UiParticles::Emit(int count) {
    if (count <= 0) return;
    VisualChanges::Mark();
    const Vec2 origin = EmitPoint();
    const float pixels = UiSystem::Current().CurrentFrame().scale;
    particles.reserve(particles.size() + static_cast<size_t>(count));
    // A burst is named after its first particle's serial: from 10, three particles get serials 10
    // to 12 and burst 10.
    const uint64_t burst = nextSerial;
    for (int i = 0; i < count; ++i) {
        Particle particle;
        const float angle = Random::Range(0.0f, TWO_PI);
        // The square root spreads the particles evenly over the disc instead of crowding the
        // centre: a value of 0.25 gives half the radius, which encloses a quarter of the area.
        const float radius = spread * pixels * std::sqrt(Random::Value());
        particle.start = origin + radius * Vec2(std::cos(angle), std::sin(angle));
        particle.delay = static_cast<double>(i) * std::max(0.0f, emitInterval);
        particle.duration = std::max<double>(duration, MIN_DURATION) + Random::Range(0.0f, std::max(0.0f, durationSpread));
        particle.age = 0.0;
        // A curve of 0.4 gives a bow of 0.2 to 0.4 to one side or the other, so a burst fans out.
        particle.bow = curve * Random::Range(0.5f, 1.0f) * (Random::Range(0, 2) == 0 ? -1.0f : 1.0f);
        particle.serial = nextSerial++;
        particle.burst = burst;
        particle.burstArrived = false;
        particles.push_back(particle);
    }
}

Vec2 UiParticles::EmitPoint() const {
    if (RectTransform* rect = GetRectTransform()) {
        rect->Refresh();
        return rect->ScreenPosition();
    }
    return Vec2(GetTransform().Position());
}

Vec2 UiParticles::TargetScreenPoint() const {
    if (const RectTransform* rect = target.Get()) return rect->ScreenPosition();
    return targetPoint;
}

// A delay of 0.1 and a duration of 0.5 give 0.5 at age 0.35; during the delay it stays 0. Emit's
// minimum duration keeps the divisor above zero.
float UiParticles::Progress(const Particle& particle) const {
    return static_cast<float>(std::clamp((particle.age - particle.delay) / particle.duration, 0.0, 1.0));
}

Vec2 UiParticles::PositionOf(const Particle& particle, Vec2 end) const {
    // A quadratic curve whose middle bows out sideways from the straight line.
    const float e = Evaluate(ease, Progress(particle));
    const Vec2 d = end - particle.start;
    // From (0, 0) to (100, 0) with a bow of 0.2 the control point is (50, 20). At e = 0.5 the
    // particle is at (50, 10), so the path reaches half the control point's offset.
    const Vec2 control = (particle.start + end) * 0.5f + Vec2(-d.y, d.x) * particle.bow;
    const float u = 1.0f - e;
    return u * u * particle.start + 2.0f * u * e * control + e * e * end;
}

Vec2 UiParticles::ParticlePosition(size_t index) const { return PositionOf(particles[index], TargetScreenPoint()); }

// Drops the flights without raising an arrival event.
void UiParticles::Stop() {
    if (!particles.empty()) VisualChanges::Mark();
    particles.clear();
}

void UiParticles::Update() {
    if (particles.empty()) return;
    const double delta = ServiceTable::Get<Clock>().DeltaTime();
    if (delta > 0.0) VisualChanges::Mark();
    for (Particle& particle : particles) particle.age += delta;
    // Particles emitted by a handler during this scan wait for the next frame.
    const uint64_t emittedBefore = nextSerial;
    size_t i = 0;
    while (i < particles.size()) {
        // Not to be used after Arrive, where the erase or a handler's Emit can move the elements;
        // Arrive takes the serial by value for that reason.
        const Particle& particle = particles[i];
        if (particle.serial < emittedBefore && particle.age + Clock::EPSILON >= particle.delay + particle.duration)
            Arrive(particle.serial);  // removes it, so the next one moves up to i
        else
            ++i;
    }
}

void UiParticles::Arrive(uint64_t serial) {
    // Its burst's first arrival is decided now: a handler may emit a new burst meanwhile.
    bool first = false;
    for (Particle& particle : particles)
        if (particle.serial == serial) {
            first = !particle.burstArrived;
            const uint64_t burst = particle.burst;
            for (Particle& other : particles)
                if (other.burst == burst) other.burstArrived = true;
            break;
        }
    onParticleFinished.Raise();
    // Searched again, since a handler may have emptied or regrown the vector; after a Stop nothing
    // is found and nothing is erased.
    const auto it = std::find_if(particles.begin(), particles.end(), [&](const Particle& p) { return p.serial == serial; });
    if (it != particles.end()) particles.erase(it);
    if (first) onFirstParticleFinished.Raise();
    if (particles.size() <= 1) onLastParticleFinished.Raise();
}

void UiParticles::Build(UiBuildContext& context, const RectTransform& rect) {
    if (particles.empty()) return;
    const AtlasSprite* s = spriteLookup.Find(sprite, context.atlas, "UiParticles", *this);
    // A named sprite that is not found draws nothing, while no sprite at all draws plain quads
    // from the white block.
    if (!sprite.IsNone() && !s) return;
    const Vec4 drawColor = DrawColor();
    if (drawColor.a <= 0) return;
    const uint32_t color = PackColor(drawColor);
    // uvMin is the sprite's top left (v runs down); corners go counter-clockwise from the bottom left.
    const Vec2 uvMin = s ? s->uvMin : context.atlas.WhiteUv();
    const Vec2 uvMax = s ? s->uvMax : context.atlas.WhiteUv();
    const Vec2 uvs[4] = {{uvMin.x, uvMax.y}, uvMax, {uvMax.x, uvMin.y}, uvMin};
    const Vec2 end = TargetScreenPoint();
    const Vec2 size = particleSize * rect.Frame().scale;
    for (const Particle& particle : particles) {
        if (particle.age < particle.delay) continue;
        const Vec2 at = PositionOf(particle, end);
        // The scale follows plain progress, not the eased one: a size of 40 going from scale 1 to
        // 0.5 is 30 halfway, so half is 15.
        const Vec2 half = size * (0.5f * glm::mix(startScale, endScale, Progress(particle)));
        const Vec2 corners[4] = {at - half, {at.x + half.x, at.y - half.y}, at + half, {at.x - half.x, at.y + half.y}};
        context.list.AddQuad(&context.atlas.Texture(), corners, uvs, color);
    }
}

void UiParticles::Bind(ComponentRegistry& registry) {
    registry.Register<UiParticles>("UiParticles")
        .Inherit<Graphic>()
        .Field("sprite", &UiParticles::sprite)
        .Field("particleCount", &UiParticles::particleCount)
        .Field("particleSize", &UiParticles::particleSize)
        .Field("target", &UiParticles::target)
        .Field("targetPoint", &UiParticles::targetPoint)
        .Field("duration", &UiParticles::duration)
        .Field("durationSpread", &UiParticles::durationSpread)
        .Field("emitInterval", &UiParticles::emitInterval)
        .Field("spread", &UiParticles::spread)
        .Field("curve", &UiParticles::curve)
        .Field("ease", &UiParticles::ease)
        .Field("startScale", &UiParticles::startScale)
        .Field("endScale", &UiParticles::endScale)
        .Method("Play", &UiParticles::Play);
}

}  // namespace Engine
