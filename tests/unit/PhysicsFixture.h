#pragma once
// A headless app with helpers that place boxes, spheres and bodies for the physics tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/HeadlessApp.h"
#include "engine/core/Math.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/time/Clock.h"
#include "support/TestSupport.h"

namespace Engine {

enum class BodyKind { None, Kinematic, Dynamic };

class PhysicsTest : public ::testing::Test {
public:
    static HeadlessApp::Options MakeOptions(const TestSupport::TempFolder& folder) {
        return TestSupport::HeadlessOptions(folder.Path() / "data", folder.Path() / "user");
    }

    // The layer of this name, defined on a free high layer the first time it is asked for.
    static int Layer(const std::string& name) {
        int index = Layers::NameToLayer(name);
        for (int candidate = Layers::COUNT - 1; index < 0 && candidate > 0; --candidate)
            if (Layers::LayerToName(candidate).empty()) {
                Layers::Define(candidate, name);
                index = candidate;
            }
        return index;
    }

    Object* Place(const std::string& name, const Vec3& position, const Vec3& euler = Vec3(0.0f),
                  BodyKind body = BodyKind::None) {
        Object* object = scene.CreateObject(name);
        object->GetTransform().SetPosition(position);
        object->GetTransform().SetEulerAngles(euler);
        if (body != BodyKind::None) object->AddComponent<Rigidbody>()->SetKinematic(body == BodyKind::Kinematic);
        return object;
    }
    BoxCollider* Box(const std::string& name, const Vec3& position, const Vec3& size = Vec3(1.0f),
                     BodyKind body = BodyKind::None, bool trigger = false, const Vec3& euler = Vec3(0.0f)) {
        auto* box = Place(name, position, euler, body)->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetTrigger(trigger);
        return box;
    }
    SphereCollider* Ball(const std::string& name, const Vec3& position, float radius,
                         BodyKind body = BodyKind::None, bool trigger = false) {
        auto* ball = Place(name, position, Vec3(0.0f), body)->AddComponent<SphereCollider>();
        ball->SetRadius(radius);
        ball->SetTrigger(trigger);
        return ball;
    }
    // Steps frames until `steps` more fixed steps have run (some 1/60 s frames have none).
    void StepFixed(int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            const double before = app.GetClock().FixedTime();
            while (app.GetClock().FixedTime() == before) app.Step();
        }
    }
    // Physics steps run so far (each object here is made before the first frame).
    int FixedSteps() { return static_cast<int>(app.GetClock().FixedTime() / Clock::FIXED_DELTA + 0.5); }

    TestSupport::TempFolder folder{"physics"};
    HeadlessApp app{MakeOptions(folder)};
    Scene& scene = app.GetScene();
};

}  // namespace Engine
