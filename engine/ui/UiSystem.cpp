/*
 * One depth-first walk, LayOut, serves both drawing and picking: it places the rects and appends
 * the enabled graphics to order, which BuildDrawList then reads forwards and RaycastAll backwards.
 * HandlePointer finds buttons through that same ray cast and keeps pressed and pressedOver between
 * calls; the next walk passes them on to the buttons' looks. IsPointerOverUi and ButtonAt share
 * hits as scratch space, so each call overwrites the other's result. The atlas is fetched on first
 * need from a cache shared by the whole process.
 */
#include "engine/ui/UiSystem.h"

// Sections: the shared atlas, canvases, layout, ray casts and the pointer, drawing.
#include <map>

#include "engine/assets/Assets.h"
#include "engine/core/FileBytes.h"
#include "engine/core/Log.h"
#include "engine/core/ServiceTable.h"
#include "engine/input/Pointer.h"
#include "engine/render/Framebuffer.h"
#include "engine/render/UiDrawList.h"
#include "engine/scene/Object.h"
#include "engine/scene/VisualChanges.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiAtlas.h"

namespace Engine {
namespace {

// Atlases by the content of their sources: every app on the same data (tests start many)
// shares one instead of rasterising it again. Kept small: a few distinct data sets at most.
std::map<uint64_t, std::shared_ptr<const UiAtlas>>& AtlasCache() {
    static std::map<uint64_t, std::shared_ptr<const UiAtlas>> cache;
    return cache;
}
constexpr size_t ATLAS_CACHE_LIMIT = 4;

// FNV-1a, continuing from the given hash so that several files chain into one value. The bytes are
// read unsigned: a sign-extended byte above 127 would flip the upper bits too.
uint64_t HashBytes(uint64_t hash, const std::string& bytes) {
    for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

// An unreadable file signs as an empty one; the atlas reports it as it is built.
std::string ReadFile(const std::filesystem::path& file) { return ReadFileBytes(file).value_or(std::string()); }

// Sprite names are hashed along with their contents, so renaming a sprite gives another signature
// even when its bytes stay the same.
uint64_t SourceSignature(const Assets& assets) {
    uint64_t hash = HashBytes(14695981039346656037ull, ReadFile(assets.DataDir() / UiAtlas::FONT_FILE));
    for (const std::string& name : assets.List(UiAtlas::SPRITE_FOLDER)) {
        hash = HashBytes(hash, name);
        hash = HashBytes(hash, ReadFile(assets.PathOf(name)));
    }
    return hash;
}

}  // namespace

UiSystem::UiSystem(Assets& assets, const Framebuffer& screen) : assets(assets), screen(screen) {}

UiSystem::~UiSystem() = default;

UiSystem& UiSystem::Current() { return ServiceTable::Get<UiSystem>(); }

// The sources are read and hashed only while this system holds no atlas; later calls return the
// one it has, even if the files have changed since.
const UiAtlas& UiSystem::Atlas() {
    if (!atlas) {
        const uint64_t signature = SourceSignature(assets);
        auto& cache = AtlasCache();
        if (auto it = cache.find(signature); it != cache.end()) {
            atlas = it->second;
        } else {
            atlas = std::make_shared<const UiAtlas>(assets);
            // With four atlases cached, a fifth signature empties the map and is then stored
            // alone. Systems using a dropped atlas keep it alive through their own shared_ptr.
            if (cache.size() >= ATLAS_CACHE_LIMIT) cache.clear();
            cache[signature] = atlas;
        }
    }
    return *atlas;
}

void UiSystem::PaintAtlasAhead() {
    if (!atlas) return;
    // The frame that took the atlas paints what it shows, and nothing more.
    if (!atlasShown) {
        atlasShown = true;
        return;
    }
    atlas->PaintAhead();
}

CanvasFrame UiSystem::CurrentFrame() const { return Canvas::FrameFor(screen.FramebufferSize()); }

void UiSystem::WarnOnce(const std::string& message) {
    if (warned.insert(message).second) Log::Warning(message);
}

void UiSystem::AddCanvas(Canvas& canvas) {
    // A canvas enrolled twice would be laid out and drawn twice.
    for (const Ref<Canvas>& known : canvases)
        if (known.Get() == &canvas) return;
    canvases.emplace_back(&canvas);
}

void UiSystem::RemoveCanvas(Canvas& canvas) {
    std::erase_if(canvases, [&](const Ref<Canvas>& known) { return known.Get() == &canvas || !known; });
}

void UiSystem::SortCanvases() {
    // Dead references go first, because the sort dereferences every entry.
    std::erase_if(canvases, [](const Ref<Canvas>& known) { return !known; });
    // Insertion sort: stable, allocates nothing, and the list is short and nearly sorted.
    for (size_t i = 1; i < canvases.size(); ++i)
        for (size_t j = i; j > 0 && canvases[j - 1]->sortOrder > canvases[j]->sortOrder; --j)
            std::swap(canvases[j - 1], canvases[j]);
}

void UiSystem::LayOut(Vec2i framebuffer) {
    order.clear();
    const CanvasFrame frame = Canvas::FrameFor(framebuffer);
    SortCanvases();
    for (const Ref<Canvas>& ref : canvases) {
        Canvas* canvas = ref.Get();
        if (!canvas || !canvas->IsActiveAndEnabled()) continue;
        Object& object = canvas->GetObject();
        RectTransform* rect = object.GetComponent<RectTransform>();
        if (!rect) continue;
        // Parents are placed before their children, whose layout starts from the parent's rect.
        rect->LayOutRoot(frame);
        Collect(object, *rect);
        Visit(object, *rect);
    }
}

void UiSystem::Visit(Object& object, RectTransform& parent) {
    for (const auto& owned : object.Children()) {
        Object& child = *owned;
        // A nested canvas is left to the loop in LayOut, as a root of its own; walking it here as
        // well would list its graphics twice.
        if (!child.ActiveInHierarchy() || child.IsDestroyed() || child.GetComponent<Canvas>()) continue;
        RectTransform* rect = child.GetComponent<RectTransform>();
        if (!rect || !rect->IsEnabled()) continue;
        // Every button reached is told its look at each layout, so one that was let go, or that
        // the pointer has slid off, gets false without any extra bookkeeping.
        if (Button* button = child.GetComponent<Button>())
            button->ApplyLook(button->IsEnabled() && button == pressed.Get() && pressedOver);
        rect->LayOutChild(parent);
        Collect(child, *rect);
        Visit(child, *rect);
    }
}

void UiSystem::Collect(Object& object, RectTransform& rect) {
    if (!object.GetComponent<Graphic>()) return;  // remembered by the object: most UI objects have none
    for (const auto& component : object.Components()) {
        Component& candidate = *component;
        // This check is what makes the static_cast below valid.
        if (!IsGraphicType(typeid(candidate), candidate)) continue;
        auto& graphic = static_cast<Graphic&>(candidate);
        if (graphic.IsEnabled() && graphic.IsAlive()) order.push_back({&graphic, &rect});
    }
}

// The answer depends on the exact dynamic type alone, so one sample settles it for all later
// components of that type. Types are compared by address; a second type_info for the same type
// would merely add another entry with the same answer.
bool UiSystem::IsGraphicType(const std::type_info& type, Component& sample) {
    for (const auto& [known, isGraphic] : graphicTypes)
        if (known == &type) return isGraphic;
    const bool isGraphic = dynamic_cast<Graphic*>(&sample) != nullptr;
    graphicTypes.emplace_back(&type, isGraphic);
    return isGraphic;
}

void UiSystem::RaycastAll(Vec2 screenPoint, std::vector<Graphic*>& out) {
    out.clear();
    LayOut(screen.FramebufferSize());
    // Testing before decrementing keeps the unsigned index from wrapping: three entries are
    // visited as 2, 1, 0, and an empty order not at all.
    for (size_t i = order.size(); i-- > 0;) {
        const Entry& entry = order[i];
        if (entry.graphic->raycastTarget && entry.graphic->HitTest(screenPoint, *entry.rect)) out.push_back(entry.graphic);
    }
}

std::vector<Graphic*> UiSystem::RaycastAll(Vec2 screenPoint) {
    std::vector<Graphic*> out;
    RaycastAll(screenPoint, out);
    return out;
}

bool UiSystem::IsPointerOverUi(Vec2 screenPoint) {
    RaycastAll(screenPoint, hits);
    return !hits.empty();
}

Button* UiSystem::ButtonAt(Vec2 screenPoint) {
    RaycastAll(screenPoint, hits);
    if (hits.empty()) return nullptr;
    // Only the topmost graphic counts: what lies over a button shields it.
    for (Object* object = &hits.front()->GetObject(); object; object = object->GetParent()) {
        // A hit on a label inside a button climbs to that button. A disabled button is passed
        // over, so one further up can still answer; one that is not interactable is returned, and
        // HandlePointer refuses it.
        if (Button* button = object->GetComponent<Button>())
            if (button->IsActiveAndEnabled()) return button;
        if (object->GetComponent<Canvas>()) break;
    }
    return nullptr;
}

void UiSystem::HandlePointer(const Pointer& pointer) {
    const Button* wasPressed = pressed.Get();
    const bool wasOver = pressedOver;
    if (pointer.Pressed()) {
        Button* button = ButtonAt(pointer.Position());
        pressed = button && button->interactable ? button : nullptr;
        pressedOver = static_cast<bool>(pressed);
    } else if (pressed && (pointer.Held() || pointer.Released())) {
        // Sliding off clears only pressedOver; the button stays held, so sliding back and
        // releasing over it still clicks.
        pressedOver = ButtonAt(pointer.Position()) == pressed.Get();
    }
    Button* clicked = nullptr;
    // A press and release within one call passes through both blocks and clicks. A pointer no
    // longer held, with no release reported, lets go without a click.
    if (pointer.Released() || !pointer.Held()) {
        Button* button = pressed.Get();
        if (pointer.Released() && button && pressedOver && button->interactable) clicked = button;
        pressed.Reset();
        pressedOver = false;
    }
    // The pressed look changes at the next layout: the frame has to be drawn for it.
    if (pressed.Get() != wasPressed || pressedOver != wasOver) VisualChanges::Mark();
    // The click comes last, when the press is already reset, so a handler asking for PressedButton
    // gets null.
    if (clicked) clicked->Click();
}

void UiSystem::BuildDrawList(UiDrawList& list, Vec2i framebuffer) {
    list.Clear();
    LayOut(framebuffer);
    // Returning before Atlas() spares a frame without graphics the cost of building one; the list
    // has been cleared by then, so nothing of the previous frame remains.
    if (order.empty()) return;
    UiBuildContext context{list, Atlas()};
    for (const Entry& entry : order) entry.graphic->Build(context, *entry.rect);
}

}  // namespace Engine
