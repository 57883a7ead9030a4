/*
 * Pays out rewarded adverts and shows interstitials. A button method stores its kind in adType and
 * calls ShowRewardAD, which shows a loaded video or, when none is ready, requests one and tells
 * the player to retry. The payout comes later: the completion event, subscribed in OnEnable,
 * reaches GiveReward, which reads adType again and raises signals instead of touching ammunition
 * or hearts itself. A finished or skipped video is followed by a request for the next one.
 */
#include "game/services/AdWithEMPro.h"

#include "engine/core/Engine.h"
#include "engine/services/Advertising.h"
#include "engine/services/AlertDialog.h"
#include "game/services/AudioManager.h"

namespace game {
namespace {

engine::Advertising& Ads() { return engine::Engine::Get().GetSystem<engine::Advertising>(); }

// `weapon` and `rounds` are passed on unchanged through roundsEarned, and `event` through
// rewardLogged.
struct WeaponReward {
    int weapon;
    int rounds;
    const char* event;
};

/// The ammunition rewards, by AdType.
constexpr WeaponReward kWeaponRewards[] = {
    {1, 36, "get_shotgun"},
    {2, 120, "get_rifle"},
    {3, 240, "get_machinegun"},
    {4, 18, "get_bazooka"},
};

}  // namespace

void AdWithEMPro::Awake() {
    instance.Claim(this, Rival::RemovesItsObject);
    // The service can already be running when a reloaded scene wakes another copy of this
    // component, so it is initialised once.
    if (!Ads().IsInitialized()) Ads().Initialize();
}

void AdWithEMPro::OnDestroy() { instance.Release(this); }

void AdWithEMPro::Start() {
    if (!Ads().IsRewardedAdReady()) RequestRewardBasedVideo();
}

void AdWithEMPro::OnEnable() {
    using Event = engine::Advertising::Event;
    using Handler = void (AdWithEMPro::*)(const std::string&, const std::string&);
    const std::pair<Event, Handler> handlers[] = {
        {Event::RewardedAdCompleted, &AdWithEMPro::RewardedAdCompletedHandler},
        {Event::RewardedAdSkipped, &AdWithEMPro::RewardedAdSkippedHandler},
        {Event::InterstitialAdCompleted, &AdWithEMPro::InterstitialAdCompletedHandler},
    };
    // The handler is copied into the callback by an init-capture because C++17 does not let a
    // lambda capture a structured binding directly.
    for (const auto& [event, method] : handlers)
        subscriptions_.push_back(Ads().Subscribe(event, [self = engine::Handle(this), handler = method](const std::string& network, const std::string& location) {
            // The handle reads empty once the component is gone, so a late event is dropped
            // instead of calling into a destroyed object.
            if (self) (self.Get()->*handler)(network, location);
        }));
}

void AdWithEMPro::OnDisable() {
    // During shutdown the engine may already be gone, and Ads() would have nothing to look the
    // service up in.
    if (engine::Engine::Exists())
        for (int id : subscriptions_) Ads().Unsubscribe(id);
    // The ids are spent; leaving them would make the next OnDisable unsubscribe them a second
    // time.
    subscriptions_.clear();
}

// The kind is stored before the video is shown, because the completion event does not carry it.
// The five methods below work the same way.
void AdWithEMPro::ShotGun() {
    adType = AdType::ShotGun;
    ShowRewardAD();
}
void AdWithEMPro::Rifle() {
    adType = AdType::Rifle;
    ShowRewardAD();
}
void AdWithEMPro::Uzi() {
    adType = AdType::Uzi;
    ShowRewardAD();
}
void AdWithEMPro::Bazooka() {
    adType = AdType::Bazooka;
    ShowRewardAD();
}
void AdWithEMPro::Heal() {
    adType = AdType::Heal;
    ShowRewardAD();
}
void AdWithEMPro::Retry() {
    adType = AdType::Retry;
    ShowRewardAD();
}

void AdWithEMPro::ShowRewardAD() {
    if (Ads().IsRewardedAdReady()) {
        Ads().ShowRewardedAd();
        return;
    }
    RequestRewardBasedVideo();
    bool korean = false;
    koreanAsked.Raise(korean);
    if (korean)
        engine::AlertDialog::Show("광고 준비중", "리워드 광고를 불러오는 중입니다. 잠시후 다시 시도해 주세요.");
    else
        engine::AlertDialog::Show("No ads available", "Waiting for new ads. Please retry after a while");
}

// Does nothing when no interstitial is ready: no alert and no request, unlike ShowRewardAD.
void AdWithEMPro::ShowInterstitialAd() {
    if (Ads().IsInterstitialAdReady()) Ads().ShowInterstitialAd();
}

void AdWithEMPro::RequestRewardBasedVideo() { Ads().LoadRewardedAd(); }

void AdWithEMPro::GiveReward() {
    AudioManager::Play(AudioManager::EffectClips::GetItem);
    switch (adType) {
        case AdType::ShotGun:
        case AdType::Rifle:
        case AdType::Uzi:
        case AdType::Bazooka: {
            // The first four AdType values double as row numbers, so the table must keep their
            // order. Rifle is 1, which picks row 1: 120 rounds for weapon 2.
            const WeaponReward& reward = kWeaponRewards[int(adType)];
            rewardLogged.Raise(reward.event);
            roundsEarned.Raise(reward.weapon, reward.rounds);
            break;
        }
        case AdType::Heal:
            rewardLogged.Raise("get_heal");
            healRewarded.Raise();
            healOfferSpent.Raise();
            break;
        case AdType::Retry:
            rewardLogged.Raise("get_retry");
            retryRewarded.Raise();
            healOfferSpent.Raise();
            break;
    }
}

void AdWithEMPro::RewardedAdCompletedHandler(const std::string&, const std::string&) {
    // The next video is requested before the payout, so loading starts whatever the reward's
    // listeners do.
    RequestRewardBasedVideo();
    GiveReward();
}

void AdWithEMPro::RewardedAdSkippedHandler(const std::string&, const std::string&) {
    engine::AlertDialog::Show("No Reward", "Ad Skip");
    RequestRewardBasedVideo();
}

void AdWithEMPro::InterstitialAdCompletedHandler(const std::string&, const std::string&) { Ads().LoadInterstitialAd(); }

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
