#include "engine/physics/Collider.h"

#include "engine/app/App.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"

namespace Engine {

Rigidbody* Collider::AttachedRigidbody() const {
    for (const Object* at = &GetObject(); at; at = at->GetParent())
        if (Rigidbody* body = at->GetComponent<Rigidbody>()) return body;
    return nullptr;
}

void Collider::OnEnable() {
    if (App::HasCurrent()) App::Current().GetPhysics().Add(*this);
}

}  // namespace Engine
