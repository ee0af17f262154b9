/*
 * Steps the rigid bodies, reports new trigger contacts and answers ray casts. Colliders and bodies
 * are listed by handle; each step drops the dead and disabled ones, then copies the rest into
 * entries and dynamics, which refer to each other by index. Bodies are simulated by solving
 * contact velocities, moving, and pushing leftover overlaps apart. Trigger pairs are then
 * collected from the moved shapes and compared with the previous step's pairs, so only new ones
 * are sent. Hooks run last, when the step no longer needs the raw pointers held in those working
 * lists.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <tuple>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"

namespace Engine {
namespace {

// Overlap a body may keep without being pushed out: it keeps resting contacts from flickering.
constexpr float CONTACT_SLOP = 0.005f;
// The part of the excess overlap removed in one step. An overlap of 0.105 exceeds the slop by 0.1,
// so the shapes move 0.08 apart.
constexpr float PUSH_FRACTION = 0.8f;
// Slower impacts than this do not bounce.
constexpr float BOUNCE_SPEED = 1.0f;
// Added to the distance the bodies can travel in the step, so that slow or resting bodies still
// find their contacts.
constexpr float LOOKAHEAD_MARGIN = 0.02f;
// Used both ways: below these speeds a touching body gathers resting time, and above either of
// them a sleeping body is woken in Integrate.
constexpr float SLEEP_SPEED = 0.05f;
constexpr float SLEEP_ANGULAR_SPEED = 0.05f;
constexpr float SLEEP_TIME = 0.5f;
constexpr float MAX_ANGULAR_SPEED = 50.0f;

// The casts are not checked at run time, so T must match the list the handle came from. A null
// result stays null.
template <typename T>
T* ResolveAs(Handle handle) {
    return static_cast<T*>(static_cast<Component*>(HandleTable::Resolve(handle)));
}

// Inclusive on each axis, so boxes that just touch overlap even with a margin of 0.
bool BoundsOverlap(const Bounds& a, const Bounds& b, float margin) {
    return a.min.x <= b.max.x + margin && b.min.x <= a.max.x + margin && a.min.y <= b.max.y + margin &&
           b.min.y <= a.max.y + margin && a.min.z <= b.max.z + margin && b.min.z <= a.max.z + margin;
}

// For a unit n the helper is never close to parallel. If |n.x| is below 0.6 the cross product is
// longer than 0.8; otherwise |n.y| is at most 0.8 and it is at least 0.6 long. The normalisation
// is therefore well defined.
Vec3 AnyPerpendicular(const Vec3& n) {
    const Vec3 helper = std::abs(n.x) < 0.6f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    return glm::normalize(glm::cross(n, helper));
}

// The range test comes before the shift, because shifting a 32-bit value by a negative count or by
// 32 or more is undefined.
bool InMask(const Object& object, uint32_t layerMask) {
    const int layer = object.GetLayer();
    return layer >= 0 && layer < 32 && ((layerMask >> layer) & 1u);
}

}  // namespace

// The listed flag prevents duplicates without searching the list. It has to be cleared whenever a
// living collider is taken out, as Refresh does, or the collider could not be added again.
void PhysicsWorld::Add(Collider& collider) {
    if (collider.listed) return;
    collider.listed = true;
    colliders.push_back(collider.GetHandle());
}

void PhysicsWorld::Add(Rigidbody& body) {
    if (body.listed) return;
    body.listed = true;
    bodies.push_back(body.GetHandle());
}

// Must run before BuildEntries, which dereferences the resolved handles without a null test.
void PhysicsWorld::Refresh() {
    // A component that is alive but switched off leaves the list; its OnEnable brings it back.
    auto drop = [](auto* component) {
        if (!component) return true;
        if (component->IsActiveAndEnabled()) return false;
        component->listed = false;
        return true;
    };
    std::erase_if(colliders, [&](Handle handle) { return drop(ResolveAs<Collider>(handle)); });
    std::erase_if(bodies, [&](Handle handle) { return drop(ResolveAs<Rigidbody>(handle)); });
}

void PhysicsWorld::BuildEntries() {
    // The dynamics are filled first, because the entries below look up their body's index in them.
    dynamics.clear();
    for (Handle handle : bodies) {
        Rigidbody* body = ResolveAs<Rigidbody>(handle);
        if (body->isKinematic) continue;
        const Rigidbody::MassFrame frame = body->ComputeMassFrame();
        body->dynamicIndex = static_cast<int>(dynamics.size());
        dynamics.push_back({body, frame.centerOfMass, frame.inverseMass, frame.linearMask, frame.inverseInertia, false});
    }
    entries.clear();
    for (Handle handle : colliders) {
        Collider* collider = ResolveAs<Collider>(handle);
        // A switched-off body counts as none, as if it were not listed.
        Rigidbody* body = collider->AttachedRigidbody();
        if (body && !body->IsActiveAndEnabled()) body = nullptr;
        // The body's own note of its place in `dynamics` holds only if that place still names it.
        int dynamicIndex = -1;
        if (body && !body->isKinematic && body->dynamicIndex >= 0 &&
            static_cast<size_t>(body->dynamicIndex) < dynamics.size() &&
            dynamics[static_cast<size_t>(body->dynamicIndex)].body == body)
            dynamicIndex = body->dynamicIndex;
        // Shape and bounds are copied, so after a body moves they stay at the old place until
        // RefreshDynamicShapes runs.
        entries.push_back({collider, body, dynamicIndex, collider->GetWorldShape(), collider->GetWorldBounds()});
    }
}

void PhysicsWorld::Step(Scene& scene, float deltaTime) {
    Refresh();
    // Without a body nothing moves and no trigger pair can form.
    if (bodies.empty()) {
        // Forgetting the pairs means that a contact still present when a body is listed again
        // counts as new.
        contacts.clear();
        return;
    }
    BuildEntries();
    // With only kinematic bodies, or with no time passing, the simulation is skipped but the
    // trigger search still runs. The guard also keeps the contact code from dividing by a zero
    // deltaTime.
    if (!dynamics.empty() && deltaTime > 0.0f) SimulateBodies(deltaTime);

    FindTriggerPairs(current);
    // set_difference needs both lists sorted, and it would report a repeated pair as a new one. If
    // the last step had AB and BC and this one has BC and CD, only CD starts.
    std::sort(current.begin(), current.end());
    current.erase(std::unique(current.begin(), current.end()), current.end());
    starts.clear();
    std::set_difference(current.begin(), current.end(), contacts.begin(), contacts.end(), std::back_inserter(starts));
    // Stores this step's pairs before any hook runs; the old list becomes the buffer for the next
    // step.
    contacts.swap(current);
    DispatchStarts(scene, starts);
}

// ---- Dynamic bodies ----

void PhysicsWorld::SimulateBodies(float deltaTime) {
    for (Dynamic& dynamic : dynamics) {
        Rigidbody& body = *dynamic.body;
        // Sleeping bodies get no gravity, so they don't build up speed against whatever they rest
        // on.
        if (body.sleeping) continue;
        const Vec3 acceleration = (body.useGravity ? gravity : Vec3(0.0f)) + body.pendingForce * dynamic.inverseMass;
        body.velocity += acceleration * deltaTime;
        body.angularVelocity += dynamic.inverseInertia * body.pendingTorque * deltaTime;
        body.pendingForce = body.pendingTorque = Vec3(0.0f);
        // Dividing, instead of subtracting a share, means that large drag slows a body without
        // reversing it. Drag 2 over 0.5 seconds halves the speed, and negative drag counts as
        // zero.
        body.velocity /= 1.0f + std::max(body.drag, 0.0f) * deltaTime;
        body.angularVelocity /= 1.0f + std::max(body.angularDrag, 0.0f) * deltaTime;
        const float spin = glm::length(body.angularVelocity);
        // Scaling the whole vector limits the spin and keeps its axis.
        if (spin > MAX_ANGULAR_SPEED) body.angularVelocity *= MAX_ANGULAR_SPEED / spin;
        body.ApplyConstraintsToVelocity();
    }
    // The order matters: contacts are solved on velocities before anything moves, and the shapes
    // are refreshed after each of the two moves, so that PushApart and later the trigger search
    // see current positions.
    CollectContacts(deltaTime, LOOKAHEAD_MARGIN, true);
    Solve();
    Integrate(deltaTime);
    RefreshDynamicShapes();
    PushApart();
    RefreshDynamicShapes();
    UpdateSleep(deltaTime);
}

// Serves two passes. For the solver it gathers points within reach, with masses and target speeds.
// For PushApart it gathers only overlaps deeper than the slop, and target then holds a distance
// instead of a speed.
void PhysicsWorld::CollectContacts(float deltaTime, float margin, bool forSolver) {
    solverContacts.clear();
    // What a body touches is judged before it moves; the push-out pass only looks for overlaps.
    if (forSolver)
        for (Dynamic& dynamic : dynamics) dynamic.touching = false;
    for (const Entry& a : entries) {
        // The outer loop takes only solid colliders of dynamic bodies, so pairs of static or
        // kinematic colliders are not examined.
        if (a.dynamicIndex < 0 || a.collider->isTrigger) continue;
        const Dynamic& dynamicA = dynamics[static_cast<size_t>(a.dynamicIndex)];
        for (const Entry& b : entries) {
            // Colliders that share a body move together and must not push against each other.
            if (&a == &b || b.collider->isTrigger || b.body == a.body) continue;
            if (b.dynamicIndex >= 0 && b.dynamicIndex < a.dynamicIndex) continue;  // that pair ran already
            // A null dynamicB stands for something the solver can't move: a collider without a
            // body or with a kinematic one.
            const Dynamic* dynamicB = b.dynamicIndex >= 0 ? &dynamics[static_cast<size_t>(b.dynamicIndex)] : nullptr;
            // Far enough ahead to catch what the bodies reach in this step.
            float reach = margin;
            if (forSolver) {
                // At speed 10 and a step of 0.02 the reach grows by 0.2, so a contact that would
                // form during the step is found beforehand.
                reach += glm::length(dynamicA.body->velocity) * deltaTime;
                if (dynamicB) reach += glm::length(dynamicB->body->velocity) * deltaTime;
            }
            if (!BoundsOverlap(a.bounds, b.bounds, reach)) continue;
            points.clear();
            FindContacts(a.shape, b.shape, reach, points);
            for (const ContactPoint& point : points) {
                // Anything up to 0.01 apart counts as touching, so a body resting with a tiny gap
                // can still fall asleep.
                if (point.separation <= 2.0f * CONTACT_SLOP) {
                    dynamics[static_cast<size_t>(a.dynamicIndex)].touching = true;
                    if (b.dynamicIndex >= 0) dynamics[static_cast<size_t>(b.dynamicIndex)].touching = true;
                }
                if (!forSolver) {
                    if (point.separation < -CONTACT_SLOP) {
                        SolverContact push{};
                        push.a = a.dynamicIndex;
                        push.b = b.dynamicIndex;
                        push.normal = point.normal;
                        push.target = -point.separation - CONTACT_SLOP;
                        solverContacts.push_back(push);
                    }
                    continue;
                }
                SolverContact contact{};
                contact.a = a.dynamicIndex;
                contact.b = b.dynamicIndex;
                contact.normal = point.normal;
                // The arms run from the centres of mass to the contact point; they turn an impulse
                // there into spin.
                contact.rA = point.point - dynamicA.centerOfMass;
                contact.rB = dynamicB ? point.point - dynamicB->centerOfMass : Vec3(0.0f);
                contact.tangents[0] = AnyPerpendicular(point.normal);
                contact.tangents[1] = glm::cross(point.normal, contact.tangents[0]);
                // The impulse that changes the relative speed along the direction by one. Without
                // a turning part, an inverse mass of 0.5 gives 2. If nothing can move that way, k
                // is near zero and the result is 0, so no impulse arises.
                auto effectiveMass = [&](const Vec3& direction) {
                    const Vec3 ra = glm::cross(contact.rA, direction);
                    float k = dynamicA.inverseMass * glm::dot(direction, dynamicA.linearMask * direction) +
                              glm::dot(ra, dynamicA.inverseInertia * ra);
                    if (dynamicB) {
                        const Vec3 rb = glm::cross(contact.rB, direction);
                        k += dynamicB->inverseMass * glm::dot(direction, dynamicB->linearMask * direction) +
                             glm::dot(rb, dynamicB->inverseInertia * rb);
                    }
                    return k > 1e-9f ? 1.0f / k : 0.0f;
                };
                contact.normalMass = effectiveMass(contact.normal);
                contact.tangentMass[0] = effectiveMass(contact.tangents[0]);
                contact.tangentMass[1] = effectiveMass(contact.tangents[1]);

                // The velocity of the contact point itself, spin included. A negative value along
                // the normal means the shapes are closing in.
                Vec3 relative = dynamicA.body->velocity + glm::cross(dynamicA.body->angularVelocity, contact.rA);
                if (dynamicB) relative -= dynamicB->body->velocity + glm::cross(dynamicB->body->angularVelocity, contact.rB);
                const float approach = glm::dot(relative, contact.normal);
                // Still apart: it may close the gap this step, no more. Reaching it fast: bounce.
                contact.target = point.separation > 0.0f ? -point.separation / deltaTime : 0.0f;
                // A bounce needs a fast approach that also closes the gap within this step. At
                // speed 4 and a step of 0.02 the bodies cover 0.08, so a gap of 0.05 bounces,
                // while one of 0.1 only has its approach limited.
                if (approach < -BOUNCE_SPEED && approach * deltaTime + point.separation < 0.0f)
                    contact.target = std::max(contact.target, -RESTITUTION * approach);
                solverContacts.push_back(contact);
            }
        }
    }
}

// Goes over the contacts repeatedly, because fixing one changes the speeds at others that share a
// body. Each impulse acts on the velocities at once, so the next contact sees the result.
void PhysicsWorld::Solve() {
    auto apply = [&](const SolverContact& contact, const Vec3& impulse) {
        Dynamic& a = dynamics[static_cast<size_t>(contact.a)];
        // linearMask is applied per axis, so an impulse adds no speed along an axis whose mask is
        // 0.
        a.body->velocity += a.inverseMass * a.linearMask * impulse;
        a.body->angularVelocity += a.inverseInertia * glm::cross(contact.rA, impulse);
        if (contact.b >= 0) {
            Dynamic& b = dynamics[static_cast<size_t>(contact.b)];
            b.body->velocity -= b.inverseMass * b.linearMask * impulse;
            b.body->angularVelocity -= b.inverseInertia * glm::cross(contact.rB, impulse);
        }
    };
    auto relativeVelocity = [&](const SolverContact& contact) {
        const Rigidbody& a = *dynamics[static_cast<size_t>(contact.a)].body;
        Vec3 relative = a.velocity + glm::cross(a.angularVelocity, contact.rA);
        if (contact.b >= 0) {
            const Rigidbody& b = *dynamics[static_cast<size_t>(contact.b)].body;
            relative -= b.velocity + glm::cross(b.angularVelocity, contact.rB);
        }
        return relative;
    };
    for (int iteration = 0; iteration < SOLVER_ITERATIONS; ++iteration) {
        for (SolverContact& contact : solverContacts) {
            const float normalSpeed = glm::dot(relativeVelocity(contact), contact.normal);
            const float previous = contact.normalImpulse;
            // The running total is clamped, not the single change, so a later pass may take back
            // too much push but contacts never pull. With a total of 5 and a change of -7 the
            // total becomes 0 and -5 is applied.
            contact.normalImpulse = std::max(previous + contact.normalMass * (contact.target - normalSpeed), 0.0f);
            apply(contact, contact.normal * (contact.normalImpulse - previous));

            // Friction is bounded by the current normal impulse, so it is computed after it, and a
            // contact that doesn't press has none. The two tangents are limited separately.
            const float limit = FRICTION * contact.normalImpulse;
            for (int t = 0; t < 2; ++t) {
                const float tangentSpeed = glm::dot(relativeVelocity(contact), contact.tangents[t]);
                const float before = contact.tangentImpulse[t];
                contact.tangentImpulse[t] =
                    std::clamp(before - contact.tangentMass[t] * tangentSpeed, -limit, limit);
                apply(contact, contact.tangents[t] * (contact.tangentImpulse[t] - before));
            }
        }
    }
}

// Moves bodies with the solved velocities. It handles the centre of mass first and derives the
// object's origin from it.
void PhysicsWorld::Integrate(float deltaTime) {
    for (Dynamic& dynamic : dynamics) {
        Rigidbody& body = *dynamic.body;
        // Something struck a sleeping body.
        if (body.sleeping && (glm::length(body.velocity) > SLEEP_SPEED || glm::length(body.angularVelocity) > SLEEP_ANGULAR_SPEED))
            body.WakeUp();
        if (body.sleeping) continue;
        Transform& transform = body.GetTransform();
        const Vec3 position = transform.Position();
        const Quat rotation = transform.Rotation();
        // Taken from the position and rotation before either is changed, since the offset has to
        // be turned by exactly this step's rotation.
        const Vec3 offset = dynamic.centerOfMass - position;
        const Vec3 centerOfMass = dynamic.centerOfMass + body.velocity * deltaTime;
        const Vec3 w = body.angularVelocity;
        // One Euler step of the rotation, with half the angular velocity as a quaternion times the
        // current rotation. The sum is no longer of unit length, hence the normalisation.
        const Quat turned = glm::normalize(rotation + (Quat(0.0f, w.x, w.y, w.z) * rotation) * (0.5f * deltaTime));
        // The body turns about its centre of mass, which carries its origin along.
        const Vec3 turnedOffset = (turned * glm::inverse(rotation)) * offset;
        // If the centre of mass lies 1 above the origin and the body turns 90 degrees about +z,
        // the offset becomes (-1, 0, 0), and the origin lands 1 to the +x side of the centre.
        transform.SetPosition(centerOfMass - turnedOffset);
        transform.SetRotation(turned);
        // Kept in step with the transform, as PushApart does too when it shifts the body.
        dynamic.centerOfMass = centerOfMass;
    }
}

void PhysicsWorld::RefreshDynamicShapes() {
    for (Entry& entry : entries) {
        // Entries without a dynamic index are not moved by the simulation, so their copies remain
        // valid.
        if (entry.dynamicIndex < 0) continue;
        entry.shape = entry.collider->GetWorldShape();
        entry.bounds = entry.collider->GetWorldBounds();
    }
}

// Corrects positions only and leaves velocities alone, so removing an overlap doesn't fling the
// bodies apart.
void PhysicsWorld::PushApart() {
    // Zero margin and zero time suit this pass: it wants overlaps present now, and its branch
    // doesn't divide by deltaTime.
    CollectContacts(0.0f, 0.0f, false);
    std::vector<Vec3> pushes(dynamics.size(), Vec3(0.0f));
    for (const SolverContact& contact : solverContacts) {
        const Dynamic& a = dynamics[static_cast<size_t>(contact.a)];
        const Dynamic* b = contact.b >= 0 ? &dynamics[static_cast<size_t>(contact.b)] : nullptr;
        // Two moving bodies share the push by their inverse masses.
        const float share = b ? a.inverseMass / (a.inverseMass + b->inverseMass) : 1.0f;
        Vec3& pushA = pushes[static_cast<size_t>(contact.a)];
        // Counts what earlier contacts have already separated along this normal. A box sunk 0.105
        // into the ground at four corners is raised 0.08 by the first, and the others find nothing
        // left to do, instead of raising it four times.
        const float already = glm::dot(pushA, contact.normal) -
                              (b ? glm::dot(pushes[static_cast<size_t>(contact.b)], contact.normal) : 0.0f);
        const float remaining = contact.target * PUSH_FRACTION - already;
        if (remaining <= 0.0f) continue;
        // With inverse masses 1 and 0.25, the first body takes 0.8 of the remaining push and the
        // second 0.2, so the lighter one moves more.
        pushA += contact.normal * (remaining * share);
        if (b) pushes[static_cast<size_t>(contact.b)] -= contact.normal * (remaining * (1.0f - share));
    }
    for (size_t i = 0; i < dynamics.size(); ++i) {
        // Frozen axes are masked out here as well, or the push could shift a body along an axis
        // that the solver leaves alone.
        const Vec3 push = pushes[i] * dynamics[i].linearMask;
        if (push == Vec3(0.0f)) continue;
        Transform& transform = dynamics[i].body->GetTransform();
        transform.SetPosition(transform.Position() + push);
        dynamics[i].centerOfMass += push;
    }
}

void PhysicsWorld::UpdateSleep(float deltaTime) {
    for (Dynamic& dynamic : dynamics) {
        Rigidbody& body = *dynamic.body;
        const bool still = glm::length(body.velocity) < SLEEP_SPEED && glm::length(body.angularVelocity) < SLEEP_ANGULAR_SPEED;
        // Slowness alone is not enough: a thrown body nearly stops at the top of its flight but
        // touches nothing. The same test wakes a sleeper whose support has gone.
        if (!dynamic.touching || !still) {
            body.WakeUp();
            continue;
        }
        body.restingTime += deltaTime;
        if (body.restingTime >= SLEEP_TIME) {
            body.sleeping = true;
            // Clears the small remaining speed, so the body doesn't carry it on when it wakes.
            body.velocity = body.angularVelocity = Vec3(0.0f);
        }
    }
}

// ---- Trigger contacts ----

void PhysicsWorld::FindTriggerPairs(std::vector<PairKey>& out) {
    out.clear();
    // Last step's order is refreshed in place and put right by insertion, near linear on a nearly
    // sorted list. It names entries by index, so it holds for any list of the same length; a
    // longer or shorter one, or a turn to another axis, starts afresh with a full sort.
    // The sweep runs along the axis the boxes' centres spread over most, where the fewest ranges meet.
    Vec3 sum(0.0f), squares(0.0f);
    for (const Entry& entry : entries) {
        const Vec3 middle = (entry.bounds.min + entry.bounds.max) * 0.5f;
        sum += middle;
        squares += middle * middle;
    }
    // The sum of squared distances from the mean, per axis. Centres at 0 and 4 give 16 - 16 / 2 =
    // 8. Leaving out the division by the count doesn't change which axis is largest, and max
    // avoids dividing by zero for an empty list.
    const Vec3 spread = squares - sum * sum / static_cast<float>(std::max<size_t>(entries.size(), 1));
    const int axis = spread.z > spread.x ? (spread.y > spread.z ? 1 : 2) : (spread.y > spread.x ? 1 : 0);
    const bool keptOrder = sweep.size() == entries.size() && axis == sweepAxis;
    sweepAxis = axis;
    if (!keptOrder) {
        sweep.resize(entries.size());
        for (size_t i = 0; i < sweep.size(); ++i) sweep[i].entry = static_cast<uint32_t>(i);
    }
    // Only the entry index survives from the last step. Everything else in an item is written
    // again before sorting, so no old bounds or pointers are used.
    for (SweepItem& item : sweep) {
        const Entry& entry = entries[item.entry];
        item.bounds = entry.bounds;
        item.body = entry.body;
        item.object = &entry.collider->GetObject();
        item.trigger = entry.collider->isTrigger;
    }
    auto byLowerEnd = [axis](const SweepItem& x, const SweepItem& y) { return x.bounds.min[axis] < y.bounds.min[axis]; };
    if (!keptOrder) {
        std::sort(sweep.begin(), sweep.end(), byLowerEnd);
    } else {
        for (size_t i = 1; i < sweep.size(); ++i) {
            // An item already in place costs one comparison, which is what makes a nearly sorted
            // list cheap.
            if (!byLowerEnd(sweep[i], sweep[i - 1])) continue;
            const SweepItem moving = sweep[i];
            size_t at = i;
            for (; at > 0 && byLowerEnd(moving, sweep[at - 1]); --at) sweep[at] = sweep[at - 1];
            sweep[at] = moving;
        }
    }
    // Only boxes whose ranges on the axis meet are compared. Which of two boxes with the same
    // lower end comes first does not matter: either finds the other, and the pairs are sorted.
    for (size_t i = 0; i < sweep.size(); ++i) {
        const SweepItem& a = sweep[i];
        for (size_t j = i + 1; j < sweep.size(); ++j) {
            const SweepItem& b = sweep[j];
            // Later items start no lower than b, so none of them can reach a either. The strict
            // comparison keeps boxes that just touch.
            if (b.bounds.min[axis] > a.bounds.max[axis]) break;
            // A pair needs a trigger and a body, and its colliders must differ in both body and
            // object.
            if (!a.trigger && !b.trigger) continue;
            if (!a.body && !b.body) continue;
            if (a.body == b.body || a.object == b.object) continue;
            if (!BoundsOverlap(a.bounds, b.bounds, 0.0f)) continue;
            const Entry& entryA = entries[a.entry];
            const Entry& entryB = entries[b.entry];
            if (!Overlaps(entryA.shape, entryB.shape)) continue;
            Handle first = entryA.collider->GetHandle(), second = entryB.collider->GetHandle();
            // The sweep may meet the same two colliders in either order. Putting the lower handle
            // first gives a pair the same key each step: indices 7 and 3 become 3 and 7. Otherwise
            // a lasting contact could look new.
            if (std::tie(second.index, second.generation) < std::tie(first.index, first.generation)) std::swap(first, second);
            out.push_back({first, second});
        }
    }
}

void PhysicsWorld::DispatchStarts(Scene& scene, const std::vector<PairKey>& pairs) {
    // Hooks may destroy or switch off anything, so every step re-reads through handles.
    for (const PairKey& pair : pairs) {
        Collider* a = ResolveAs<Collider>(pair.a);
        Collider* b = ResolveAs<Collider>(pair.b);
        // Checked for each pair, as a hook run for an earlier pair may have removed or disabled
        // either collider.
        if (!a || !b || !a->IsActiveAndEnabled() || !b->IsActiveAndEnabled()) continue;
        const Ref<Object> objectA = &a->GetObject(), objectB = &b->GetObject();
        Rigidbody* bodyA = a->AttachedRigidbody();
        Rigidbody* bodyB = b->AttachedRigidbody();
        const Ref<Object> ownerA = bodyA ? &bodyA->GetObject() : nullptr;
        const Ref<Object> ownerB = bodyB ? &bodyB->GetObject() : nullptr;
        // Tests both references at each call. The raw collider and body pointers are not used
        // after the first send, because its hooks may destroy what they point to.
        auto send = [&](const Ref<Object>& target, const Ref<Object>& other) {
            if (target && other) scene.SendTriggerEnter(*target, *other);
        };
        send(objectA, objectB);
        // The object that carries the body is told as well, unless it is the collider's own
        // object, which would hear of the contact twice.
        if (ownerA != objectA) send(ownerA, objectB);
        send(objectB, objectA);
        if (ownerB != objectB) send(ownerB, objectA);
    }
}

// ---- Ray casts ----

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask,
                                                 bool hitTriggers) const {
    std::vector<RaycastHit> hits;
    const float length = glm::length(ray.direction);
    // Written as negations so that NaN is refused too. An infinite maxDistance passes.
    if (!(length > 0.0f) || !(maxDistance >= 0.0f)) return hits;
    // With a unit direction, the hit distance is in world units whatever length the caller's
    // direction had.
    const Ray unit{ray.origin, ray.direction / length};
    for (Handle handle : colliders) {
        Collider* collider = ResolveAs<Collider>(handle);
        // Casts may come between steps, before Refresh has cleaned the list, so dead and disabled
        // colliders are skipped here.
        if (!collider || !collider->IsActiveAndEnabled()) continue;
        if (collider->isTrigger && !hitTriggers) continue;
        Object& object = collider->GetObject();
        if (!InMask(object, layerMask)) continue;
        const auto info = RayCast(unit, collider->GetWorldShape());
        if (!info || info->distance > maxDistance) continue;
        hits.push_back({collider, &object, unit.GetPoint(info->distance), info->normal, info->distance});
    }
    // Nearest first; hits at equal distance keep the order in which their colliders are listed.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& x, const RaycastHit& y) { return x.distance < y.distance; });
    return hits;
}

// Takes the nearest hit from the full sorted list. If there is none, the caller's hit is left
// unchanged.
bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& hit,
                           bool hitTriggers) const {
    std::vector<RaycastHit> hits = RaycastAll(ray, maxDistance, layerMask, hitTriggers);
    if (hits.empty()) return false;
    hit = hits.front();
    return true;
}

}  // namespace Engine
