#pragma once
// PhysicsWorld: the app's colliders and bodies, stepped once per fixed step after the FixedUpdate
// hooks (see App.h). A step:
//   1. drops colliders and bodies that were disabled, deactivated or destroyed
//   2. moves the dynamic bodies: forces and gravity, contacts with solid colliders (sequential
//      impulses with restitution and friction), then positions, then a push out of any overlap
//   3. finds the overlapping pairs where one collider is a trigger and one side has a Rigidbody,
//      and calls OnTriggerEnter on both objects for each pair that was not overlapping in the
//      step before: once per contact start
// Ray casts read the colliders where they are now, not where the last step left them.
#include <cstdint>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Ray.h"
#include "engine/physics/Contacts.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Shapes.h"

namespace Engine {

class Collider;
class Object;
class Rigidbody;
class Scene;

class PhysicsWorld {
public:
    static constexpr float RESTITUTION = 0.2f;
    static constexpr float FRICTION = 0.5f;
    static constexpr int SOLVER_ITERATIONS = 10;

    const Vec3& Gravity() const { return gravity; }
    void SetGravity(const Vec3& value) { gravity = value; }

    // Called by colliders and bodies when they are enabled.
    void Add(Collider& collider);
    void Add(Rigidbody& body);

    void Step(Scene& scene, float deltaTime);

    // The nearest hit within maxDistance on enabled colliders of active objects whose layer is in
    // the mask. A ray that starts inside a collider does not hit that one.
    bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& hit, bool hitTriggers = true) const;
    // Every hit, nearest first.
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask,
                                       bool hitTriggers = true) const;

    // The trigger pairs in contact after the last step (for tests and tools).
    size_t ContactCount() const { return contacts.size(); }

private:
    struct Entry {
        Collider* collider;
        Rigidbody* body;  // the attached body, or null for a static collider
        int dynamicIndex;  // index into `dynamics`, or -1
        WorldShape shape;
        Bounds bounds;
    };
    struct Dynamic {
        Rigidbody* body;
        Vec3 centerOfMass;
        float inverseMass;
        Vec3 linearMask;
        glm::mat3 inverseInertia;
        bool touching;
    };
    struct SolverContact {
        int a, b;  // dynamic indices; b is -1 against a static or kinematic collider
        Vec3 normal, rA, rB, tangents[2];
        float normalMass, tangentMass[2];
        float target;  // the normal speed the solver aims for; in the push-out pass, the depth to undo
        float normalImpulse, tangentImpulse[2];
    };
    // What the trigger sweep reads of an entry, packed so that the neighbours it passes over
    // cost no visit to the entry itself.
    struct SweepItem {
        Bounds bounds;
        const Rigidbody* body;
        const Object* object;
        bool trigger;
        uint32_t entry;
    };
    struct PairKey {
        Handle a, b;
        friend bool operator<(const PairKey& x, const PairKey& y) {
            if (x.a.index != y.a.index) return x.a.index < y.a.index;
            if (x.a.generation != y.a.generation) return x.a.generation < y.a.generation;
            if (x.b.index != y.b.index) return x.b.index < y.b.index;
            return x.b.generation < y.b.generation;
        }
        friend bool operator==(const PairKey& x, const PairKey& y) { return x.a == y.a && x.b == y.b; }
    };

    void Refresh();
    void BuildEntries();
    void SimulateBodies(float deltaTime);
    void CollectContacts(float deltaTime, float margin, bool forSolver);
    void Solve();
    void Integrate(float deltaTime);
    void PushApart();
    void RefreshDynamicShapes();
    void UpdateSleep(float deltaTime);
    void FindTriggerPairs(std::vector<PairKey>& out);
    void DispatchStarts(Scene& scene, const std::vector<PairKey>& starts);

    Vec3 gravity{0.0f, -9.81f, 0.0f};
    std::vector<Handle> colliders;
    std::vector<Handle> bodies;
    std::vector<PairKey> contacts;  // sorted

    // Scratch of one step.
    std::vector<Entry> entries;
    std::vector<Dynamic> dynamics;
    std::vector<SolverContact> solverContacts;
    std::vector<ContactPoint> points;
    // The sweep's order by the boxes' lower ends, kept from the step before: bodies move little
    // between steps, so it is nearly sorted already.
    std::vector<SweepItem> sweep;
    int sweepAxis = 0;  // 0, 1, 2: x, y, z
    std::vector<PairKey> current, starts;
};

}  // namespace Engine
