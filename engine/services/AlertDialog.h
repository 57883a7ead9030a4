#pragma once
// The native alert dialog in its two forms. Every alert is recorded and written to the log (that is
// all a headless run shows); a presenter set by the platform shows it, at the end of the frame.

#include "engine/core/Engine.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct Alert {
    std::string title, message, button;
    bool operator==(const Alert&) const = default;
};

/// Shows alerts to the player (an SDL message box in windowed runs).
class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;
    virtual void Present(const Alert& alert) = 0;
};

/// `Engine::Get().GetSystem<AlertDialog>()`, or the static Show shorthands.
class AlertDialog : public EngineSystem {
public:
    /// The button of the two-argument form.
    static constexpr const char* kDefaultButton = "OK";
    /// Alerts kept for tests and state dumps.
    static constexpr size_t kHistoryLimit = 64;

    static void Show(std::string title, std::string message);
    static void Show(std::string title, std::string message, std::string button);

    /// Records and logs the alert now; the presenter shows it at the end of the frame.
    void Open(Alert alert);
    void SetPresenter(std::unique_ptr<AlertPresenter> presenter) { presenter_ = std::move(presenter); }
    /// The alerts opened so far, oldest first (the last kHistoryLimit).
    const std::deque<Alert>& History() const { return history_; }
    size_t OpenedCount() const { return opened_; }

    void OnPhase(FramePhase phase, float deltaSeconds) override;

private:
    std::unique_ptr<AlertPresenter> presenter_;
    std::deque<Alert> history_;
    std::vector<Alert> toPresent_;
    size_t opened_ = 0;
};

}  // namespace engine
