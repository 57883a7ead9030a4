#include "game/services/AdWithEMPro.h"

namespace game {

void AdWithEMPro::Awake() {}
void AdWithEMPro::Start() {}
void AdWithEMPro::OnEnable() {}
void AdWithEMPro::OnDisable() {}
void AdWithEMPro::OnDestroy() {}
void AdWithEMPro::ShotGun() {}
void AdWithEMPro::Rifle() {}
void AdWithEMPro::Uzi() {}
void AdWithEMPro::Bazooka() {}
void AdWithEMPro::Heal() {}
void AdWithEMPro::Retry() {}
void AdWithEMPro::ShowRewardAD() {}
void AdWithEMPro::ShowInterstitialAd() {}
void AdWithEMPro::RequestRewardBasedVideo() {}
void AdWithEMPro::GiveReward() {}
void AdWithEMPro::RewardedAdCompletedHandler(const std::string&, const std::string&) {}
void AdWithEMPro::RewardedAdSkippedHandler(const std::string&, const std::string&) {}
void AdWithEMPro::InterstitialAdCompletedHandler(const std::string&, const std::string&) {}

void AdWithEMPro::Fields(engine::FieldTable<AdWithEMPro>& t) {
    t.Add("adType", &AdWithEMPro::adType)
        .Add("weaponADs", &AdWithEMPro::weaponADs)
        .Method("ShotGun", &AdWithEMPro::ShotGun)
        .Method("Rifle", &AdWithEMPro::Rifle)
        .Method("Uzi", &AdWithEMPro::Uzi)
        .Method("Bazooka", &AdWithEMPro::Bazooka)
        .Method("Heal", &AdWithEMPro::Heal)
        .Method("Retry", &AdWithEMPro::Retry)
        .Method("ShowRewardAD", &AdWithEMPro::ShowRewardAD)
        .Method("ShowInterstitialAd", &AdWithEMPro::ShowInterstitialAd)
        .Method("RequestRewardBasedVideo", &AdWithEMPro::RequestRewardBasedVideo)
        .Method("GiveReward", &AdWithEMPro::GiveReward);
}

}  // namespace game
