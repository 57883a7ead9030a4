// The art gallery: it shows every piece, names only sprites that exist, and runs headless
// without a warning.

#include "engine/anim/Animator.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/Decal.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteLibrary.h"
#include "game/art/ArtMeshes.h"
#include "game/art/ArtPiece.h"
#include "game/art/ArtSprites.h"
#include "game/art/CharacterModel.h"
#include "tests/support/WarningFreeRun.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

const std::string kGallery = std::string(FL_SOURCE_DIR) + "/content/scenes/gallery.json";

// Loads the scene, walks its whole tree once to gather what it shows, and compares that with the
// registered pieces and sprites, so a new piece left out of the gallery fails here. Then it plays
// the scene and records the player's states.
TEST(GalleryScene, ShowsEveryPieceEveryIconAndEveryKindOfCharacterInEveryPose) {
    engine::Application::SetContentFolder(std::string(FL_SOURCE_DIR) + "/content");
    engine::Engine engine;
    const engine::Status loaded = engine::SceneLoader::LoadFile(engine.ActiveScene(), kGallery);
    ASSERT_TRUE(loaded) << loaded.Message();

    // Sets, because a piece, sprite or kind may be shown more than once and only its presence
    // counts.
    std::set<std::string> pieces, sprites;
    std::set<int> kinds;
    std::vector<engine::GameObject*> stack;
    for (engine::Transform* root : engine.ActiveScene().Roots()) stack.push_back(&root->gameObject());
    while (!stack.empty()) {
        // Depth-first with an explicit stack: an object is popped once and pushes its children, so
        // the walk reaches the whole tree whatever its depth.
        engine::GameObject* o = stack.back();
        stack.pop_back();
        for (int i = 0; i < o->ChildCount(); ++i) stack.push_back(o->GetChild(i));
        if (auto* p = o->GetComponent<game::ArtPiece>()) pieces.insert(p->piece);
        if (auto* m = o->GetComponent<game::CharacterModel>()) kinds.insert(int(m->GetKind()));
        if (auto* image = o->GetComponent<engine::Image>()) {
            EXPECT_TRUE(engine::SpriteLibrary::Has(image->sprite)) << o->Path() << ": " << image->sprite;
            sprites.insert(image->sprite);
        }
        // A decal may leave its sprite empty and is then skipped, while an image must name one
        // that exists.
        if (auto* decal = o->GetComponent<engine::Decal>(); decal && !decal->sprite.empty()) {
            EXPECT_TRUE(engine::SpriteLibrary::Has(decal->sprite)) << o->Path() << ": " << decal->sprite;
            sprites.insert(decal->sprite);
        }
    }
    for (const std::string& piece : game::ArtMeshes::Pieces()) EXPECT_TRUE(pieces.count(piece)) << piece << " is not shown";
    for (const auto& sprite : game::ArtSprites::List()) EXPECT_TRUE(sprites.count(sprite.name)) << sprite.name << " is not shown";
    EXPECT_EQ(kinds.size(), 4u);

    // The player goes through every pose of the list in one cycle.
    auto* animator = engine::GameObject::Find("/Characters/Player")->GetComponent<engine::Animator>();
    std::set<std::string> states;
    // 16 s at 60 frames a second is 960 steps. Sampling after each one catches a state that lasts
    // only a few frames.
    for (int frame = 0; frame < 16 * 60; ++frame) {
        engine.Step(1.0f / 60);
        states.insert(std::string(animator->CurrentStateName()));
    }
    // Other states may occur as well; only these ten are required.
    for (const char* state : {"Unarmed", "Aim", "ShootHandGun", "Reloading", "Damage", "Run", "Crouch", "Defend", "MeleeAttack1", "Death"})
        EXPECT_TRUE(states.count(state)) << state;
    engine::Application::SetContentFolder("");
}

TEST(GalleryScene, RunsHeadlessThroughEveryPoseWithoutAWarning) {
    test::ExpectWarningFreeRun({kGallery}, 16);  // every character through its ten poses
}

}  // namespace
