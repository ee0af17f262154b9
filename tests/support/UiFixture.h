/*
 * Sets up a headless app for each UI test, with the game's data, a temporary user folder and
 * preferences in memory. Tests build their UI from the top down: MakeCanvas gives the root object,
 * and MakeRect, MakeBox and MakeImage hang children under it, each building on the one before. The
 * helpers only create and set up objects; stepping the app is left to the test.
 */
#pragma once
// A headless app on the game's data for UI tests, with helpers that build canvases and
// laid-out objects in a line each.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/HeadlessApp.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "support/TestSupport.h"

namespace TestSupport {

class UiTest : public ::testing::Test {
protected:
    UiTest() {
        Engine::HeadlessApp::Options options;
        options.dataDir = DataDir();
        options.userDir = folder.Path() / "user";
        options.prefsBackend = std::make_unique<Engine::MemoryPrefsBackend>();
        // The options own the preferences backend through a unique_ptr, so they can't be copied
        // and are moved in.
        app = std::make_unique<Engine::HeadlessApp>(std::move(options));
    }
    virtual std::filesystem::path DataDir() const { return GameDataFolder(); }

    Engine::HeadlessApp& App() { return *app; }
    Engine::UiSystem& Ui() { return app->GetUi(); }
    void SetFramebuffer(Engine::Vec2i size) { app->Headless().SetFramebufferSize(size); }

    Engine::Object* MakeCanvas(int sortOrder = 0, const std::string& name = "Canvas") {
        Engine::Object* object = app->GetScene().CreateObject(name);
        object->AddComponent<Engine::Canvas>()->sortOrder = sortOrder;
        return object;
    }
    // A child laid out by these fields (reference units).
    Engine::RectTransform* MakeRect(Engine::Object* parent, const std::string& name, Engine::Vec2 anchorMin,
                                    Engine::Vec2 anchorMax, Engine::Vec2 pivot, Engine::Vec2 position,
                                    Engine::Vec2 sizeDelta) {
        Engine::Object* object = app->GetScene().CreateObject(name, parent);
        auto* rect = object->AddComponent<Engine::RectTransform>();
        rect->SetAnchors(anchorMin, anchorMax);
        rect->SetPivot(pivot);
        rect->SetSizeDelta(sizeDelta);
        rect->SetAnchoredPosition(position);
        return rect;
    }
    // A centred box of this size at this offset from the parent's centre.
    Engine::RectTransform* MakeBox(Engine::Object* parent, const std::string& name, Engine::Vec2 position,
                                   Engine::Vec2 size) {
        // Both anchors sit on the parent's centre, so nothing is stretched and the size delta is
        // the box's whole size. A size of (100, 40) at (0, 0) reaches 50 to each side and 20 up
        // and down.
        return MakeRect(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    }
    Engine::Image* MakeImage(Engine::Object* parent, const std::string& name, Engine::Vec2 position,
                             Engine::Vec2 size, const std::string& sprite = "") {
        // The image goes on the same object as the rect, so a test can reach the RectTransform
        // through the returned image's object.
        auto* image = MakeBox(parent, name, position, size)->GetObject().AddComponent<Engine::Image>();
        image->SetSprite(sprite);
        return image;
    }

    // Declared before the app so that it is destroyed after it: the app's user folder lies inside
    // and must outlast it.
    TempFolder folder{"ui"};
    std::unique_ptr<Engine::HeadlessApp> app;
};

}  // namespace TestSupport
