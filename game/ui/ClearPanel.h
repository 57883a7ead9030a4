#pragma once
// The final clear panel: grows in, fixes the run's total clear time as the record, shows the
// totals, and on confirming the typed nickname opens the ranking panel.

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

#include <string>

namespace game {

class ClearPanel : public engine::Component {
public:
    engine::Handle<engine::Text> cleartime;
    engine::Handle<engine::Text> headshot;
    engine::Handle<engine::InputField> nameField;
    engine::Handle<engine::GameObject> resultButton;
    engine::Handle<engine::GameObject> rankingPanel;

    void OnEnable() override;
    void OnDisable() override;
    void ShowRanking();

    /// `text` without the zero-width spaces (U+200B) at its start and end; those inside stay.
    static std::string TrimZeroWidthSpaces(std::string text);

    static void Fields(engine::FieldTable<ClearPanel>& t);

private:
    engine::Tween grow_;
};

}  // namespace game
