#pragma once
// Death tests run their statement in a child process. "threadsafe" starts that child by executing the
// test binary afresh, the safe choice beside the engine's worker threads; under user-mode emulation
// (qemu-aarch64 with no binfmt handler) the kernel cannot execute an arm64 binary, so the cross build's
// emulator sets GTEST_DEATH_TEST_STYLE=fast and the child is forked instead.

#include <gtest/gtest.h>

#include <cstdlib>

namespace test {

inline void UseThreadsafeDeathTests() {
    if (!std::getenv("GTEST_DEATH_TEST_STYLE")) GTEST_FLAG_SET(death_test_style, "threadsafe");
}

}  // namespace test
