/*
 * Dresses an object in the layers the art table lists for its piece. Preload and Awake both lead
 * to ShowLayers, which does its work once per component; Show then finds or adds the mesh
 * components on each object and sets their mesh and tinted colour.
 */
#include "game/art/ArtPiece.h"

#include "engine/core/Log.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/MeshLibrary.h"
#include "engine/mesh/MeshRenderer.h"
#include "game/art/ArtMeshes.h"

namespace game {

namespace {

template <class T>
T& GetOrAdd(engine::GameObject& object) {
    if (T* c = object.GetComponent<T>()) return *c;
    return *object.AddComponent<T>();
}

void Show(engine::GameObject& object, const ArtLayer& layer, const glm::vec4& tint) {
    auto& filter = GetOrAdd<engine::MeshFilter>(object);
    filter.primitive = layer.mesh;
    filter.SetMesh(engine::MeshLibrary::Get(layer.mesh));
    GetOrAdd<engine::MeshRenderer>(object).SetColor(layer.color * tint);
}

}  // namespace

void ArtPiece::Preload() { ShowLayers(); }

void ArtPiece::Awake() { ShowLayers(); }

void ArtPiece::ShowLayers() {
    if (shown_) return;
    // Set before the lookup, so an unknown piece is reported once and not looked up again.
    shown_ = true;
    const std::vector<ArtLayer>& layers = ArtMeshes::Layers(piece);
    if (layers.empty()) {
        engine::Log::Warning("art", "unknown piece \"" + piece + "\" on " + gameObject().Path());
        return;
    }
    Show(gameObject(), layers[0], tint);
    for (size_t i = 1; i < layers.size(); ++i) {
        // Without a dot, find gives npos and npos + 1 wraps to 0, so the child takes the whole
        // mesh name.
        const std::string name = layers[i].mesh.substr(layers[i].mesh.find('.') + 1);
        engine::Transform* child = transform().Find(name);
        engine::GameObject* object = child ? &child->gameObject() : engine::GameObject::Create(name, &gameObject());
        Show(*object, layers[i], tint);
    }
}

}  // namespace game
