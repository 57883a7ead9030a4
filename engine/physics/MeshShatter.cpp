/*
 * Splits a mesh into at most eight pieces and sends them flying outwards as objects of their own.
 * The object's colliders are switched off first, so the pieces do not collide with the volume they
 * replace. Triangles are then sorted into groups, each filled group becomes one object, the
 * listeners are called, and last the old object is queued for destruction.
 */
#include "engine/physics/MeshShatter.h"

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/MeshRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConvexHullCollider.h"
#include "engine/physics/FragmentLifetime.h"
#include "engine/physics/Rigidbody.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>

namespace engine {

int MeshShatter::Shatter(GameObject& target, const ShatterSettings& settings) {
    // Destruction is deferred, so a second hit in the same frame still finds the object and must
    // not make the pieces again.
    if (target.IsDestroyQueued()) return 0;
    std::shared_ptr<Mesh> source;
    if (auto* filter = target.GetComponent<MeshFilter>()) source = filter->GetMesh();
    // Without a usable mesh a cube is split instead.
    if (!source || !source->IsValid() || source->TriangleCount() == 0) source = Mesh::Cube();

    for (Collider* c : target.GetComponents<Collider>()) c->SetEnabled(false);
    glm::vec4 color(1);
    if (auto* r = target.GetComponent<MeshRenderer>()) color = r->Color();

    // Pieces: the triangles grouped by the octant of the mesh bounds their centre lies in. Each
    // piece keeps the object's frame (parent, rotation, scale), moved to the piece's centre.
    const Transform& t = target.transform;
    const glm::vec3 middle = source->GetBounds().Center();
    std::array<std::vector<int>, 8> groups;
    const auto& v = source->vertices;
    const auto& tri = source->triangles;
    for (size_t i = 0; i + 2 < tri.size(); i += 3) {
        glm::vec3 c = (v[size_t(tri[i])] + v[size_t(tri[i + 1])] + v[size_t(tri[i + 2])]) / 3.0f;
        // One bit per axis: a centre above the middle in x and z only gives 1 | 4 = 5. A centre
        // exactly on a dividing plane counts as below it.
        int octant = (c.x > middle.x ? 1 : 0) | (c.y > middle.y ? 2 : 0) | (c.z > middle.z ? 4 : 0);
        groups[size_t(octant)].push_back(int(i));
    }
    // Filled groups are counted beforehand because the mass is shared equally among them: a total
    // of 1 over 5 pieces gives 0.2 each.
    int used = 0;
    for (const auto& g : groups) used += g.empty() ? 0 : 1;

    int made = 0;
    const glm::quat rotation = t.Rotation();
    const glm::vec3 worldMiddle = t.TransformPoint(middle);
    for (const auto& group : groups) {
        if (group.empty()) continue;
        glm::vec3 centre(0);
        for (int i : group)
            for (int k = 0; k < 3; ++k) centre += v[size_t(tri[size_t(i + k)])];
        centre /= float(group.size() * 3);
        auto piece = std::make_shared<Mesh>();
        for (int i : group)
            for (int k = 0; k < 3; ++k) {
                size_t src = size_t(tri[size_t(i + k)]);
                piece->vertices.push_back(v[src] - centre);
                piece->normals.push_back(src < source->normals.size() ? source->normals[src] : glm::vec3(0, 1, 0));
                // Corners are not shared between triangles, so the next index is simply the number
                // of corners so far: 0, 1, 2 and on.
                piece->triangles.push_back(int(piece->triangles.size()));
            }

        GameObject* o = GameObject::Create(target.name + " piece", target.Parent());
        if (!settings.tag.empty()) o->tag = settings.tag;
        o->layer = target.layer;
        o->transform.SetLocalScale(t.LocalScale());
        o->transform.SetPosition(t.TransformPoint(centre));
        o->transform.SetRotation(rotation);
        o->AddComponent<MeshFilter>()->SetMesh(piece);
        o->AddComponent<MeshRenderer>()->SetColor(color);
        auto* body = o->AddComponent<Rigidbody>();
        body->mass = settings.totalMass / float(used);
        o->AddComponent<ConvexHullCollider>()->SetSharedMesh(piece);
        o->AddComponent<FragmentLifetime>()->lifetime = settings.lifetime;
        glm::vec3 away = o->transform.Position() - worldMiddle;
        float len = glm::length(away);
        // A piece centred on the middle has no direction away from it and goes up.
        glm::vec3 dir = len > 1e-5f ? away / len : glm::vec3(0, 1, 0);
        body->SetVelocity(dir * settings.speed + glm::vec3(Random::Range(-0.5f, 0.5f), Random::Range(0.0f, 1.0f),
                                                             Random::Range(-0.5f, 0.5f)));
        ++made;
    }

    // Index walk: a listener may add components.
    for (size_t i = 0; i < target.Components().size(); ++i)
        if (auto* listener = dynamic_cast<ShatterListener*>(target.Components()[i].get())) listener->OnShatter();
    Object::Destroy(&target);
    return made;
}

}  // namespace engine
