/*
 * Records alerts at once and shows them later: both Show forms end in Open, which logs and queues,
 * and OnPhase empties the queue into the presenter.
 */
#include "engine/services/AlertDialog.h"

#include "engine/core/Log.h"

namespace engine {

void AlertDialog::Show(std::string title, std::string message) {
    Show(std::move(title), std::move(message), kDefaultButton);
}

void AlertDialog::Show(std::string title, std::string message, std::string button) {
    Engine::Get().GetSystem<AlertDialog>().Open({std::move(title), std::move(message), std::move(button)});
}

void AlertDialog::Open(Alert alert) {
    Log::Info("alert", "[" + alert.title + "] " + alert.message + " (" + alert.button + ")");
    ++opened_;
    history_.push_back(alert);
    if (history_.size() > kHistoryLimit) history_.pop_front();
    // Without a presenter nothing is queued, so setting one later does not bring up earlier
    // alerts.
    if (presenter_) toPresent_.push_back(std::move(alert));
}

// Presented after the frame's game code, since a native box may block until it is dismissed.
void AlertDialog::OnPhase(FramePhase phase, float) {
    if (phase != FramePhase::EndOfFrame || toPresent_.empty()) return;
    std::vector<Alert> batch;
    // Alerts opened during presenting join the emptied queue and wait a frame.
    batch.swap(toPresent_);
    for (const Alert& a : batch)
        if (presenter_) presenter_->Present(a);
}

}  // namespace engine
