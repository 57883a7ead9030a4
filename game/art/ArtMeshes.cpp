/*
 * Builds the game's models in code from boxes and prisms, and lists them in two tables, one for
 * pieces and one for body parts. Each row joins a mesh name, the function that builds it and a
 * flat colour; a piece of several colours is split into meshes whose names share the part before
 * the dot. RegisterArtMeshes gives the mesh library the names and functions, while the ArtMeshes
 * queries read the same rows. Box and Prism take a centre, Block the middle of its underside, so
 * stacked blocks start where the one below ends.
 */
#include "game/art/ArtMeshes.h"

#include "engine/mesh/MeshLibrary.h"
#include "game/art/MeshBuilder.h"

#include <cmath>
#include <functional>
#include <memory>

namespace game {

namespace {

using engine::Mesh;
using glm::vec3;
using glm::vec4;
using Make = std::shared_ptr<Mesh> (*)();

// ---- weapons: grip at the origin, muzzle along +Z, about life size ----

std::shared_ptr<Mesh> HandGun() {
    // Parts are placed by their centres, so a change of size moves both ends. The slide's top is
    // 0.025 + 0.02 = 0.045, which is just where the front sight, centred at 0.05 and 0.01 high,
    // begins.
    return MeshBuilder()
        .Box({0, -0.05f, -0.01f}, {0.03f, 0.11f, 0.04f}, {-12, 0, 0})  // grip
        .Box({0, 0.025f, 0.04f}, {0.032f, 0.04f, 0.19f})                // slide
        .Box({0, -0.01f, 0.04f}, {0.012f, 0.03f, 0.05f})                // trigger guard
        .Box({0, 0.05f, 0.125f}, {0.006f, 0.01f, 0.01f})                // front sight
        .Build();
}

std::shared_ptr<Mesh> Shotgun() {
    // A prism stands along Y until turned; 90 degrees about X lays it along Z. The barrel runs
    // from z 0.145 to 0.695 and so starts 0.015 inside the receiver, which ends at 0.16, leaving
    // no gap.
    return MeshBuilder()
        .Box({0, -0.05f, -0.23f}, {0.045f, 0.1f, 0.28f}, {8, 0, 0})     // stock
        .Box({0, -0.045f, -0.02f}, {0.035f, 0.09f, 0.045f}, {-15, 0, 0})  // grip
        .Box({0, 0.02f, 0.05f}, {0.05f, 0.07f, 0.22f})                  // receiver
        .Prism({0, 0.04f, 0.42f}, 0.014f, 0.55f, 8, {90, 0, 0})         // barrel
        .Prism({0, 0.005f, 0.38f}, 0.013f, 0.45f, 8, {90, 0, 0})        // magazine tube
        .Box({0, 0.005f, 0.36f}, {0.05f, 0.045f, 0.16f})                // pump
        .Build();
}

std::shared_ptr<Mesh> M4() {
    // The receiver ends at z 0.17, where the handguard begins; the barrel starts at 0.35, 0.02
    // inside the handguard's end at 0.37. Lengthening one part means moving the next.
    return MeshBuilder()
        .Box({0, -0.01f, -0.28f}, {0.04f, 0.08f, 0.2f})                 // stock
        .Box({0, 0.01f, -0.15f}, {0.025f, 0.03f, 0.12f})                // buffer tube
        .Box({0, -0.05f, -0.02f}, {0.03f, 0.09f, 0.04f}, {-18, 0, 0})   // grip
        .Box({0, 0.02f, 0.06f}, {0.045f, 0.07f, 0.22f})                 // receiver
        .Box({0, -0.07f, 0.1f}, {0.028f, 0.14f, 0.06f}, {12, 0, 0})     // magazine
        .Box({0, 0.075f, 0.04f}, {0.02f, 0.04f, 0.1f})                  // carry handle
        .Box({0, 0.02f, 0.27f}, {0.05f, 0.055f, 0.2f})                  // handguard
        .Prism({0, 0.02f, 0.45f}, 0.009f, 0.2f, 8, {90, 0, 0})          // barrel
        .Box({0, 0.06f, 0.33f}, {0.008f, 0.035f, 0.012f})               // front sight
        .Build();
}

std::shared_ptr<Mesh> Uzi() {
    return MeshBuilder()
        .Box({0, 0.03f, 0.04f}, {0.05f, 0.07f, 0.26f})                  // body
        .Box({0, -0.07f, 0.0f}, {0.03f, 0.17f, 0.045f}, {-5, 0, 0})     // grip and magazine
        .Box({0, -0.015f, 0.05f}, {0.012f, 0.025f, 0.05f})              // trigger guard
        .Prism({0, 0.025f, 0.2f}, 0.009f, 0.07f, 8, {90, 0, 0})         // barrel
        .Box({0, 0.07f, -0.02f}, {0.008f, 0.015f, 0.012f})              // rear sight
        .Build();
}

std::shared_ptr<Mesh> Bazooka() {
    // The tube spans z -0.35 to 0.75. Each ring is wider than the tube and reaches 0.03 past its
    // end, to 0.78 and -0.38.
    return MeshBuilder()
        .Prism({0, 0.09f, 0.2f}, 0.055f, 1.1f, 10, {90, 0, 0})          // tube
        .Prism({0, 0.09f, 0.74f}, 0.07f, 0.08f, 10, {90, 0, 0})         // muzzle ring
        .Prism({0, 0.09f, -0.33f}, 0.068f, 0.1f, 10, {90, 0, 0})        // breech ring
        .Box({0, -0.02f, 0.0f}, {0.035f, 0.11f, 0.045f}, {-12, 0, 0})   // grip
        .Box({0, -0.02f, 0.25f}, {0.035f, 0.1f, 0.045f}, {-5, 0, 0})    // front grip
        .Box({-0.07f, 0.16f, 0.1f}, {0.03f, 0.05f, 0.09f})              // sight
        .Build();
}

// The gatling: a heavy housing held at the grip, with its barrel cluster a separate piece that
// spins about its own +Z axis (its origin is the cluster's axis at the housing's front).
std::shared_ptr<Mesh> Gatling() {
    // The bearing shares the housing's centre height of 0.07 and starts just inside its front face
    // at z 0.32, so the separate barrels need that same height to line up.
    return MeshBuilder()
        .Box({0, 0.07f, 0.12f}, {0.16f, 0.16f, 0.4f})                   // housing
        .Box({0, -0.06f, 0.0f}, {0.04f, 0.12f, 0.05f}, {-10, 0, 0})     // grip
        .Box({0, 0.19f, 0.1f}, {0.03f, 0.08f, 0.2f})                    // carry handle
        .Box({-0.14f, 0.02f, 0.12f}, {0.12f, 0.16f, 0.2f})              // ammunition box
        .Box({0, -0.02f, 0.28f}, {0.05f, 0.1f, 0.06f}, {10, 0, 0})      // front grip
        .Prism({0, 0.07f, 0.34f}, 0.07f, 0.05f, 12, {90, 0, 0})         // barrel bearing
        .Build();
}

std::shared_ptr<Mesh> GatlingBarrels() {
    MeshBuilder b;
    constexpr int kBarrels = 6;
    for (int i = 0; i < kBarrels; ++i) {
        // Spreads the barrels evenly round a circle: i = 1 gives 60 degrees, a centre at about
        // (0.0225, 0.039). With six of them neighbours stand 0.045 apart, so barrels 0.032 thick
        // leave a gap; more barrels would need a wider circle.
        const float a = 6.2831853f * float(i) / kBarrels;
        b.Prism({0.045f * std::cos(a), 0.045f * std::sin(a), 0.3f}, 0.016f, 0.6f, 6, {90, 0, 0});
    }
    // Both clamps must be wider than the cluster, whose outer edge is 0.045 + 0.016 = 0.061 from
    // the axis, or the barrels would poke through them.
    return b.Prism({0, 0, 0.52f}, 0.068f, 0.04f, 12, {90, 0, 0})         // front clamp
        .Prism({0, 0, 0.12f}, 0.064f, 0.04f, 12, {90, 0, 0})            // rear clamp
        .Build();
}

// A runner's machete: a wrapped grip, a guard and a long flat blade.
std::shared_ptr<Mesh> Blade() {
    // The pieces follow each other along Z: the blade starts at 0.06, the guard's front face, and
    // runs to 0.54, where the tilted point overlaps its end.
    return MeshBuilder()
        .Box({0, -0.02f, -0.02f}, {0.03f, 0.035f, 0.13f})                // grip
        .Box({0, -0.005f, 0.05f}, {0.012f, 0.07f, 0.02f})                // guard
        .Box({0, 0.0f, 0.3f}, {0.006f, 0.055f, 0.48f})                   // blade
        .Box({0, 0.01f, 0.56f}, {0.006f, 0.035f, 0.05f}, {20, 0, 0})     // point
        .Build();
}

// ---- cover, crates, glass: standing on y = 0, facing +Z ----

std::shared_ptr<Mesh> Wall() {
    // The cap and the foot are both wider and deeper than the body, so their faces stand clear of
    // its faces instead of sharing a plane. The whole is 1.2 high.
    return MeshBuilder().Block(0, 0, 0, {3, 1.1f, 0.3f}).Block(0, 1.1f, 0, {3.1f, 0.1f, 0.4f}).Block(0, 0, 0, {3.1f, 0.12f, 0.36f}).Build();
}

std::shared_ptr<Mesh> CarBody() {
    // The cabin starts at 0.25 + 0.55 = 0.8, the top of the body. The bumpers are centred on the
    // body's end faces at z 2.1 and -2.1, so half of each is sunk in.
    return MeshBuilder()
        .Block(0, 0.25f, 0, {1.8f, 0.55f, 4.2f})          // body
        .Block(0, 0.8f, -0.25f, {1.6f, 0.5f, 2.1f})       // cabin
        .Block(0, 0.25f, 2.1f, {1.7f, 0.25f, 0.12f})      // front bumper
        .Block(0, 0.25f, -2.1f, {1.7f, 0.25f, 0.12f})     // rear bumper
        .Build();
}

// A mesh of its own because a table row holds one colour. It stands 0.02 outside the cabin on each
// side and keeps within the cabin's height, 0.8 to 1.3, so resize the two together.
std::shared_ptr<Mesh> CarGlass() {
    // A band round the cabin, slightly proud of it, reads as its windows.
    return MeshBuilder().Block(0, 0.88f, -0.25f, {1.64f, 0.34f, 2.14f}).Build();
}

std::shared_ptr<Mesh> CarWheels() {
    MeshBuilder b;
    // The prisms are turned so that their axes lie along X. For a ten-sided wheel the distance
    // from centre to flat face is 0.34 * cos(18 degrees) = 0.3234, hence the height; a new radius
    // or side count needs a new value.
    for (float x : {-0.82f, 0.82f})
        for (float z : {-1.35f, 1.35f}) b.Prism({x, 0.3234f, z}, 0.34f, 0.24f, 10, {0, 0, 90});  // a flat face on the ground
    return b.Build();
}

std::shared_ptr<Mesh> Barrier() {
    return MeshBuilder().Block(0, 0, 0, {2, 0.25f, 0.6f}).Block(0, 0.25f, 0, {2, 0.3f, 0.38f}).Block(0, 0.55f, 0, {2, 0.3f, 0.2f}).Build();
}

std::shared_ptr<Mesh> BarrierStripes() {
    MeshBuilder b;
    // The stripes are 0.22 deep against the barrier's 0.2 at this height, so they show 0.01 on
    // both faces.
    for (float x : {-0.6f, 0.0f, 0.6f}) b.Block(x, 0.62f, 0, {0.25f, 0.14f, 0.22f});
    return b.Build();
}

std::shared_ptr<Mesh> Sandbags() {
    MeshBuilder b;
    const float bag = 0.5f, height = 0.16f;
    for (int row = 0; row < 4; ++row) {
        // The comparison counts as 1 in the top row, which therefore has three bags instead of
        // four.
        const int count = 4 - (row == 3);
        // Gives the x of the row's first bag: the row is centred, and odd rows are then shifted
        // right by a quarter of a bag so that the joints don't line up. Row 0 starts at -0.75, row
        // 1 at 0.25 - 0.75 - 0.125 = -0.625.
        const float offset = (row % 2) * bag * 0.5f - (count - 1) * bag * 0.5f - (row % 2) * bag * 0.25f;
        for (int i = 0; i < count; ++i) {
            // The disorder is computed, not random, so the mesh comes out the same every time. The
            // value lies between -2 and 2, giving at most 6 degrees: row 0 turns by -6, 3, -3 and
            // 6.
            const float turn = float((row * 7 + i * 3) % 5 - 2);  // a little disorder
            b.Box({offset + float(i) * bag, height * (float(row) + 0.5f), 0}, {bag * 0.98f, height, 0.32f}, {0, turn * 3, 0});
        }
    }
    return b.Build();
}

std::shared_ptr<Mesh> Crate() {
    MeshBuilder b;
    // Both crate pieces in the table use this mesh and differ by colour and mark. The lid is 0.7
    // wide to fit between the battens, whose inner faces are at x -0.35 and 0.35.
    b.Block(0, 0, 0, {0.8f, 0.5f, 0.5f});
    for (float x : {-0.38f, 0.38f}) b.Block(x, 0, 0, {0.06f, 0.52f, 0.52f});  // end battens
    b.Block(0, 0.5f, 0, {0.7f, 0.04f, 0.44f});                                   // lid
    for (float x : {-0.15f, 0.15f}) b.Block(x, 0.2f, 0, {0.08f, 0.08f, 0.56f});  // handles
    return b.Build();
}

// A band round the crate, 0.005 proud at front and back; it ends at 0.2, where the handles begin.
std::shared_ptr<Mesh> AmmoMark() { return MeshBuilder().Block(0, 0.12f, 0, {0.5f, 0.08f, 0.51f}).Build(); }

std::shared_ptr<Mesh> ExplosiveMark() {
    MeshBuilder b;
    b.Block(0, 0.21f, 0, {0.52f, 0.1f, 0.51f});
    // The band's front face is at z 0.255, and the cross, 0.01 thick and centred at 0.26, begins
    // exactly there.
    b.Box({0, 0.26f, 0.26f}, {0.06f, 0.26f, 0.01f}, {0, 0, 45});  // a cross on the front
    b.Box({0, 0.26f, 0.26f}, {0.06f, 0.26f, 0.01f}, {0, 0, -45});
    return b.Build();
}

// The pane's edges are tucked 0.01 into the frame on all four sides: it reaches x 0.95, while the
// frame's posts begin at 0.94.
std::shared_ptr<Mesh> GlassPane() { return MeshBuilder().Block(0, 0.05f, 0, {1.9f, 1.9f, 0.02f}).Build(); }

std::shared_ptr<Mesh> GlassFrame() {
    return MeshBuilder()
        .Block(0, 0, 0, {2, 0.06f, 0.06f})
        .Block(0, 1.94f, 0, {2, 0.06f, 0.06f})
        .Block(-0.97f, 0, 0, {0.06f, 2, 0.06f})
        .Block(0.97f, 0, 0, {0.06f, 2, 0.06f})
        .Build();
}

// ---- the first city: downtown ----

std::shared_ptr<Mesh> Tower() {
    MeshBuilder b;
    b.Block(0, 0, 0, {8, 20, 8});
    // Ledges sit at the floor lines, 3 apart, and are centred on them: floor 1 gives 2.9 to 3.1.
    // TowerWindows uses the same spacing, so change both together.
    for (int floor = 1; floor < 7; ++floor) b.Block(0, float(floor) * 3 - 0.1f, 0, {8.3f, 0.2f, 8.3f});  // ledges
    b.Block(0, 20, 0, {8.4f, 0.4f, 8.4f});                                                                 // cornice
    b.Block(1.5f, 20.4f, -1.5f, {2, 1.2f, 2});                                                             // roof housing
    return b.Build();
}

std::shared_ptr<Mesh> TowerWindows() {
    MeshBuilder b;
    // Each band circles the whole tower. The last one, from 18.9 to 20.3, runs up into the
    // cornice, which is wider and hides its top.
    for (int floor = 0; floor < 7; ++floor) b.Block(0, float(floor) * 3 + 0.9f, 0, {8.1f, 1.4f, 8.1f});
    return b.Build();
}

std::shared_ptr<Mesh> Shop() {
    return MeshBuilder().Block(0, 0, 0, {6, 5, 5}).Block(0, 5, 0, {6.2f, 0.3f, 5.2f}).Block(0, 0, 2.5f, {6, 0.4f, 0.2f}).Build();
}

std::shared_ptr<Mesh> ShopWindows() {
    return MeshBuilder().Block(-1.5f, 0.5f, 2.5f, {2.2f, 2, 0.06f}).Block(1.7f, 0.4f, 2.5f, {1.1f, 2.4f, 0.06f}).Build();
}

std::shared_ptr<Mesh> ShopAwning() { return MeshBuilder().Box({0, 3.0f, 3.0f}, {6, 0.08f, 1.2f}, {-20, 0, 0}).Build(); }

std::shared_ptr<Mesh> Road() { return MeshBuilder().Block(0, 0, 0, {10, 0.05f, 10}).Build(); }

std::shared_ptr<Mesh> RoadMarks() {
    MeshBuilder b;
    // The marks lie on the road's top at 0.05, so they must be raised if Road gets thicker.
    for (float z : {-3.75f, 0.0f, 3.75f}) b.Block(0, 0.05f, z, {0.15f, 0.01f, 2});
    return b.Build();
}

std::shared_ptr<Mesh> Sidewalk() {
    MeshBuilder b;
    b.Block(0, 0, 0, {10, 0.15f, 2});
    b.Block(0, 0, 1.0f, {10, 0.17f, 0.15f});  // kerb
    return b.Build();
}

std::shared_ptr<Mesh> Lamp() {
    // The lantern's top and the arm's underside meet at 4.21, and the post's top at 4.3 covers the
    // arm's root.
    return MeshBuilder()
        .Prism({0, 0.15f, 0}, 0.12f, 0.3f, 8)          // foot
        .Prism({0, 2.2f, 0}, 0.06f, 4.2f, 8)           // post
        .Box({0, 4.25f, 0.45f}, {0.08f, 0.08f, 0.9f})  // arm
        .Box({0, 4.15f, 0.85f}, {0.25f, 0.12f, 0.4f})  // lantern
        .Build();
}

std::shared_ptr<Mesh> Hydrant() {
    // One prism makes both outlets: it is 0.4 long, lies along X and passes through the body,
    // showing about 0.08 on each side.
    return MeshBuilder()
        .Prism({0, 0.3f, 0}, 0.12f, 0.6f, 8)
        .Prism({0, 0.63f, 0}, 0.1f, 0.08f, 8)
        .Prism({0, 0.35f, 0}, 0.05f, 0.4f, 6, {0, 0, 90})  // side outlets
        .Prism({0, 0.05f, 0}, 0.16f, 0.1f, 8)
        .Build();
}

// ---- the second city: the harbour ----

std::shared_ptr<Mesh> Warehouse() {
    MeshBuilder b;
    b.Block(0, 0, 0, {12, 6, 10});
    // The slopes mirror each other. At 15 degrees a slab reaches about 3.14 to each side of its
    // centre, so the two cross slightly at the ridge and overhang the walls, at x 6 and -6, by
    // about 0.19.
    b.Box({-3.05f, 6.85f, 0}, {6.5f, 0.25f, 10.4f}, {0, 0, 15});   // roof, two slopes
    b.Box({3.05f, 6.85f, 0}, {6.5f, 0.25f, 10.4f}, {0, 0, -15});
    b.Box({0, 6.7f, 5.0f}, {11.6f, 1.5f, 0.1f}, {0, 0, 0});       // gable front
    b.Box({0, 6.7f, -5.0f}, {11.6f, 1.5f, 0.1f}, {0, 0, 0});      // gable back
    return b.Build();
}

std::shared_ptr<Mesh> WarehouseDoors() {
    MeshBuilder b;
    for (float x : {-3.0f, 3.0f}) b.Block(x, 0, 5.0f, {3.6f, 4, 0.12f});
    return b.Build();
}

std::shared_ptr<Mesh> Apartment() {
    MeshBuilder b;
    b.Block(0, 0, 0, {8, 14, 6});
    b.Block(0, 14, 0, {8.3f, 0.4f, 6.3f});
    // Floors are 2.8 high, five making the 14 of the block. The ground floor gets no balcony; the
    // others touch the wall at z 3.
    for (int floor = 1; floor < 5; ++floor)
        for (float x : {-2.3f, 2.3f}) b.Block(x, float(floor) * 2.8f, 3.4f, {2.4f, 0.9f, 0.8f});  // balconies
    return b.Build();
}

std::shared_ptr<Mesh> ApartmentWindows() {
    MeshBuilder b;
    for (int floor = 0; floor < 5; ++floor)
        for (float x : {-2.3f, 0.0f, 2.3f}) b.Block(x, float(floor) * 2.8f + 1.0f, 3.0f, {1.3f, 1.5f, 0.08f});
    return b.Build();
}

std::shared_ptr<Mesh> HarbourRoad() {
    MeshBuilder b;
    b.Block(0, 0, 0, {10, 0.05f, 10});
    b.Block(3.5f, 0.05f, 2, {1.0f, 0.02f, 0.6f});  // a patch of repair
    return b.Build();
}

std::shared_ptr<Mesh> HarbourRoadMarks() {
    MeshBuilder b;
    // The lines run the tile's full length of 10, so tiles laid end to end give unbroken lines.
    for (float x : {-0.12f, 0.12f}) b.Block(x, 0.05f, 0, {0.1f, 0.01f, 10});  // double line
    return b.Build();
}

std::shared_ptr<Mesh> HarbourSidewalk() {
    MeshBuilder b;
    b.Block(0, 0, 0, {10, 0.12f, 2});
    for (float x : {-3.0f, 3.0f}) b.Prism({x, 0.35f, 0.7f}, 0.1f, 0.5f, 8);  // bollards
    return b.Build();
}

std::shared_ptr<Mesh> Container() {
    MeshBuilder b;
    b.Block(0, 0, 0, {6, 2.6f, 2.4f});
    // Nine ribs spaced 0.65 apart run from x -2.6 to 2.6 and stand 0.05 out of both long sides.
    for (int i = 0; i < 9; ++i) b.Block(-2.6f + float(i) * 0.65f, 0.1f, 0, {0.1f, 2.4f, 2.5f});  // ribs
    return b.Build();
}

std::shared_ptr<Mesh> Barrel() {
    return MeshBuilder().Prism({0, 0.45f, 0}, 0.29f, 0.9f, 12).Prism({0, 0.3f, 0}, 0.31f, 0.05f, 12).Prism({0, 0.62f, 0}, 0.31f, 0.05f, 12).Build();
}

// ---- the character's body parts: from the joint towards the next one (Pose.h's bind offsets) ----

std::shared_ptr<Mesh> Part(vec3 center, vec3 size) { return MeshBuilder().Box(center, size).Build(); }
// These parts have their joint at the origin and are centred on x = 0, so one mesh can serve the
// left and the right limb. Arms and legs hang down along -Y and begin slightly above the joint:
// the upper arm spans 0.02 to -0.3, which covers the seam when it bends.
std::shared_ptr<Mesh> Hips() { return Part({0, -0.02f, 0}, {0.34f, 0.16f, 0.2f}); }
std::shared_ptr<Mesh> Spine() { return Part({0, 0.11f, 0}, {0.3f, 0.22f, 0.18f}); }
std::shared_ptr<Mesh> Chest() { return Part({0, 0.12f, 0}, {0.44f, 0.26f, 0.22f}); }
std::shared_ptr<Mesh> Neck() { return Part({0, 0.05f, 0}, {0.1f, 0.12f, 0.1f}); }
// The small second box stands out of the front face and shows that the head looks along +Z.
std::shared_ptr<Mesh> Head() { return MeshBuilder().Box({0, 0.13f, 0}, {0.22f, 0.26f, 0.24f}).Box({0, 0.11f, 0.13f}, {0.04f, 0.05f, 0.03f}).Build(); }
std::shared_ptr<Mesh> UpperArm() { return Part({0, -0.14f, 0}, {0.11f, 0.32f, 0.11f}); }
std::shared_ptr<Mesh> LowerArm() { return Part({0, -0.13f, 0}, {0.09f, 0.27f, 0.09f}); }
std::shared_ptr<Mesh> Hand() { return Part({0, -0.05f, 0}, {0.08f, 0.1f, 0.1f}); }
std::shared_ptr<Mesh> UpperLeg() { return Part({0, -0.22f, 0}, {0.15f, 0.46f, 0.15f}); }
std::shared_ptr<Mesh> LowerLeg() { return Part({0, -0.22f, 0}, {0.12f, 0.45f, 0.12f}); }
// A boss's armour over the chest: a plate wider and deeper than the chest, and shoulder pads.
std::shared_ptr<Mesh> Armour() {
    // The plate is 0.05 wider and deeper than the chest on each side, so it encloses it; a larger
    // chest needs a larger plate.
    return MeshBuilder()
        .Box({0, 0.1f, 0}, {0.54f, 0.3f, 0.32f})
        .Box({-0.26f, 0.21f, 0}, {0.17f, 0.08f, 0.24f})
        .Box({0.26f, 0.21f, 0}, {0.17f, 0.08f, 0.24f})
        .Build();
}
std::shared_ptr<Mesh> Foot() { return Part({0, -0.015f, 0.05f}, {0.11f, 0.07f, 0.26f}); }

// One row of the tables below. The maker is a plain function pointer, so it takes no arguments and
// a variant in shape needs a function of its own.
struct MeshDef {
    const char* name;
    Make make;
    vec4 color;  // alpha below 1 for glass
};

// The rows of one piece must stand together, because Layers groups neighbours only, and a piece
// needs a row without a dot to be listed by Pieces. The gatling's barrels are named with an
// underscore, not a dot, which makes them a piece of their own.
const MeshDef kPieces[] = {
    {"weapon/hand_gun", HandGun, {0.16f, 0.16f, 0.18f, 1}},
    {"weapon/shotgun", Shotgun, {0.36f, 0.24f, 0.15f, 1}},
    {"weapon/m4", M4, {0.2f, 0.21f, 0.19f, 1}},
    {"weapon/uzi", Uzi, {0.1f, 0.1f, 0.11f, 1}},
    {"weapon/bazooka", Bazooka, {0.32f, 0.38f, 0.2f, 1}},
    {"weapon/gatling", Gatling, {0.24f, 0.25f, 0.22f, 1}},
    {"weapon/gatling_barrels", GatlingBarrels, {0.62f, 0.63f, 0.66f, 1}},
    {"weapon/blade", Blade, {0.74f, 0.76f, 0.8f, 1}},
    {"cover/wall", Wall, {0.62f, 0.6f, 0.56f, 1}},
    {"cover/car", CarBody, {0.7f, 0.12f, 0.1f, 1}},
    {"cover/car.glass", CarGlass, {0.2f, 0.3f, 0.4f, 1}},
    {"cover/car.wheels", CarWheels, {0.08f, 0.08f, 0.08f, 1}},
    {"cover/barrier", Barrier, {0.78f, 0.77f, 0.72f, 1}},
    {"cover/barrier.stripes", BarrierStripes, {0.85f, 0.2f, 0.12f, 1}},
    {"cover/sandbags", Sandbags, {0.62f, 0.55f, 0.38f, 1}},
    {"crate/ammo", Crate, {0.33f, 0.4f, 0.22f, 1}},
    {"crate/ammo.mark", AmmoMark, {0.92f, 0.78f, 0.2f, 1}},
    {"crate/explosive", Crate, {0.68f, 0.14f, 0.1f, 1}},
    {"crate/explosive.mark", ExplosiveMark, {0.95f, 0.85f, 0.15f, 1}},
    {"glass/pane", GlassPane, {0.75f, 0.88f, 1.0f, 0.35f}},
    {"glass/pane.frame", GlassFrame, {0.55f, 0.56f, 0.6f, 1}},
    {"city1/tower", Tower, {0.82f, 0.72f, 0.55f, 1}},
    {"city1/tower.windows", TowerWindows, {0.25f, 0.36f, 0.48f, 1}},
    {"city1/shop", Shop, {0.68f, 0.32f, 0.24f, 1}},
    {"city1/shop.windows", ShopWindows, {0.3f, 0.42f, 0.52f, 1}},
    {"city1/shop.awning", ShopAwning, {0.2f, 0.5f, 0.3f, 1}},
    {"city1/road", Road, {0.3f, 0.3f, 0.31f, 1}},
    {"city1/road.marks", RoadMarks, {0.95f, 0.95f, 0.9f, 1}},
    {"city1/sidewalk", Sidewalk, {0.7f, 0.66f, 0.6f, 1}},
    {"city1/lamp", Lamp, {0.2f, 0.25f, 0.22f, 1}},
    {"city1/hydrant", Hydrant, {0.85f, 0.2f, 0.12f, 1}},
    {"city2/warehouse", Warehouse, {0.45f, 0.52f, 0.58f, 1}},
    {"city2/warehouse.doors", WarehouseDoors, {0.72f, 0.45f, 0.2f, 1}},
    {"city2/apartment", Apartment, {0.55f, 0.58f, 0.62f, 1}},
    {"city2/apartment.windows", ApartmentWindows, {0.16f, 0.2f, 0.28f, 1}},
    {"city2/road", HarbourRoad, {0.2f, 0.21f, 0.23f, 1}},
    {"city2/road.marks", HarbourRoadMarks, {0.9f, 0.75f, 0.15f, 1}},
    {"city2/sidewalk", HarbourSidewalk, {0.5f, 0.52f, 0.54f, 1}},
    {"city2/container", Container, {0.2f, 0.4f, 0.6f, 1}},
    {"city2/barrel", Barrel, {0.6f, 0.3f, 0.15f, 1}},
};

// Kept apart from the pieces, so Layers and Pieces don't know these names. The colour is a plain
// white filler, as only the colours of kPieces are read here.
const MeshDef kBodyParts[] = {
    {"character/hips", Hips, vec4(1)},           {"character/spine", Spine, vec4(1)},
    {"character/chest", Chest, vec4(1)},         {"character/neck", Neck, vec4(1)},
    {"character/head", Head, vec4(1)},           {"character/upper_arm", UpperArm, vec4(1)},
    {"character/lower_arm", LowerArm, vec4(1)},  {"character/hand", Hand, vec4(1)},
    {"character/upper_leg", UpperLeg, vec4(1)},  {"character/lower_leg", LowerLeg, vec4(1)},
    {"character/foot", Foot, vec4(1)},          {"character/armour", Armour, vec4(1)},
};

// Turns "cover/car.glass" into "cover/car". Without a dot, find returns npos and substr keeps the
// whole name. The result is a view into the argument's characters, so it must not outlive them.
std::string_view PieceOf(std::string_view mesh) { return mesh.substr(0, mesh.find('.')); }

}  // namespace

// Looks up a piece by its exact name and returns its layers in table order. The reference stays
// valid until the program's statics are destroyed, since both possible results are static and
// constant.
const std::vector<ArtLayer>& ArtMeshes::Layers(std::string_view piece) {
    // Built on the first call only. The three "cover/car" rows, for example, become one entry with
    // three layers: the first row opens the entry and the next two find it at the back.
    static const auto table = [] {
        std::vector<std::pair<std::string, std::vector<ArtLayer>>> t;
        for (const MeshDef& d : kPieces) {
            if (t.empty() || t.back().first != PieceOf(d.name)) t.emplace_back(std::string(PieceOf(d.name)), std::vector<ArtLayer>{});
            t.back().second.push_back({d.name, d.color});
        }
        return t;
    }();
    // Returned for an unknown name, so callers get an empty list instead of a null. The full name
    // of a layer, such as "cover/car.glass", is also unknown here.
    static const std::vector<ArtLayer> none;
    for (const auto& [name, layers] : table)
        if (name == piece) return layers;
    return none;
}

std::vector<std::string> ArtMeshes::Pieces() {
    std::vector<std::string> names;
    // Keeps the rows whose name has no dot, so each piece appears once.
    for (const MeshDef& d : kPieces)
        if (PieceOf(d.name) == d.name) names.emplace_back(d.name);
    return names;
}

std::vector<std::string> ArtMeshes::MeshNames() {
    std::vector<std::string> names;
    // Here layers with a dot are included, and the body parts follow the pieces.
    for (const MeshDef& d : kPieces) names.emplace_back(d.name);
    for (const MeshDef& d : kBodyParts) names.emplace_back(d.name);
    return names;
}

// Passes the maker functions on without calling them, so no mesh is built in this loop.
void RegisterArtMeshes() {
    for (const MeshDef& d : kPieces) engine::MeshLibrary::AddGenerator(d.name, d.make);
    for (const MeshDef& d : kBodyParts) engine::MeshLibrary::AddGenerator(d.name, d.make);
}

}  // namespace game
