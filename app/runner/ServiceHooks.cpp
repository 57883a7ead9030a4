// Headless controls of the device services: the --ads flag, a scenario step that presses the ad
// card's skip control, and dump globals for alerts and the ad card.

#include "app/runner/HeadlessRunner.h"
#include "app/runner/Scenario.h"
#include "app/runner/StateDump.h"
#include "engine/services/Advertising.h"
#include "engine/services/AlertDialog.h"
#include "engine/services/LocalAdProvider.h"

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

// Has to run before StateDump::Read, which rejects a request naming a global that is not yet
// registered.
void RegisterServiceSteps() {
    RegisterStartupHook(ApplyAdsMode);
    Scenario::RegisterStep("skipAd", SkipAdStep);
    StateDump::RegisterGlobal("alerts", Alerts);
    StateDump::RegisterGlobal("adCard", AdCard);
}

}  // namespace app
