#pragma once
// The own-rank line of the title: "Rank #" and the player's place in the downloaded table.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"

namespace game {

class YourRanking : public engine::Component {
public:
    engine::Handle<engine::Text> text;

    void OnEnable() override;
    engine::Routine RankingDataLoad();

    static void Fields(engine::FieldTable<YourRanking>& t);
};

}  // namespace game
