#pragma once
// Keeps the NavAgent on this object heading for a target object, wherever it goes.

#include "engine/core/Component.h"

namespace engine {

class DestinationSetter : public Component {
public:
    Handle<GameObject> target;

    void Update() override;

    static void Fields(FieldTable<DestinationSetter>& t) { t.Add("target", &DestinationSetter::target); }
};

}  // namespace engine
