#pragma once
// The Korean form of a text element: on a Korean game, each activation gives the element on the
// same object the Korean font and, unless it is empty, the text `kor`. English and Japanese games
// keep the text and font set in the scene.

#include "engine/core/Component.h"

#include <string>

namespace game {

class MultiLanguage : public engine::Component {
public:
    std::string kor;

    static void Fields(engine::FieldTable<MultiLanguage>& t) { t.Add("kor", &MultiLanguage::kor); }

    void OnEnable() override;
};

}  // namespace game
