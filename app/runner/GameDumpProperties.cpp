// State-dump entries of the game's shared state, read through its singletons:
//
//   "globals": ["saveRecord", "player", "hud"]
//
// saveRecord: the 17 fields of the save record, as the save store keeps them (null with no SaveManager);
// player: {"weapon", "combo", "isAlive"} (null with no Player);
// hud: {"activeHearts", "bulletText", "stageText", "weaponTexts": [one per weapon index]} (null with
// no UIManager; a missing element reads null). The object property "text" is the text of an
// object's text element.

#include "app/runner/StateDump.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/combat/WeaponSelect.h"
#include "game/combat/WeaponSelectParent.h"
#include "game/player/Player.h"
#include "game/progression/SaveManager.h"
#include "game/ui/UIManager.h"

namespace app {
namespace {

using engine::Value;

Value TextOf(const engine::Handle<engine::Text>& text) { return text ? Value(text->text) : Value(); }

Value SaveRecord() {
    const game::SaveManager* save = game::SaveManager::instance.Get();
    if (!save) return Value();
    const engine::TypeFields& fields = engine::FieldsOf<game::SaveManager>();
    Value record = Value::MakeObject();
    for (std::string_view name : game::SaveManager::kRecordEntries) {
        const engine::FieldInfo* field = fields.FindField(name);
        record.Set(name, field ? field->type.Write(field->Address(static_cast<const void*>(save))) : Value());
    }
    return record;
}

Value PlayerState() {
    const game::Player* player = game::Player::instance.Get();
    if (!player) return Value();
    Value out = Value::MakeObject();
    out.Set("weapon", int(player->weapon));
    out.Set("combo", player->combo);
    out.Set("isAlive", player->isAlive);
    return out;
}

Value HudState() {
    const game::UIManager* ui = game::UIManager::instance.Get();
    if (!ui) return Value();
    Value out = Value::MakeObject();
    out.Set("activeHearts", ui->ActiveHearts());
    out.Set("bulletText", TextOf(ui->bulletText));
    out.Set("stageText", TextOf(ui->stageText));
    Value weapons = Value::MakeArray();
    if (const game::WeaponSelectParent* bar = ui->weaponSelectParent.Get())
        for (const auto& button : bar->weaponSelects) weapons.Push(button ? TextOf(button->textMesh) : Value());
    out.Set("weaponTexts", std::move(weapons));
    return out;
}

}  // namespace

void RegisterGameDumpProperties() {
    StateDump::RegisterGlobal("saveRecord", SaveRecord);
    StateDump::RegisterGlobal("player", PlayerState);
    StateDump::RegisterGlobal("hud", HudState);
    StateDump::RegisterProperty("text", [](engine::GameObject& o) {
        const engine::Text* text = o.GetComponent<engine::Text>();
        return text ? Value(text->text) : Value();
    });
}

}  // namespace app
