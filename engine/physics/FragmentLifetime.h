#pragma once
// Removes its object after `lifetime` seconds of game time (shatter pieces).

#include "engine/core/Component.h"

namespace engine {

class FragmentLifetime : public Component {
public:
    float lifetime = 3;
    void Update() override;
    static void Fields(FieldTable<FragmentLifetime>& t) { t.Add("lifetime", &FragmentLifetime::lifetime); }

private:
    float age_ = 0;
};

}  // namespace engine
