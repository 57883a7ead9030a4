#include "game/ui/MultiLanguage.h"

#include "engine/ui/Text.h"
#include "game/progression/SaveManager.h"

namespace game {

void MultiLanguage::OnEnable() {
    const SaveManager* save = SaveManager::instance.Get();
    if (!save || save->language != SaveManager::Language::Korea) return;
    engine::Text* text = GetComponent<engine::Text>();
    if (!text) return;
    text->font = save->korFont;
    text->fontMaterial = save->korFontMaterial;
    if (!text->text.empty()) text->SetText(kor);
}

}  // namespace game
