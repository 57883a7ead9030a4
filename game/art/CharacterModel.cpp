/*
 * Builds a jointed figure out of named child objects and poses it from an animator. Preload or
 * Awake, whichever comes first, picks the palette and builds the parts, whose handles then stay in
 * parts_ for posing. Enabling the model lists it with the pose system and poses it at once; from
 * then on the system poses it in each animation phase until it is disabled. Size is applied at the
 * hips alone, and both building and posing depend on that.
 */
#include "game/art/CharacterModel.h"

#include "engine/core/Log.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/MeshLibrary.h"
#include "engine/mesh/MeshRenderer.h"
#include "game/art/ArtMeshes.h"

#include <glm/vec4.hpp>

namespace game {

namespace {

using engine::BodyPart;
using glm::vec4;

// One look. The skin colour covers neck, head and hands, so the shooter's dark mask colour is on
// its hands too. Bare arms come from giving sleeves the same numbers as skin, as the melee row
// does with 0.78, 0.58, 0.42.
struct Palette {
    const char* name;
    CharacterModel::Kind kind;
    vec4 skin, shirt, sleeves, trousers, boots;
    float size;
};

// Rows must stand in the order of CharacterModel::Kind, because PaletteOf indexes by the enum's
// value: Boss is 3 and reads the fourth row. A new kind needs its row at the matching place.
const Palette kPalettes[] = {
    // The player: navy jacket, khaki trousers.
    {"player", CharacterModel::Kind::Player, {0.93f, 0.76f, 0.6f, 1}, {0.16f, 0.3f, 0.56f, 1}, {0.14f, 0.26f, 0.5f, 1},
     {0.58f, 0.52f, 0.36f, 1}, {0.22f, 0.16f, 0.1f, 1}, 1.0f},
    // Shooting enemies: red shirts, grey trousers, a dark mask.
    {"shooter", CharacterModel::Kind::ShootingEnemy, {0.2f, 0.18f, 0.18f, 1}, {0.66f, 0.14f, 0.12f, 1}, {0.55f, 0.12f, 0.1f, 1},
     {0.3f, 0.3f, 0.33f, 1}, {0.08f, 0.08f, 0.08f, 1}, 1.0f},
    // Melee enemies: green vests, bare arms, brown trousers.
    {"melee", CharacterModel::Kind::MeleeEnemy, {0.78f, 0.58f, 0.42f, 1}, {0.3f, 0.5f, 0.2f, 1}, {0.78f, 0.58f, 0.42f, 1},
     {0.38f, 0.26f, 0.15f, 1}, {0.15f, 0.1f, 0.06f, 1}, 1.0f},
    // Bosses: black and purple, a third taller.
    {"boss", CharacterModel::Kind::Boss, {0.85f, 0.68f, 0.55f, 1}, {0.35f, 0.12f, 0.45f, 1}, {0.12f, 0.12f, 0.14f, 1},
     {0.12f, 0.12f, 0.14f, 1}, {0.05f, 0.05f, 0.05f, 1}, 1.35f},
};

const vec4 kArmourColor{0.2f, 0.21f, 0.22f, 1};

const Palette& PaletteOf(CharacterModel::Kind kind) { return kPalettes[size_t(kind)]; }

// Left and right limbs share one mesh.
const char* MeshOf(BodyPart p) {
    switch (p) {
        case BodyPart::Hips: return "character/hips";
        case BodyPart::Spine: return "character/spine";
        case BodyPart::Chest: return "character/chest";
        case BodyPart::Neck: return "character/neck";
        case BodyPart::Head: return "character/head";
        case BodyPart::UpperArmL: case BodyPart::UpperArmR: return "character/upper_arm";
        case BodyPart::LowerArmL: case BodyPart::LowerArmR: return "character/lower_arm";
        case BodyPart::HandL: case BodyPart::HandR: return "character/hand";
        case BodyPart::UpperLegL: case BodyPart::UpperLegR: return "character/upper_leg";
        case BodyPart::LowerLegL: case BodyPart::LowerLegR: return "character/lower_leg";
        case BodyPart::FootL: case BodyPart::FootR: return "character/foot";
        case BodyPart::Count: break;
    }
    return "";
}

// The default case takes in the hips and both halves of the legs, so a new body part would be
// painted as trousers until it gets a case.
vec4 ColorOf(BodyPart p, const Palette& c) {
    switch (p) {
        case BodyPart::Neck: case BodyPart::Head: case BodyPart::HandL: case BodyPart::HandR: return c.skin;
        case BodyPart::Spine: case BodyPart::Chest: return c.shirt;
        case BodyPart::UpperArmL: case BodyPart::UpperArmR: case BodyPart::LowerArmL: case BodyPart::LowerArmR: return c.sleeves;
        case BodyPart::FootL: case BodyPart::FootR: return c.boots;
        default: return c.trousers;
    }
}

/// Puts a mesh of the library on an object, painted.
void Paint(engine::GameObject& object, const std::string& mesh, const vec4& color) {
    // Components already on the object are reused, so painting a copied part again does not give
    // it a second filter or renderer.
    auto* filter = object.GetComponent<engine::MeshFilter>();
    if (!filter) filter = object.AddComponent<engine::MeshFilter>();
    filter->primitive = mesh;
    filter->SetMesh(engine::MeshLibrary::Get(mesh));
    auto* renderer = object.GetComponent<engine::MeshRenderer>();
    if (!renderer) renderer = object.AddComponent<engine::MeshRenderer>();
    renderer->SetColor(color);
}

}  // namespace

// Scale factor from the palette row: a boss has 1.35, which makes the 1.8 m bind pose 2.43 m tall.
float CharacterModel::Size() const { return PaletteOf(kind_).size; }

engine::GameObject* CharacterModel::Part(BodyPart part) const {
    return part == BodyPart::Count ? nullptr : parts_[size_t(part)].Get();
}

void CharacterModel::Preload() { Prepare(); }

void CharacterModel::Awake() { Prepare(); }

// Runs its work once: after a Preload, Awake finds prepared_ set and returns. Later changes to
// palette or weapon therefore don't rebuild the figure.
void CharacterModel::Prepare() {
    if (prepared_) return;
    prepared_ = true;
    // Player is the fallback: a palette name that matches no row leaves this kind in place, and
    // the figure is still built after the warning.
    kind_ = Kind::Player;
    bool known = false;
    for (const Palette& p : kPalettes)
        if (palette == p.name) kind_ = p.kind, known = true;
    if (!known) engine::Log::Warning("art", "unknown character palette \"" + palette + "\" on " + gameObject().Path());
    // An animator set beforehand is kept; only an empty handle falls back to the one on this
    // object.
    if (!animator) animator = engine::Handle<engine::Animator>(GetComponent<engine::Animator>());
    Build();
}

void CharacterModel::Build() {
    const Palette& colors = PaletteOf(kind_);
    // Parents must come before their children in BodyPart, since each part looks up its parent's
    // handle filled by an earlier turn. A part whose parent has no object is skipped.
    for (int i = 0; i < engine::kBodyPartCount; ++i) {
        const BodyPart part = BodyPart(i);
        const BodyPart parent = engine::BodyPartParent(part);
        engine::GameObject* above = parent == BodyPart::Count ? &gameObject() : parts_[size_t(parent)].Get();
        if (!above) continue;
        // A copied figure already has its parts: reuse them.
        const std::string name(engine::BodyPartName(part));
        engine::Transform* found = above->transform.Find(name);
        engine::GameObject* object = found ? &found->gameObject() : engine::GameObject::Create(name, above);
        // The hips' offset lies outside their own scale, so it is multiplied here. Other parts
        // inherit the scale: under a boss's hips an offset of 0.2 already spans 0.27, and
        // multiplying it too would apply the size twice.
        object->transform.SetLocalPosition(engine::BodyPartBindOffset(part) * (part == BodyPart::Hips ? colors.size : 1.0f));
        if (part == BodyPart::Hips) object->transform.SetLocalScale(glm::vec3(colors.size));
        Paint(*object, MeshOf(part), ColorOf(part, colors));
        parts_[size_t(i)] = engine::Handle<engine::GameObject>(object);
    }
    // A boss wears armour over its chest: it reads heavier than the others, not only taller.
    if (engine::GameObject* chest = Part(BodyPart::Chest); chest && kind_ == Kind::Boss) {
        engine::Transform* found = chest->transform.Find("Armour");
        engine::GameObject* armour = found ? &found->gameObject() : engine::GameObject::Create("Armour", chest);
        Paint(*armour, "character/armour", kArmourColor);
    }
    engine::GameObject* hand = Part(BodyPart::HandR);
    if (weapon.empty() || !hand) return;
    const std::string mesh = "weapon/" + weapon;
    const std::vector<ArtLayer>& layers = ArtMeshes::Layers(mesh);
    // Checked before the Weapon object is created, so an unknown name adds nothing to the hand.
    if (layers.empty()) {
        engine::Log::Warning("art", "unknown weapon \"" + weapon + "\" on " + gameObject().Path());
        return;
    }
    engine::Transform* found = hand->transform.Find("Weapon");
    engine::GameObject* held = found ? &found->gameObject() : engine::GameObject::Create("Weapon", hand);
    // The weapon's muzzle (+Z) along the hand's fingers (-Y), its top (+Y) to the back of the hand (+Z).
    held->transform.SetLocalPosition({0, -0.06f, 0.02f});
    // A quarter turn about X takes (0, 0, 1) to (0, -1, 0) and (0, 1, 0) to (0, 0, 1).
    held->transform.SetLocalEulerAngles({90, 0, 0});
    Paint(*held, mesh, layers[0].color);
}

// Parts other than the hips only turn; their positions stay as Build set them. Without an animator
// the figure keeps its present pose, and parts that have been destroyed are passed over.
void CharacterModel::ApplyPose() {
    engine::Animator* a = animator.Get();
    if (!a) return;
    const engine::Pose& pose = a->CurrentPose();
    const float size = Size();
    for (int i = 0; i < engine::kBodyPartCount; ++i) {
        engine::GameObject* object = parts_[size_t(i)].Get();
        if (!object) continue;
        object->transform.SetLocalRotation(pose.rotations[size_t(i)]);
        if (BodyPart(i) == BodyPart::Hips)
            object->transform.SetLocalPosition((engine::BodyPartBindOffset(BodyPart::Hips) + pose.hipsOffset) * size);
    }
}

// Posing here as well means a figure enabled after the animation phase doesn't wait for the next
// one to take its pose.
void CharacterModel::OnEnable() {
    if (auto* system = engine::Engine::Get().FindSystem<CharacterPoseSystem>()) system->Add(*this);
    ApplyPose();
}

void CharacterModel::OnDisable() {
    if (auto* system = engine::Engine::Get().FindSystem<CharacterPoseSystem>()) system->Remove(*this);
}

// The slot is kept in the model itself, and Remove needs nothing else to find the entry.
void CharacterPoseSystem::Add(CharacterModel& m) { models_.Add(m, m.systemSlot_); }

void CharacterPoseSystem::Remove(CharacterModel& m) { models_.Remove(m.systemSlot_); }

void CharacterPoseSystem::OnPhase(engine::FramePhase phase, float) {
    if (phase != engine::FramePhase::Animation) return;
    models_.ForEach([](CharacterModel& m) { m.ApplyPose(); });
}

}  // namespace game
