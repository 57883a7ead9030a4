/*
 * Switches a text element between its Korean form and the form the scene gave it. The scene's form
 * is saved once, just before the first Korean change, so a later Korean pass can't overwrite it
 * with Korean text.
 */
#include "game/ui/MultiLanguage.h"

#include "engine/ui/Text.h"
#include "game/progression/SaveManager.h"

namespace game {

void MultiLanguage::OnEnable() { Apply(); }

void MultiLanguage::Apply() {
    const SaveManager* save = SaveManager::instance.Get();
    engine::Text* text = GetComponent<engine::Text>();
    if (!save || !text) return;
    const bool korean = save->language == SaveManager::Language::Korea;
    if (!kept_) {
        if (!korean) return;  // nothing to undo yet
        kept_ = true;
        sceneText_ = text->text, sceneFont_ = text->font, sceneFontMaterial_ = text->fontMaterial;
    }
    if (korean) {
        text->font = save->korFont;
        text->fontMaterial = save->korFontMaterial;
        // An empty element gets the font only, so it doesn't start to show words.
        if (!text->text.empty()) text->SetText(kor);
    } else {
        text->font = sceneFont_;
        text->fontMaterial = sceneFontMaterial_;
        if (!text->text.empty()) text->SetText(sceneText_);
    }
}

}  // namespace game
