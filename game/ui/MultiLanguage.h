#pragma once
// The Korean form of a text element: on a Korean game, each activation gives the element on the
// same object the Korean font and, unless it is empty, the text `kor`. English and Japanese games
// keep the text and font set in the scene. Apply brings the element in line with the current
// language at any time (the settings panel changes it while texts are shown).

#include "engine/core/Component.h"

#include <string>

namespace game {

class MultiLanguage : public engine::Component {
public:
    std::string kor;

    static void Fields(engine::FieldTable<MultiLanguage>& t) { t.Add("kor", &MultiLanguage::kor); }

    void OnEnable() override;
    /// The Korean text and font on a Korean game, else those the scene set.
    void Apply();

private:
    // The scene's text and font, taken before the first change.
    bool kept_ = false;
    std::string sceneText_, sceneFont_, sceneFontMaterial_;
};

}  // namespace game
