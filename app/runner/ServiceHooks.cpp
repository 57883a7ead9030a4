// Headless controls of the device services: the --ads flag, a scenario step that presses the ad
// card's skip control, one that waits for the HTTP transfers under way, and dump globals for
// alerts and the ad card.

#include "app/runner/HeadlessRunner.h"
#include "app/runner/NumberReader.h"
#include "app/runner/Scenario.h"
#include "app/runner/StateDump.h"
#include "engine/net/HttpClient.h"
#include "engine/services/Advertising.h"
#include "engine/services/AlertDialog.h"
#include "engine/services/LocalAdProvider.h"

#include <chrono>

namespace app {
namespace {

using engine::Value;

// An empty option leaves the provider's mode as it is. The name is checked before the provider is
// looked up, so a misspelt mode fails even where there is no local provider; a valid mode is then
// accepted without effect.
bool ApplyAdsMode(const RunOptions& options, std::string& error) {
    if (options.adsMode.empty()) return true;
    auto mode = engine::LocalAdProvider::ModeFromName(options.adsMode);
    if (!mode) return (error = "--ads expects complete, skip or nofill"), false;
    if (engine::LocalAdProvider* local = engine::Engine::Get().GetSystem<engine::Advertising>().Local()) local->SetMode(*mode);
    return true;
}

// Returning false stops the run, so the step has to be timed for a moment when PressSkip succeeds.
bool SkipAdStep(const Value&, std::string& error) {
    engine::LocalAdProvider* local = engine::Engine::Get().GetSystem<engine::Advertising>().Local();
    if (!local || !local->PressSkip()) return (error = "no ad card with a skip control is showing"), false;
    return true;
}

// {"do": "waitForTransfers", "seconds": 30}: later steps wait until every HTTP transfer started so far
// has been handed to the game. The transfers take time on the wall clock, not the game's, so the
// bound is in seconds of the wall clock (30 by default); past it the run fails.
bool WaitForTransfersStep(const Value& step, std::string& error) {
    double seconds = 30;
    if (const Value* v = step.Find("seconds"); v && !ReadNumber("\"seconds\"", *v, 0, 3600, seconds, error)) return false;
    auto idle = [] {
        const engine::HttpClient& http = engine::Engine::Get().GetSystem<engine::HttpClient>();
        return http.InFlight() == 0 && http.AwaitingDelivery() == 0;
    };
    if (idle()) return true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    Scenario::Continue(
        [idle, until, seconds](double, std::string& error) {
            if (idle()) return Scenario::Progress::Done;
            if (std::chrono::steady_clock::now() < until) return Scenario::Progress::Running;
            error = "HTTP transfers still under way after " + FormatNumber(seconds) + " s of the wall clock";
            return Scenario::Progress::Failed;
        },
        true);
    return true;
}

// Lists the whole history rather than the alerts new since the last snapshot, so entries may recur
// from one snapshot to the next.
Value Alerts() {
    Value list = Value::MakeArray();
    for (const engine::Alert& a : engine::Engine::Get().GetSystem<engine::AlertDialog>().History()) {
        Value alert = Value::MakeObject();
        alert.Set("title", a.title);
        alert.Set("message", a.message);
        alert.Set("button", a.button);
        list.Push(std::move(alert));
    }
    return list;
}

Value AdCard() {
    engine::LocalAdProvider* local = engine::Engine::Get().GetSystem<engine::Advertising>().Local();
    const engine::LocalAdProvider::Card* card = local ? local->Showing() : nullptr;
    // Without a local provider or a showing card the global reads null, which keeps "no card"
    // distinct from a card with 0 remaining.
    if (!card) return nullptr;
    Value out = Value::MakeObject();
    out.Set("kind", card->kind == engine::AdKind::Rewarded ? "rewarded" : "interstitial");
    out.Set("remaining", double(card->Remaining()));
    out.Set("canSkip", card->canSkip);
    return out;
}

}  // namespace

void RegisterServiceSteps() {
    RegisterStartupHook(ApplyAdsMode);
    Scenario::RegisterStep("skipAd", SkipAdStep);
    Scenario::RegisterStep("waitForTransfers", WaitForTransfersStep);
    StateDump::RegisterGlobal("alerts", Alerts);
    StateDump::RegisterGlobal("adCard", AdCard);
}

}  // namespace app
