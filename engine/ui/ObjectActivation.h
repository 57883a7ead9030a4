#pragma once
// Shows, hides or flips an object from a scene binding: a panel's close button, a menu's open
// button. The target defaults to the component's own object.

#include "engine/core/Component.h"

namespace engine {

class ObjectActivation final : public Component {
public:
    /// Not set: the component's own object. Set and since destroyed: nothing happens.
    Handle<GameObject> target;

    static void Fields(FieldTable<ObjectActivation>& t) {
        t.Add("target", &ObjectActivation::target)
            .Method("Activate", &ObjectActivation::Activate)
            .Method("Deactivate", &ObjectActivation::Deactivate)
            .Method("Toggle", &ObjectActivation::Toggle);
    }

    void Activate() { Set(true); }
    void Deactivate() { Set(false); }
    void Toggle();

private:
    GameObject* Target();
    void Set(bool active);
};

}  // namespace engine
