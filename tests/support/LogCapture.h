#pragma once
// Collects the engine's log lines while it lives, then restores the previous sink.

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace test {

class LogCapture {
public:
    LogCapture() {
        previous_ = engine::Log::SetSink([this](engine::Log::Level level, std::string_view line) {
            lines.emplace_back(line);
            if (level >= engine::Log::Level::Warning) warnings.emplace_back(line);
        });
    }
    ~LogCapture() { engine::Log::SetSink(std::move(previous_)); }

    /// Lines that contain every one of `parts`.
    int Count(std::initializer_list<std::string_view> parts) const {
        int n = 0;
        for (const std::string& l : lines) {
            bool all = true;
            for (std::string_view p : parts) all = all && l.find(p) != std::string::npos;
            n += all;
        }
        return n;
    }

    std::vector<std::string> lines;
    /// The warnings and errors among them.
    std::vector<std::string> warnings;

private:
    engine::Log::Sink previous_;
};

/// Success when `warnings` (a capture's warnings, or a run's) is empty; a failure lists them all:
/// `EXPECT_TRUE(test::NoWarnings(log.warnings))`.
inline testing::AssertionResult NoWarnings(const std::vector<std::string>& warnings) {
    if (warnings.empty()) return testing::AssertionSuccess();
    testing::AssertionResult failure = testing::AssertionFailure();
    failure << warnings.size() << " logged:";
    for (const std::string& w : warnings) failure << "\n  " << w;
    return failure;
}

}  // namespace test
