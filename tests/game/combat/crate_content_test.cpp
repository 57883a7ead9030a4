// The game scene's supply crates and their effects: every crate of both cities with its hidden health
// bar, a mix of contents with each explosive crate beside another crate, and the pool's shell,
// blasts and dust ready to work and to be seen.

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Billboard.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/combat/BazookaExplosion.h"
#include "game/combat/GetMagazine.h"
#include "game/combat/ObjectPooler.h"
#include "game/combat/Trajectory3D.h"
#include "game/progression/SaveManager.h"
#include "game/ui/DisableTimer.h"
#include "tests/support/GameFixtures.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using game::GetMagazine;
using Kind = GetMagazine::Weapon;

// Loads the real game scene and inspects its objects as loaded, without stepping the engine, so a
// failure points at scene data or its loading. The fixture reaches the crates through the save
// manager's list of city containers, and the effects through the pool's templates, looked up by
// tag. The tests then check components, hierarchy and distances on those objects. FL_SOURCE_DIR
// must be a string supplied by the build, since the content path is formed from it.
const std::string kContent = std::string(FL_SOURCE_DIR) + "/content";

class CrateContent : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::SetContentFolder(kContent);
        const engine::Status loaded = engine::SceneLoader::LoadFile(engine.ActiveScene(), kContent + "/scenes/game.json");
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests use save
        // and pool without checking them again. It also returns before the lookups below can touch
        // a scene that did not load.
        ASSERT_TRUE(loaded) << loaded.Message();
        save = GameObject::Find("/SaveManager")->GetComponent<game::SaveManager>();
        pool = GameObject::Find("/ObjectPooler")->GetComponent<game::ObjectPooler>();
        ASSERT_TRUE(save && pool);
    }
    GameObject* Template(const std::string& tag) const { return test::PoolTemplate(*pool, tag); }
    std::vector<GameObject*> Crates() const {
        std::vector<GameObject*> out;
        // Crates are the direct children of a city container, gathered city by city. A null entry
        // ends its inner loop at once and adds nothing.
        for (const auto& city : save->explodables)
            for (int i = 0; city && i < city->ChildCount(); ++i) out.push_back(city->GetChild(i));
        return out;
    }

    engine::Engine engine;
    game::SaveManager* save = nullptr;
    game::ObjectPooler* pool = nullptr;
};

TEST_F(CrateContent, EveryCrateCarriesItsContentAndAHiddenWorldSpaceHealthBar) {
    const std::vector<GameObject*> crates = Crates();
    // At least nine crates must exist; an empty list would let the loop below pass without
    // checking anything.
    ASSERT_GT(crates.size(), 8u);
    for (GameObject* crate : crates) {
        SCOPED_TRACE(crate->Path());
        EXPECT_EQ(crate->tag, "Explodable");
        const GetMagazine* magazine = crate->GetComponent<GetMagazine>();
        ASSERT_TRUE(magazine);
        EXPECT_GT(magazine->hp, 0);
        ASSERT_TRUE(magazine->hpBar);
        EXPECT_EQ(magazine->hpBar->type, engine::Image::Type::Filled);
        // Climbs from the bar image to its frame and on to the display, whose parent must be the
        // crate. The null step lets a bar nested too shallowly fail the assertion instead of
        // crashing.
        const GameObject* frame = magazine->hpBar->gameObject().Parent();
        const GameObject* display = frame ? frame->Parent() : nullptr;
        ASSERT_TRUE(display);
        EXPECT_EQ(display->Parent(), crate);
        EXPECT_FALSE(display->ActiveSelf()) << "no bar on a whole crate";
        const auto* canvas = display->GetComponent<engine::Canvas>();
        ASSERT_TRUE(canvas);
        EXPECT_EQ(canvas->renderMode, engine::Canvas::RenderMode::WorldSpace);
        EXPECT_FALSE(magazine->hpBar->raycastTarget) << "the bar takes no touches";
    }
}

TEST_F(CrateContent, TheCratesHoldEveryContentAndEachExplosiveOneHasANeighbourInItsBlast) {
    GameObject* blast = Template("bazookaExplosion");
    ASSERT_TRUE(blast && blast->GetComponent<engine::SphereCollider>());
    const float reach = blast->GetComponent<engine::SphereCollider>()->radius;
    std::set<Kind> kinds;
    for (GameObject* crate : Crates()) {
        const Kind kind = crate->GetComponent<GetMagazine>()->weapon;
        kinds.insert(kind);
        if (kind != Kind::Explosion) continue;
        int near = 0;
        // The bool adds 1 for a crate other than this one, under the same city, whose centre is
        // strictly nearer than the blast radius. With a radius of 5, a crate 4.9 away counts and
        // one exactly 5 away does not.
        for (GameObject* other : Crates())
            near += other != crate && other->Parent() == crate->Parent() &&
                    glm::distance(other->transform.Position(), crate->transform.Position()) < reach;
        EXPECT_GT(near, 0) << crate->Path();
    }
    // The kinds are gathered over all cities together, so one city may lack a content that another
    // holds.
    for (Kind k : {Kind::HandGun, Kind::ShotGun, Kind::M4, Kind::Uzi, Kind::Bazooka, Kind::HP, Kind::Explosion})
        EXPECT_TRUE(kinds.count(k)) << int(k);
}

TEST_F(CrateContent, TheShellTheBlastsAndTheDustAreReadyAndVisible) {
    GameObject* shell = Template("bazookaBullet");
    ASSERT_TRUE(shell);
    EXPECT_TRUE(shell->GetComponent<game::Trajectory3D>());

    for (const char* tag : {"bazookaExplosion", "playerExplosion"}) {
        SCOPED_TRACE(tag);
        GameObject* blast = Template(tag);
        ASSERT_TRUE(blast);
        const auto* volume = blast->GetComponent<engine::SphereCollider>();
        ASSERT_TRUE(volume);
        EXPECT_TRUE(volume->isTrigger);
        EXPECT_TRUE(blast->GetComponent<game::DisableTimer>()) << "back to the pool on its own";
        // Comparing two bools checks both directions: the component must be present on the
        // bazooka's blast and absent from the player's.
        EXPECT_EQ(bool(blast->GetComponent<game::BazookaExplosion>()), std::string(tag) == "bazookaExplosion");
        if (std::string(tag) == "playerExplosion") {
            EXPECT_EQ(blast->tag, "PlayerExplosion") << "the volume's own object";
        }
        std::vector<engine::Billboard*> flames;
        blast->GetComponentsInChildren(flames, true);
        EXPECT_GE(flames.size(), 3u);
    }

    GameObject* dust = Template("dust");
    ASSERT_TRUE(dust);
    std::vector<engine::Billboard*> puffs;
    dust->GetComponentsInChildren(puffs, true);
    // Fatal when empty, because the loop below would otherwise pass with nothing to check.
    ASSERT_FALSE(puffs.empty());
    for (const engine::Billboard* puff : puffs) EXPECT_FALSE(puff->additive) << "dust blends, it does not glow";
    EXPECT_TRUE(dust->GetComponent<game::DisableTimer>());
}

}  // namespace
