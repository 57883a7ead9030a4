#pragma once
// The game's gateway to the advertising service: rewarded videos for ammunition, a full heal and a
// retry, interstitials between stages, and the alerts when none is ready or one was skipped.

#include "engine/core/Component.h"
#include "game/SceneInstance.h"
#include "game/Signal.h"

#include <string>
#include <vector>

namespace game {

class AdWithEMPro : public engine::Component {
public:
    enum class AdType { ShotGun = 0, Rifle = 1, Uzi = 2, Bazooka = 3, Heal = 4, Retry = 5 };

    static inline SceneInstance<AdWithEMPro> instance{"AdWithEMPro"};

    /// A rewarded video paid out: rounds of a weapon (raised by the record once it holds them), a full heal,
    /// a retry; then, after a heal or a retry, the heal offer is spent.
    static inline Signal<int> roundsRewarded;
    static inline Signal<> healRewarded;
    static inline Signal<> retryRewarded;
    static inline Signal<> healOfferSpent;

    /// What the adverts ask of the record above (no answer: an English game, nothing logged, no
    /// rounds): whether the game speaks Korean, the analytics event of a reward, and the rounds of a
    /// weapon reward, which the record adds before it raises roundsRewarded.
    static inline Signal<bool&> koreanAsked;
    static inline Signal<const char*> rewardLogged;
    static inline Signal<int, int> roundsEarned;

    AdType adType = AdType::ShotGun;
    std::vector<engine::Handle<engine::GameObject>> weaponADs;

    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void OnEnable() override;
    /// Also runs when the component is destroyed while live, so the subscriptions never outlive it.
    void OnDisable() override;

    void ShotGun();
    void Rifle();
    void Uzi();
    void Bazooka();
    void Heal();
    void Retry();

    void ShowRewardAD();
    void ShowInterstitialAd();
    void RequestRewardBasedVideo();
    void GiveReward();

    void RewardedAdCompletedHandler(const std::string& network, const std::string& location);
    void RewardedAdSkippedHandler(const std::string& network, const std::string& location);
    void InterstitialAdCompletedHandler(const std::string& network, const std::string& location);

    static void Fields(engine::FieldTable<AdWithEMPro>& t);

private:
    std::vector<int> subscriptions_;
};

}  // namespace game
