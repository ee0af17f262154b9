#pragma once
// UiSystem: the app's UI: lays out every canvas, routes the pointer to buttons, ray casts and
// builds the frame's UI draw list. The app calls HandlePointer right after polling input and
// BuildDrawList just before rendering.
//
// Order: canvases by sort order (then the order they were enabled), inside a canvas by
// hierarchy: a parent before its children, earlier siblings before later ones, so later things
// draw on top and ray casts see the topmost first. Inactive objects, disabled components and
// objects without a RectTransform (and everything under them) are neither drawn nor hit.
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"

namespace Engine {

class Assets;
class Framebuffer;
class Graphic;
class Object;
class Pointer;
class UiAtlas;
class UiDrawList;

class UiSystem {
public:
    UiSystem(Assets& assets, const Framebuffer& screen);
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // The UI system of the current app.
    static UiSystem& Current();

    void HandlePointer(const Pointer& pointer);
    void BuildDrawList(UiDrawList& list, Vec2i framebuffer);
    // Lays out every canvas for this framebuffer (ray casts and BuildDrawList do it themselves).
    void LayOut(Vec2i framebuffer);

    // Active ray-cast-target graphics under a screen pixel, topmost first (laid out now). The
    // pointers are for this call's caller only: do not keep them.
    void RaycastAll(Vec2 screenPoint, std::vector<Graphic*>& out);
    std::vector<Graphic*> RaycastAll(Vec2 screenPoint);
    bool IsPointerOverUi(Vec2 screenPoint);

    // The atlas, built on first use (and shared with other apps on the same data).
    const UiAtlas& Atlas();
    // Paints one of the atlas's sprites that nothing has drawn yet, once the atlas has been up
    // for a frame (the app calls it every frame): the first screen shows without waiting for all
    // of them, and the screens after it find theirs ready.
    void PaintAtlasAhead();
    CanvasFrame CurrentFrame() const;
    // The button being held (null when none).
    Button* PressedButton() const { return pressed.Get(); }

    // Logs a warning the first time this text is given.
    void WarnOnce(const std::string& message);

    // Canvases enrol while enabled.
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);

private:
    void SortCanvases();
    void Visit(Object& object, RectTransform& rect);
    void Collect(Object& object, RectTransform& rect);
    Button* ButtonAt(Vec2 screenPoint);
    bool IsGraphicType(const std::type_info& type, Component& sample);

    Assets& assets;
    const Framebuffer& screen;
    std::shared_ptr<const UiAtlas> atlas;
    bool atlasShown = false;  // a frame has gone by since the atlas was taken
    std::vector<Ref<Canvas>> canvases;
    // The graphics of the latest layout in drawing order, with their rects; rebuilt by every
    // layout and only used inside the call that made it.
    struct Entry {
        Graphic* graphic;
        RectTransform* rect;
    };
    std::vector<Entry> order;
    std::vector<Graphic*> hits;
    // Whether components of a type are Graphics, by type: asking each component every layout
    // pass (a dynamic_cast) cost more than the rest of the pass.
    std::vector<std::pair<const std::type_info*, bool>> graphicTypes;
    Ref<Button> pressed;
    bool pressedOver = false;
    std::set<std::string> warned;
};

}  // namespace Engine
