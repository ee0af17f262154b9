#include "board/Car.h"

#include <stdexcept>

#include "board/AnimEventTrigger.h"
#include "board/BumpTriggers.h"
#include "board/CarSlot.h"
#include "board/CarTemplates.h"
#include "board/GameEvents.h"
#include "board/LevelSenario.h"
#include "board/PatrolObstacle.h"
#include "core/GameBrain.h"
#include "emergency/SoundBrain.h"
#include "engine/app/App.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Templates.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MorphMeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tweens.h"
#include "ui/UIBrain.h"
#include "upgrade/MoneyBrain.h"

namespace GAME::Scripts {
namespace {

using Engine::Tweens::NewSequence;
using Engine::Vec2i;
using Engine::Vec3;

// The body's dent morph targets: the side of the car that a destroy presses in.
constexpr int DENT_LEFT = 0;
constexpr int DENT_BACK = 1;
constexpr int DENT_RIGHT = 2;
constexpr int DENT_FRONT = 3;

using Quillmoor::Core::Sounds::SoundBrain;

Car* AsCar(ICar* car) { return dynamic_cast<Car*>(car); }

// The running level's board model, or null (a car spawned outside a level).
LiveBoard* Live() {
    LevelSenario* senario = LevelSenario::Instance();
    return senario ? &senario->Live() : nullptr;
}

// Sets a body's dent weight from a blend value of 0 to 100.
void SetDent(ICar* car, int index, float value) {
    if (!car) return;
    if (Engine::MorphMeshRenderer* body = car->carBody.Get()) body->SetWeight(static_cast<size_t>(index), value / 100.0f);
}

}  // namespace

Engine::Animator* Car::RootAnimator() const { return GetObject().GetComponent<Engine::Animator>(); }

Engine::Object* Car::Body() const {
    const auto& children = GetObject().Children();
    return children.empty() ? nullptr : children.front().get();
}

// --- Move ---------------------------------------------------------------------------------

void Car::StartMove(std::shared_ptr<CarCallback> callback, Vec2i direction) {
    lastSlot = mySlot;
    targetSlot = callback->secondSlot;
    auto sequence = NewSequence(this);
    GameEvents::OnCarMoveStart.Raise();
    SoundBrain::Play(Enum_Sounds::CarMove);
    Engine::Object& car = GetObject();
    const Vec3 end = callback->secondSlot->GetObject().GetTransform().Position();
    if (direction.x != 0) {
        const float d = static_cast<float>(direction.x);
        // A sideways move overshoots the slot a little and settles back, swaying as it turns.
        sequence.Append(Engine::Tweens::Move(&car, end, 0.1f).SetEase(Engine::Ease::InQuad))
            .Join(Engine::Tweens::Rotate(&car, Vec3(0, 3 * d, 0), 0.05f))
            .Append(Engine::Tweens::MoveX(&car, end.x + 0.2f * d, 0.025f))
            .Join(Engine::Tweens::Rotate(&car, Vec3(0, 0, 0), 0.1f))
            .Append(Engine::Tweens::Move(&car, end, 0.1f).SetEase(Engine::Ease::InSine))
            .Join(Engine::Tweens::Rotate(&car, Vec3(0, -d, 0), 0.05f).SetEase(Engine::Ease::InSine))
            .Append(Engine::Tweens::Rotate(&car, Vec3(0, 0, 0), 0.025f).SetEase(Engine::Ease::InSine));
    } else {
        sequence.Append(Engine::Tweens::Move(&car, end, 0.25f).SetEase(Engine::Ease::InQuad));
    }
    sequence.OnComplete([this] { CompleteMove(); });
}

void Car::CompleteMove() {
    CarSlot* to = targetSlot.Get();
    CarSlot* from = lastSlot.Get();
    LiveBoard* board = Live();
    if (!to || !from || !board) return;
    GetObject().GetTransform().SetParent(&to->GetObject().GetTransform(), true);
    board->EndMove(*from, *to, *this);
}

// --- Destroy --------------------------------------------------------------------------------

void Car::DestroyCars(std::shared_ptr<CarCallback> callback, Vec2i direction) {
    GameEvents::OnCarMergeStart.Raise();
    ICar* second = callback->SecondCar();
    if (!second) return;
    const Vec3 p1 = GetObject().GetTransform().Position();
    const Vec3 p2 = second->GetObject().GetTransform().Position();
    const Vec3 size1 = carBody ? carBody->WorldBounds().Size() : Vec3(0.0f);
    const Vec3 size2 = second->carBody ? second->carBody->WorldBounds().Size() : Vec3(0.0f);
    // T: where the first car's body touches the second's.
    Vec3 contact = (p1 + p2) * 0.5f;
    int firstDent = DENT_LEFT, secondDent = DENT_LEFT;
    if (direction == Vec2i(1, 0)) {
        contact.x = p2.x - size2.x / 2 - size1.x / 2;
        firstDent = DENT_RIGHT;
        secondDent = DENT_LEFT;
    } else if (direction == Vec2i(-1, 0)) {
        contact.x = p2.x + size2.x / 2 + size1.x / 2;
        firstDent = DENT_LEFT;
        secondDent = DENT_RIGHT;
    } else if (direction == Vec2i(0, -1)) {
        contact.z = p2.z - size2.z / 2 - size1.z / 2;
        firstDent = DENT_FRONT;
        secondDent = DENT_BACK;
    } else if (direction == Vec2i(0, 1)) {
        contact.z = p2.z + size2.z / 2 + size1.z / 2;
        firstDent = DENT_BACK;
        secondDent = DENT_FRONT;
    }
    if (auto* animator = mergeAnimator.Get()) animator->SetEnabled(false);
    if (Car* other = AsCar(second))
        if (auto* animator = other->mergeAnimator.Get()) animator->SetEnabled(false);

    Engine::Object& first = GetObject();
    Engine::Object& secondObject = second->GetObject();
    const Vec3 firstScale = first.GetTransform().LocalScale();
    const Vec3 secondScale = secondObject.GetTransform().LocalScale();
    // The blend values start at 0 and press the dents in as they run to 100.
    auto firstBlend = std::make_shared<float>(0.0f);
    auto secondBlend = std::make_shared<float>(0.0f);
    Engine::Ref<ICar> firstRef(this), secondRef(second);
    // Each car frees its slot as it is gone; the board ends the vanishing once both are free, so
    // the ambulance does not miss a lane the second car opens.
    auto release = [](const Engine::Ref<CarSlot>& slot, const Engine::Ref<CarSlot>& partner) {
        if (LiveBoard* board = Live()) board->VanishHalf(slot, partner);
    };

    NewSequence(this)
        .Append(Engine::Tweens::Move(&first, contact, 0.2f))
        .AppendCallback([] { SoundBrain::Play(Enum_Sounds::HitCar); })
        .Append(Engine::Tweens::Value<float>(
            this, [firstBlend] { return *firstBlend; },
            [firstBlend, firstRef, firstDent](float v) {
                *firstBlend = v;
                SetDent(firstRef.Get(), firstDent, v);
            },
            100.0f, 0.1f))
        .Join(Engine::Tweens::Scale(&first, firstScale * 1.05f, 0.1f).SetDelay(0.05f))
        .Append(Engine::Tweens::Scale(&first, Vec3(0.0f), 0.13f).SetEase(Engine::Ease::Linear))
        .Join(Engine::Tweens::Move(&first, p2, 0.07f).SetEase(Engine::Ease::Linear))
        .AppendInterval(0.03f)
        .OnComplete([callback, this, release] {
            Engine::App::Current().GetScene().Destroy(&GetObject());
            release(callback->firstSlot, callback->secondSlot);
        });

    NewSequence(second)
        .AppendInterval(0.2f)
        .Append(Engine::Tweens::Value<float>(
            second, [secondBlend] { return *secondBlend; },
            [secondBlend, secondRef, secondDent](float v) {
                *secondBlend = v;
                SetDent(secondRef.Get(), secondDent, v);
            },
            100.0f, 0.1f))
        .Join(Engine::Tweens::Scale(&secondObject, secondScale * 1.05f, 0.1f).SetDelay(0.05f))
        .Append(Engine::Tweens::Scale(&secondObject, Vec3(0.0f), 0.13f).SetEase(Engine::Ease::Linear))
        .AppendInterval(0.07f)
        .OnComplete([callback, secondRef, release] {
            if (ICar* car = secondRef.Get()) Engine::App::Current().GetScene().Destroy(&car->GetObject());
            release(callback->secondSlot, callback->firstSlot);
        });
}

// --- Merge ----------------------------------------------------------------------------------

void Car::StartMerge(std::shared_ptr<CarCallback> callback, Vec2i direction) {
    targetSlot = callback->secondSlot;
    lastSlot = mySlot;
    ICar* second = callback->SecondCar();
    CarSlot* secondSlot = callback->secondSlot.Get();
    if (!second || !secondSlot) return;
    if (LiveBoard* board = Live()) board->StartMerge(*callback);
    if (auto* animator = RootAnimator()) animator->SetEnabled(false);
    if (Car* other = AsCar(second))
        if (auto* animator = other->RootAnimator()) animator->SetEnabled(false);
    GameEvents::OnCarMergeStart.Raise();

    std::string firstTrigger, secondTrigger;
    if (direction == Vec2i(1, 0)) {
        spawnedCarAnimTrigger = "MergeFromLeft";
        firstTrigger = "ToRight";
        secondTrigger = "FromLeft";
    } else if (direction == Vec2i(-1, 0)) {
        spawnedCarAnimTrigger = "MergeFromRight";
        firstTrigger = "ToLeft";
        secondTrigger = "FromRight";
    } else if (direction == Vec2i(0, -1)) {
        spawnedCarAnimTrigger = "MergeFromDown";
        firstTrigger = "ToUp";
        secondTrigger = "FromDown";
    } else if (direction == Vec2i(0, 1)) {
        spawnedCarAnimTrigger = "MergeFromUp";
        firstTrigger = "ToDown";
        secondTrigger = "FromUp";
    }
    _callBackHolder = callback;
    second->SetAnimEventTriggerCar(this);
    TriggerAnimation(firstTrigger);
    second->TriggerAnimation(secondTrigger);
}

void Car::OnSetNextCarPoint() {
    Engine::Log::Info("Next Car Point");
    const std::shared_ptr<CarCallback> callback = _callBackHolder;
    ICar* first = callback ? callback->FirstCar() : nullptr;
    CarSlot* secondSlot = callback ? callback->secondSlot.Get() : nullptr;
    if (!first || !secondSlot) return;
    const Enum_CarColor color = first->carColor;
    const auto type = static_cast<Enum_CarType>(static_cast<int>(first->carType) + 1);
    const ::CarPrefabs* row = CarTemplates::FindCarRow(type, color);
    if (!row) throw std::runtime_error("No car template for the merged car: " + CarTemplates::Describe(color, type));
    // Made in the slot it will stand in, so that it goes with the level if the level is replaced
    // before the merge point.
    Engine::SpawnPlacement placement;
    placement.position = Vec3(0.0f);
    placement.rotation = Engine::IdentityQuat();
    Engine::Object* object = Engine::App::Current().Spawn(row->Prefab, &secondSlot->GetObject(), placement);
    ICar* newCar = object ? object->GetComponent<ICar>() : nullptr;
    if (!newCar) throw std::runtime_error("The next level's car template has no car");
    // Hidden until the merge point.
    if (Car* created = AsCar(newCar))
        if (Engine::Object* body = created->Body())
            if (auto* renderer = body->GetComponent<Engine::MeshRenderer>()) renderer->SetEnabled(false);
    LiveBoard::ShowJoiningHeld(*newCar);
    if (Car* created = AsCar(newCar)) created->_callBackHolder = _callBackHolder;
    spawnedCar = Engine::Ref<ICar>(newCar);
    newCar->SetAnimEventTriggerCar(newCar);
    if (Car* created = AsCar(newCar))
        if (Engine::Object* body = created->Body())
            if (auto* animator = body->GetComponent<Engine::Animator>()) animator->Play(spawnedCarAnimTrigger);
}

void Car::OnMergeAnimPoint() {
    const std::shared_ptr<CarCallback> callback = _callBackHolder;
    ICar* created = spawnedCar.Get();
    if (!callback || !created) return;
    CarSlot* firstSlot = callback->firstSlot.Get();
    CarSlot* secondSlot = callback->secondSlot.Get();
    ICar* first = callback->FirstCar();
    ICar* second = callback->SecondCar();
    if (!firstSlot || !secondSlot) return;
    if (Car* car = AsCar(created))
        if (Engine::Object* body = car->Body())
            if (auto* renderer = body->GetComponent<Engine::MeshRenderer>()) renderer->SetEnabled(true);
    created->GetObject().GetTransform().SetParent(&secondSlot->GetObject().GetTransform(), true);
    Vec3 middle = secondSlot->GetObject().GetTransform().Position();
    if (first && second)
        middle = (first->GetObject().GetTransform().Position() + second->GetObject().GetTransform().Position()) * 0.5f;
    if (first) first->GetObject().SetActive(false);
    if (second) second->GetObject().SetActive(false);
    SoundBrain::Play(Enum_Sounds::Merge);
    if (auto* money = Quillmoor::Core::Money::MoneyBrain::Instance()) money->OnCarMergePoint(middle);
    auto& scene = Engine::App::Current().GetScene();
    if (first) scene.Destroy(&first->GetObject());
    if (second) scene.Destroy(&second->GetObject());
    // The new car stands in the second slot, held until its clip ends; the first slot is free.
    if (LiveBoard* board = Live()) board->MergePoint(*callback, *created);
}

void Car::CompleteMerge() {
    Engine::Log::Info("CompleteMerge");
    // The first slot was freed at the merge point and may be another's by now (the ambulance
    // drives through an empty slot at once): only the new car and its slot are let go here.
    if (LiveBoard* board = Live(); board && _callBackHolder) board->CompleteMerge(*_callBackHolder);
}

void Car::TriggerAnimation(const std::string& targetAnimation) {
    if (auto* animator = mergeAnimator.Get()) animator->SetTrigger(targetAnimation);
}

void Car::SetAnimEventTriggerCar(ICar* targetCar) {
    Engine::Animator* animator = mergeAnimator.Get();
    Engine::Object* body = animator ? &animator->GetObject() : Body();
    if (!body) return;
    if (auto* relay = body->GetComponent<AnimEventTrigger>()) relay->myCar = Engine::Ref<ICar>(targetCar);
}

// --- Bump -----------------------------------------------------------------------------------

void Car::StartHitOtherCar(std::shared_ptr<CarCallback> callback, Vec2i direction) {
    targetSlot = callback->secondSlot;
    ICar* other = callback->SecondCar();
    if (LiveBoard* board = Live(); board && mySlot) board->StartBump(*mySlot, targetSlot.Get());
    const BumpTriggers triggers = BumpTriggers::For(direction);
    GameEvents::OnCarHitStart.Raise();
    if (auto* animator = RootAnimator()) animator->SetTrigger(triggers.hitTo);
    if (Car* car = AsCar(other)) {
        if (auto* animator = car->RootAnimator()) animator->SetTrigger(triggers.getHitFrom);
    } else if (other) {
        // The ambulance shakes on its own bump animator.
        other->TriggerAnimation(triggers.getHitFrom);
    }
    // The thump and the angry emoji come as the lunge reaches the other car.
    Engine::Ref<ICar> otherRef(other);
    NewSequence(this).AppendInterval(0.1f).OnComplete([otherRef] {
        SoundBrain::Play(Enum_Sounds::HitCar);
        if (ICar* car = otherRef.Get())
            if (auto* ui = Quillmoor::Core::UI::UIBrain::Instance()) ui->ExecuteAngryEmoji(car->GetObject());
    });
}

void Car::CompleteHitOtherCar() {
    if (LiveBoard* board = Live(); board && mySlot) board->EndBump(*mySlot, targetSlot.Get());
    GameEvents::OnCarHitEnd.Raise();
}

// --- Obstacle contact -------------------------------------------------------------------------

void Car::OnTriggerEnter(Engine::Object& other) {
    if (other.GetTag() != "Obstacle" || !isBusy) return;
    // A level already decided (the ambulance is through, or another car was thrown) is not lost
    // again; a contact decides it, so the ambulance no longer drives on to a win. The car is
    // let go; its move still ends where it was going.
    LevelSenario* senario = LevelSenario::Instance();
    if (senario && !senario->Live().ThrowCar(*this)) return;
    GameEvents::OnCarHitObstacle.Raise();
    if (auto* patrol = other.GetComponent<PatrolObstacle>()) patrol->canMove = false;
    _sequence.Kill();
    _tweener.Kill();
    Engine::Ref<Engine::Object> obstacle(&other);
    // Half a second later the car is thrown off the board; the level fails after a second.
    Engine::Tweens::DelayedCall(this, 0.5f, [this, obstacle] {
        if (auto* animator = RootAnimator()) animator->SetEnabled(false);
        auto* body = GetObject().GetComponent<Engine::Rigidbody>();
        Engine::Object* hit = obstacle.Get();
        if (hit)
            if (auto* collider = hit->GetComponent<Engine::Collider>()) collider->SetEnabled(false);
        if (!body) return;
        body->SetKinematic(false);
        body->SetConstraints(Engine::RigidbodyConstraints::None);
        if (hit) body->AddExplosionForce(200.0f, hit->GetTransform().Position() - Vec3(0, 1, 0), 5.0f);
    });
    // The fail is the level's, not the car's: it comes even when the car merges or vanishes
    // within the second, and dies with the level when the player restarts meanwhile.
    const Engine::TweenTarget owner = senario ? Engine::TweenTarget(senario) : Engine::TweenTarget(this);
    Engine::Tweens::DelayedCall(owner, 1.0f, [] {
        Quillmoor::Core::GameBrain::Instance()->FailLevel(Quillmoor::Core::FailCause::ConeCartHit);
    });
}

void Car::Bind(Engine::ComponentRegistry& registry) {
    registry.Register<Car>("Car")
        .Inherit<ICar>()
        .Field("mergeAnimator", &Car::mergeAnimator)
        .Method("CompleteHitOtherCar", &Car::CompleteHitOtherCar);
}

}  // namespace GAME::Scripts
