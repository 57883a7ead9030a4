# 64-bit ARM Linux with Debian's cross compiler and the arm64 multiarch libraries (scripts/cross-arm64.sh
# installs both). No sysroot: the arm64 packages sit beside the host's under /usr/lib/aarch64-linux-gnu,
# and the architecture-free headers (glm, nlohmann/json, Boost) under /usr/include serve both.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# No fused multiply-add contraction: x86-64's baseline has no FMA, so the host never fuses, and an
# arm64 build that did would round differently and drift from the host's state dumps and replays.
set(CMAKE_C_FLAGS_INIT -ffp-contract=off)
set(CMAKE_CXX_FLAGS_INIT -ffp-contract=off)

# Test discovery and CTest run the arm64 executables under user-mode emulation. The arm64 loader and
# libc (libc6:arm64) live at their usual paths, so qemu needs no prefix. The kernel cannot execute
# an arm64 binary for an emulated process (no binfmt handler), so GoogleTest's death tests fork their child
# rather than executing the test binary again (tests/support/DeathTests.h).
find_program(FL_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR env GTEST_DEATH_TEST_STYLE=fast ${FL_QEMU_AARCH64})

# pkg-config reads the arm64 .pc files only, never the host's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
