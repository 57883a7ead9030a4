#include "engine/services/Advertising.h"

#include "engine/core/Log.h"
#include "engine/services/LocalAdProvider.h"

#include <algorithm>

namespace engine {

Advertising::Advertising() : provider_(std::make_unique<LocalAdProvider>()) {}
Advertising::~Advertising() = default;

void Advertising::SetProvider(std::unique_ptr<AdProvider> provider) {
    // Initialize gives the callback only to the provider held at that moment, so a later one would
    // never report back.
    if (initialized_) {
        Log::Warning("ads", "the provider cannot change after initialisation");
        return;
    }
    provider_ = std::move(provider);
}

LocalAdProvider* Advertising::Local() { return dynamic_cast<LocalAdProvider*>(provider_.get()); }

void Advertising::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    provider_->Initialize([this](AdKind kind, AdProvider::Ending ending, const std::string& network, const std::string& location) {
        Engine::Get().Hold(false);
        if (kind == AdKind::Interstitial) Raise(Event::InterstitialAdCompleted, network, location);
        else Raise(ending == AdProvider::Ending::Completed ? Event::RewardedAdCompleted : Event::RewardedAdSkipped, network, location);
    });
}

bool Advertising::Usable(const char* operation) const {
    if (initialized_) return true;
    Log::Warning("ads", std::string(operation) + " before the service is initialised; ignored");
    return false;
}

// Unlike loading and showing, asking before Initialize is answered with false and no warning, so
// it can be polled.
bool Advertising::IsRewardedAdReady() const { return initialized_ && provider_->IsReady(AdKind::Rewarded); }
bool Advertising::IsInterstitialAdReady() const { return initialized_ && provider_->IsReady(AdKind::Interstitial); }

void Advertising::LoadRewardedAd() {
    if (Usable("loading a rewarded ad")) provider_->Load(AdKind::Rewarded);
}
void Advertising::LoadInterstitialAd() {
    if (Usable("loading an interstitial ad")) provider_->Load(AdKind::Interstitial);
}
// An ad on show covers the game, which waits for it: held from the next frame until the ad ends.
void Advertising::Show(AdKind kind) {
    const bool rewarded = kind == AdKind::Rewarded;
    if (!Usable(rewarded ? "showing a rewarded ad" : "showing an interstitial ad")) return;
    if (provider_->Show(kind)) Engine::Get().Hold(true);
    else Log::Warning("ads", rewarded ? "no rewarded ad to show" : "no interstitial ad to show");
}
void Advertising::ShowRewardedAd() { Show(AdKind::Rewarded); }
void Advertising::ShowInterstitialAd() { Show(AdKind::Interstitial); }

int Advertising::Subscribe(Event event, Handler handler) {
    subscriptions_.push_back({nextId_, event, std::make_shared<const Handler>(std::move(handler))});
    return nextId_++;
}

void Advertising::Unsubscribe(int subscription) {
    std::erase_if(subscriptions_, [subscription](const Subscription& s) { return s.id == subscription; });
}

void Advertising::Raise(Event event, const std::string& network, const std::string& location) {
    // Handlers may subscribe or unsubscribe while this runs: walk the ids of this moment, kept on
    // the stack unless there are many (ads end in frames).
    constexpr size_t kOnStack = 16;
    int onStack[kOnStack];
    std::vector<int> many;
    size_t count = 0;
    for (const Subscription& s : subscriptions_) {
        if (s.event != event) continue;
        if (count == kOnStack) many.assign(onStack, onStack + kOnStack);
        if (count < kOnStack) onStack[count] = s.id;
        else many.push_back(s.id);
        ++count;
    }
    const int* ids = count > kOnStack ? many.data() : onStack;
    for (size_t i = 0; i < count; ++i) {
        const int id = ids[i];
        auto it = std::find_if(subscriptions_.begin(), subscriptions_.end(), [id](const Subscription& s) { return s.id == id; });
        if (it == subscriptions_.end()) continue;
        const std::shared_ptr<const Handler> h = it->handler;  // the handler may unsubscribe itself
        (*h)(network, location);
    }
}

// Ads play on real time: they run on while the game's time scale is 0 and while it is held.
void Advertising::OnPhase(FramePhase phase, float deltaSeconds) {
    if (phase == FramePhase::Input && initialized_) provider_->Tick(deltaSeconds);
}

}  // namespace engine
