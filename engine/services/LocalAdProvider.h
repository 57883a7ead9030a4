#pragma once
// Ads served by the game itself: after a short load an ad is ready; showing it plays an in-game ad
// card for a few seconds, with a skip control that appears after a moment. Headless-first: the card
// is state, a timer and callbacks; the interface draws it from Showing() (engine/ui/AdCardView.h),
// and its skip control calls PressSkip().

#include "engine/services/Advertising.h"

#include <optional>
#include <string_view>

namespace engine {

class LocalAdProvider : public AdProvider {
public:
    /// How ads behave: served and watched to the end unless skipped; served and skipped as soon as the
    /// skip control appears; or never served.
    enum class Mode { Complete, Skip, NoFill };

    struct Settings {
        float loadSeconds = 1.0f;
        float rewardedSeconds = 5.0f;
        float interstitialSeconds = 3.0f;
        float skipAfterSeconds = 1.5f;
    };

    /// The card on screen.
    struct Card {
        AdKind kind = AdKind::Rewarded;
        float elapsed = 0;
        float length = 0;
        bool canSkip = false;
        /// Seconds into the card when the skip control appears.
        float skipAt = 0;
        float Remaining() const { return length > elapsed ? length - elapsed : 0; }
        float UntilSkip() const { return skipAt > elapsed ? skipAt - elapsed : 0; }
    };

    static constexpr const char* kNetwork = "local";

    LocalAdProvider() = default;
    explicit LocalAdProvider(Settings settings) : settings_(settings) {}

    /// "complete", "skip" or "nofill" (the --ads flag).
    static std::optional<Mode> ModeFromName(std::string_view name);
    void SetMode(Mode mode) { mode_ = mode; }
    Mode GetMode() const { return mode_; }
    Settings& GetSettings() { return settings_; }

    /// The card being shown, or null.
    const Card* Showing() const { return showing_ ? &card_ : nullptr; }
    /// The viewer presses the skip control; false while it is not shown (or no card is).
    bool PressSkip();

    void Initialize(Finished onFinished) override;
    bool IsReady(AdKind kind) const override { return Slot(kind).state == State::Ready; }
    void Load(AdKind kind) override;
    bool Show(AdKind kind) override;
    void Tick(float realSeconds) override;

private:
    enum class State { Empty, Loading, Ready };
    struct AdSlot {
        State state = State::Empty;
        float loadLeft = 0;
    };
    AdSlot& Slot(AdKind kind) { return kind == AdKind::Rewarded ? rewarded_ : interstitial_; }
    const AdSlot& Slot(AdKind kind) const { return kind == AdKind::Rewarded ? rewarded_ : interstitial_; }
    void End(Ending ending);

    Settings settings_;
    Mode mode_ = Mode::Complete;
    Finished onFinished_;
    AdSlot rewarded_, interstitial_;
    Card card_;
    bool showing_ = false;
};

}  // namespace engine
