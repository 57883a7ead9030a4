#pragma once
// The built scene as text, one line per object and one per component with every field as its field
// table writes it: two builds of a scene are the same objects and fields when their dumps are equal,
// whatever the files looked like.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "engine/json/JsonValue.h"

#include <glm/gtc/quaternion.hpp>

#include <string>

namespace test {

inline void DumpObject(const engine::GameObject& o, std::string& out) {
    auto vec = [](const auto& v, int n) {
        engine::Value a = engine::Value::MakeArray();
        for (int i = 0; i < n; ++i) a.Push(double(v[i]));
        return engine::ToJsonText(a, -1);
    };
    const glm::quat q = o.transform.LocalRotation();
    out += o.Path() + " tag=" + o.tag + " layer=" + std::to_string(o.layer) + " active=" + (o.ActiveSelf() ? "1" : "0") +
           " position=" + vec(o.transform.LocalPosition(), 3) + " rotation=" + vec(glm::vec4(q.x, q.y, q.z, q.w), 4) +
           " scale=" + vec(o.transform.LocalScale(), 3) + "\n";
    for (const auto& c : o.Components()) {
        const engine::ComponentType* type = engine::TypeRegistry::Of(*c);
        out += "  " + (type ? type->name : std::string("?")) + (c->Enabled() ? "" : " (disabled)") + " " +
               (type ? engine::ToJsonText(type->fields->Write(c.get()), -1) : std::string()) + "\n";
    }
    for (int i = 0; i < o.ChildCount(); ++i) DumpObject(*o.GetChild(i), out);
}

/// Every object of `scene`, the templates first, depth first in hierarchy order.
inline std::string DumpScene(engine::Scene& scene) {
    std::string out;
    for (int i = 0; i < scene.Templates().ChildCount(); ++i) DumpObject(*scene.Templates().GetChild(i), out);
    for (engine::Transform* root : scene.Roots()) DumpObject(root->gameObject(), out);
    return out;
}

}  // namespace test
