// State-dump entries of the game's shared state, read through its singletons:
//
//   "globals": ["saveRecord", "player", "hud", "stage", "result"]
//
// saveRecord: the 17 fields of the save record, as the save store keeps them (null with no SaveManager);
// player: {"weapon", "combo", "isAlive"} (null with no Player);
// hud: {"activeHearts", "bulletText", "stageText", "weaponTexts": [one per weapon index]} (null with
// no UIManager; a missing element reads null);
// stage: {"stage", "timer", "totalPlayTime", "totalHeadshot"} of the SaveManager and {"killCount",
// "headShotCount"} of the GameManager (each null without its singleton; null with neither);
// result: the stage result screen's {"shown", "areaText", "clearTime", "headShotCount", "hpbonusText"}
// and the GameManager's "remainEnemy" counter (null with neither). The object property "text" is the text of an
// object's text element.

#include "app/runner/StateDump.h"

#include "engine/core/ComponentCalls.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/combat/WeaponSelect.h"
#include "game/combat/WeaponSelectParent.h"
#include "game/player/Player.h"
#include "game/progression/GameManager.h"
#include "game/progression/SaveManager.h"
#include "game/ui/ResultText.h"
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

Value StageState() {
    const game::SaveManager* save = game::SaveManager::instance.Get();
    const game::GameManager* tally = game::GameManager::instance.Get();
    if (!save && !tally) return Value();
    Value out = Value::MakeObject();
    out.Set("stage", save ? Value(save->stage) : Value());
    out.Set("killCount", tally ? Value(tally->killCount) : Value());
    out.Set("headShotCount", tally ? Value(tally->headShotCount) : Value());
    out.Set("timer", save ? Value(save->timer) : Value());
    out.Set("totalPlayTime", save ? Value(save->totalPlayTime) : Value());
    out.Set("totalHeadshot", save ? Value(save->totalHeadshot) : Value());
    return out;
}

Value ResultState() {
    // The result screen is no singleton: the scene's one, shown or not.
    const auto* screen = static_cast<const game::ResultText*>(engine::FindComponentByTypeInScene("ResultText"));
    const game::GameManager* tally = game::GameManager::instance.Get();
    if (!screen && !tally) return Value();
    Value out = Value::MakeObject();
    out.Set("shown", screen ? Value(screen->gameObject().ActiveInHierarchy()) : Value());
    out.Set("areaText", screen ? TextOf(screen->areaText) : Value());
    out.Set("clearTime", screen ? TextOf(screen->clearTime) : Value());
    out.Set("headShotCount", screen ? TextOf(screen->headShotCount) : Value());
    out.Set("hpbonusText", screen ? TextOf(screen->hpbonusText) : Value());
    out.Set("remainEnemy", tally ? TextOf(tally->remainEnemy) : Value());
    return out;
}

}  // namespace

void RegisterGameDumpProperties() {
    StateDump::RegisterGlobal("saveRecord", SaveRecord);
    StateDump::RegisterGlobal("player", PlayerState);
    StateDump::RegisterGlobal("hud", HudState);
    StateDump::RegisterGlobal("stage", StageState);
    StateDump::RegisterGlobal("result", ResultState);
    StateDump::RegisterProperty("text", [](engine::GameObject& o) {
        const engine::Text* text = o.GetComponent<engine::Text>();
        return text ? Value(text->text) : Value();
    });
}

}  // namespace app
