#pragma once
// Holds the mesh an object shows (and that its mesh collider may share).

#include "engine/core/Component.h"
#include "engine/core/Preload.h"
#include "engine/mesh/Mesh.h"

#include <memory>
#include <string>

namespace engine {

class MeshFilter : public Component, public Preloadable {
public:
    /// Scene files name a mesh of the MeshLibrary here ("Cube", or the game's art); it is found when the
    /// object wakes and shared with every filter that names it (copy it before changing it).
    std::string primitive;

    const std::shared_ptr<Mesh>& GetMesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

    /// Makes the primitive's mesh ahead of the wake (the unknown name is told at the wake).
    void Preload() override;
    void Awake() override;

    static void Fields(FieldTable<MeshFilter>& t) { t.Add("primitive", &MeshFilter::primitive).Add("mesh", &MeshFilter::mesh_); }

private:
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
