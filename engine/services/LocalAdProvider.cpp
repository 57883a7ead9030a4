/*
 * Runs ads as one load slot per kind and a single card, with Tick moving both on. A slot goes from
 * Empty through Loading to Ready; Show empties it and starts the card. The card ends by time or by
 * a skip, and End reports which to the callback given to Initialize.
 */
#include "engine/services/LocalAdProvider.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {
const char* Name(AdKind kind) { return kind == AdKind::Rewarded ? "rewarded" : "interstitial"; }
const char* WithArticle(AdKind kind) { return kind == AdKind::Rewarded ? "a rewarded" : "an interstitial"; }

/// Logs "ads: <first><second><third>", the line put together on the stack: ads start and end in frames.
void Say(const char* first, const char* second, const char* third) {
    char line[96];
    const int n = std::snprintf(line, sizeof line, "%s%s%s", first, second, third);
    // snprintf returns the length the whole text needed, or a negative number on error; the clamp
    // keeps the view within the 95 characters that fit.
    Log::Info("ads", std::string_view(line, size_t(std::clamp(n, 0, int(sizeof line) - 1))));
}
}  // namespace

std::optional<LocalAdProvider::Mode> LocalAdProvider::ModeFromName(std::string_view name) {
    if (name == "complete") return Mode::Complete;
    if (name == "skip") return Mode::Skip;
    if (name == "nofill") return Mode::NoFill;
    return std::nullopt;
}

// Like the ad networks' SDKs, the first interstitial is fetched on its own; later ones when asked.
void LocalAdProvider::Initialize(Finished onFinished) {
    onFinished_ = std::move(onFinished);
    Load(AdKind::Interstitial);
}

void LocalAdProvider::Load(AdKind kind) {
    AdSlot& slot = Slot(kind);
    // A repeated call neither restarts a running load nor drops a ready ad.
    if (slot.state != State::Empty) return;
    slot.state = State::Loading;
    slot.loadLeft = settings_.loadSeconds;
}

bool LocalAdProvider::Show(AdKind kind) {
    if (showing_ || !IsReady(kind)) return false;
    Slot(kind).state = State::Empty;
    card_ = {kind, 0, kind == AdKind::Rewarded ? settings_.rewardedSeconds : settings_.interstitialSeconds, false,
             settings_.skipAfterSeconds};
    showing_ = true;
    Say("showing ", WithArticle(kind), " ad card");
    return true;
}

bool LocalAdProvider::PressSkip() {
    if (!showing_ || !card_.canSkip) return false;
    End(Ending::Skipped);
    return true;
}

void LocalAdProvider::End(Ending ending) {
    // Cleared before the callback, so a Show made from it is not refused because of this card.
    showing_ = false;
    Say(Name(card_.kind), " ad ", ending == Ending::Completed ? "completed" : "skipped");
    if (onFinished_) onFinished_(card_.kind, ending, kNetwork, Name(card_.kind));
}

void LocalAdProvider::Tick(float realSeconds) {
    for (AdKind kind : {AdKind::Rewarded, AdKind::Interstitial}) {
        AdSlot& slot = Slot(kind);
        if (slot.state != State::Loading) continue;
        slot.loadLeft -= realSeconds;
        if (slot.loadLeft > 0) continue;
        // Read when the load ends, so a mode set during the load still decides its outcome.
        if (mode_ == Mode::NoFill) {
            slot.state = State::Empty;
            Say("no fill for ", WithArticle(kind), " ad");
        } else {
            slot.state = State::Ready;
            Say(Name(kind), " ad ready", "");
        }
    }
    if (!showing_) return;
    card_.elapsed += realSeconds;
    card_.canSkip = card_.elapsed >= card_.skipAt;
    // The skip is tested first: with skipAt 1.5 and length 5, one long tick from 1 to 6 seconds
    // still ends as skipped in Skip mode.
    if (mode_ == Mode::Skip && card_.canSkip) End(Ending::Skipped);
    else if (card_.elapsed >= card_.length) End(Ending::Completed);
}

}  // namespace engine
