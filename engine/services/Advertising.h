#pragma once
// The advertising service: rewarded and interstitial video ads from a provider, with the completed,
// skipped and interstitial-completed events delivered on the main thread. An ad on show covers the
// game, which waits for it (Engine::Hold) from the frame after it starts until it ends.

#include "engine/core/Engine.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class LocalAdProvider;

enum class AdKind { Rewarded, Interstitial };

/// A source of ads (an ad network's SDK, or the local provider). Called on the main thread.
class AdProvider {
public:
    /// How a shown ad ended.
    enum class Ending { Completed, Skipped };
    using Finished = std::function<void(AdKind kind, Ending ending, const std::string& network, const std::string& location)>;

    virtual ~AdProvider() = default;
    virtual void Initialize(Finished onFinished) = 0;
    virtual bool IsReady(AdKind kind) const = 0;
    virtual void Load(AdKind kind) = 0;
    /// Starts showing a ready ad; false when none is ready or one is already showing.
    virtual bool Show(AdKind kind) = 0;
    /// Advances on real time, once per frame.
    virtual void Tick(float realSeconds) {}
};

/// `Engine::Get().GetSystem<Advertising>()`; served by a LocalAdProvider unless another is set.
class Advertising : public EngineSystem {
public:
    enum class Event { RewardedAdCompleted, RewardedAdSkipped, InterstitialAdCompleted };
    using Handler = std::function<void(const std::string& network, const std::string& location)>;

    Advertising();
    ~Advertising() override;

    bool IsInitialized() const { return initialized_; }
    void Initialize();

    bool IsRewardedAdReady() const;
    void LoadRewardedAd();
    void ShowRewardedAd();
    bool IsInterstitialAdReady() const;
    void LoadInterstitialAd();
    void ShowInterstitialAd();

    /// Handlers run on the main thread in the Input phase. A handler may unsubscribe itself or others.
    int Subscribe(Event event, Handler handler);
    void Unsubscribe(int subscription);

    /// Replaces the provider (before Initialize).
    void SetProvider(std::unique_ptr<AdProvider> provider);
    AdProvider& Provider() { return *provider_; }
    /// The local provider, or null when another serves.
    LocalAdProvider* Local();

    void OnPhase(FramePhase phase, float deltaSeconds) override;

private:
    void Show(AdKind kind);
    void Raise(Event event, const std::string& network, const std::string& location);
    bool Usable(const char* operation) const;

    struct Subscription {
        int id;
        Event event;
        /// Shared, so that a raise holds it without copying what it captured.
        std::shared_ptr<const Handler> handler;
    };
    std::unique_ptr<AdProvider> provider_;
    std::vector<Subscription> subscriptions_;
    int nextId_ = 1;
    bool initialized_ = false;
};

}  // namespace engine
