// Every mesh in the library, the engine's cube included as the reference: sound arrays, flat
// faces wound to face out, believable sizes; and every art piece is registered.

#include "engine/mesh/MeshLibrary.h"
#include "game/art/ArtMeshes.h"

#include <gtest/gtest.h>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>

namespace {

using engine::Mesh;
using engine::MeshLibrary;

/// The volume a closed mesh encloses, positive when its faces wind clockwise seen from outside
/// (the engine's front faces: normal = (c - a) × (b - a)).
double SignedVolume(const Mesh& m) {
    double v = 0;
    // Each triangle and the origin span a tetrahedron of signed volume dot(a, (c - a) × (b - a)) /
    // 6. On a closed mesh the parts outside it cancel, so the origin may lie anywhere. With a =
    // (1,0,0), b = (0,0,1), c = (0,1,0) the cross product is (1,1,1) and the share is +1/6.
    for (size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
        const glm::dvec3 a = m.vertices[size_t(m.triangles[i])], b = m.vertices[size_t(m.triangles[i + 1])],
                         c = m.vertices[size_t(m.triangles[i + 2])];
        v += glm::dot(a, glm::cross(c - a, b - a)) / 6.0;
    }
    return v;
}

TEST(ArtMeshes, EveryLibraryMeshIsValidFlatShadedFacesOutAndHasASensibleSize) {
    const std::vector<std::string> names = MeshLibrary::Names();
    // Guards the loop: an empty or nearly empty library would otherwise pass almost unchecked.
    ASSERT_GT(names.size(), 40u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto mesh = MeshLibrary::Get(name);
        ASSERT_TRUE(mesh);
        EXPECT_TRUE(mesh->IsValid());
        EXPECT_GT(mesh->TriangleCount(), 0);
        EXPECT_LE(mesh->vertices.size(), 2000u) << "art meshes stay small";
        // Fatal, because the corner check below reads normals by vertex index.
        ASSERT_EQ(mesh->normals.size(), mesh->vertices.size());
        for (const glm::vec3& n : mesh->normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
        // Flat shading: each corner carries its triangle's own normal, which the winding gives.
        int mismatched = 0;
        for (size_t i = 0; i + 2 < mesh->triangles.size(); i += 3) {
            const int ia = mesh->triangles[i], ib = mesh->triangles[i + 1], ic = mesh->triangles[i + 2];
            const glm::vec3 a = mesh->vertices[size_t(ia)], b = mesh->vertices[size_t(ib)], c = mesh->vertices[size_t(ic)];
            const glm::vec3 face = glm::normalize(glm::cross(c - a, b - a));
            // A dot product of 0.999 lets a normal stray about 2.6 degrees from its face. The
            // count is of corners, so one wrong triangle can add three.
            for (int k : {ia, ib, ic}) mismatched += glm::dot(face, mesh->normals[size_t(k)]) < 0.999f;
        }
        EXPECT_EQ(mismatched, 0);
        // A mesh turned inside out as a whole, normals included, still matches its own winding
        // above; the sign of the volume is what shows it.
        EXPECT_GT(SignedVolume(*mesh), 0.0) << "faces point inward";
        const engine::Bounds b = mesh->GetBounds();
        const glm::vec3 size = b.Size();
        EXPECT_GT(std::min({size.x, size.y, size.z}), 0.001f);
        EXPECT_LT(std::max({size.x, size.y, size.z}), 30.0f);
    }
}

TEST(ArtMeshes, PiecesStandOnTheGroundAndWeaponsPointAlongForward) {
    for (const std::string& piece : game::ArtMeshes::Pieces()) {
        SCOPED_TRACE(piece);
        engine::Bounds b = MeshLibrary::Get(piece)->GetBounds();
        // A piece is drawn as several layers, so its box is grown over all of them before its
        // place is judged; one layer alone might float above the ground or miss the grip.
        for (const game::ArtLayer& layer : game::ArtMeshes::Layers(piece)) {
            const engine::Bounds l = MeshLibrary::Get(layer.mesh)->GetBounds();
            b.min = glm::min(b.min, l.min);
            b.max = glm::max(b.max, l.max);
        }
        // rfind from position 0 can match only at the very start, so this is a prefix test.
        if (piece.rfind("weapon/", 0) == 0) {
            EXPECT_GT(b.Size().z, std::max(b.Size().x, b.Size().y)) << "a weapon is long along +Z";
            EXPECT_GT(b.max.z, 0.0f);
            EXPECT_LT(b.min.y, 0.0f) << "the grip hangs below the origin";
        } else {
            EXPECT_NEAR(b.min.y, 0.0f, 1e-4f) << "stands on y = 0";
        }
    }
}

TEST(ArtMeshes, EveryLayerOfEveryPieceIsInTheLibraryWithAColour) {
    const std::vector<std::string> pieces = game::ArtMeshes::Pieces();
    // Named one by one, since the loop below checks only what is registered and would not notice a
    // piece that dropped out.
    for (const char* expected : {"weapon/hand_gun", "weapon/shotgun", "weapon/m4", "weapon/uzi", "weapon/bazooka", "weapon/gatling",
                                 "weapon/gatling_barrels", "cover/wall",
                                 "cover/car", "cover/barrier", "cover/sandbags", "crate/ammo", "crate/explosive", "glass/pane"})
        EXPECT_NE(std::find(pieces.begin(), pieces.end(), expected), pieces.end()) << expected;
    int city1 = 0, city2 = 0;
    for (const std::string& piece : pieces) {
        const auto& layers = game::ArtMeshes::Layers(piece);
        // Fatal, so that layers[0] below exists. The first layer must carry the piece's own name.
        ASSERT_FALSE(layers.empty()) << piece;
        EXPECT_EQ(layers[0].mesh, piece);
        for (const game::ArtLayer& l : layers) {
            EXPECT_TRUE(MeshLibrary::Get(l.mesh)) << l.mesh;
            EXPECT_GT(l.color.a, 0.0f) << l.mesh;
        }
        city1 += piece.rfind("city1/", 0) == 0;
        city2 += piece.rfind("city2/", 0) == 0;
    }
    EXPECT_GE(city1, 5);
    EXPECT_GE(city2, 5);
    // An unknown piece answers with an empty list.
    EXPECT_TRUE(game::ArtMeshes::Layers("cover/nothing").empty());
    EXPECT_LT(game::ArtMeshes::Layers("glass/pane")[0].color.a, 1.0f) << "glass lets the street show through";
}

}  // namespace
