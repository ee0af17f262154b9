#include "upgrade/UpgradeTutorial.h"

#include "engine/app/App.h"
#include "upgrade/UpgradeBrain.h"
#include "upgrade/UpgradeSceneCamera.h"

namespace Quillmoor::Core::Upgrade {
namespace {

void Show(const Engine::Ref<Engine::Object>& finger, bool shown) {
    if (Engine::Object* object = finger.Get()) object->SetActive(shown);
}

}  // namespace

void UpgradeTutorial::Awake() { UpgradeBrain::OnStoreToggled.Add(this, &UpgradeTutorial::OnStoreOpened); }

void UpgradeTutorial::OnDestroy() {
    UpgradeBrain::OnStoreToggled.Remove(this, &UpgradeTutorial::OnStoreOpened);
    UpgradeBrain::OnBuildFocused.Remove(this, &UpgradeTutorial::CompleteStep1);
    UpgradeBrain::OnBuildBuyed.Remove(this, &UpgradeTutorial::CompleteStep2);
}

void UpgradeTutorial::OnStoreOpened(bool toggle) {
    if (Engine::App::Current().GetPrefs().HasKey(DONE_KEY) || !toggle) return;
    const UpgradeBrain* brain = UpgradeBrain::Instance();
    if (brain && brain->CheckBuyable2()) StartStep1();
}

void UpgradeTutorial::StartStep1() {
    Show(step1Finger, true);
    if (UpgradeSceneCamera* camera = upgradeSceneCamera.Get()) camera->canMove = false;
    UpgradeBrain::OnBuildFocused.Add(this, &UpgradeTutorial::CompleteStep1);
}

void UpgradeTutorial::CompleteStep1() {
    UpgradeBrain::OnBuildFocused.Remove(this, &UpgradeTutorial::CompleteStep1);
    Show(step1Finger, false);
    StartStep2();
}

void UpgradeTutorial::StartStep2() {
    UpgradeBrain::OnBuildBuyed.Add(this, &UpgradeTutorial::CompleteStep2);
    Show(step2Finger, true);
}

void UpgradeTutorial::CompleteStep2() {
    UpgradeBrain::OnBuildBuyed.Remove(this, &UpgradeTutorial::CompleteStep2);
    Show(step2Finger, false);
    Engine::App::Current().GetPrefs().SetInt(DONE_KEY, 1);
}

}  // namespace Quillmoor::Core::Upgrade
