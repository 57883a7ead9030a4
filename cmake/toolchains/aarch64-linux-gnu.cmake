# 64-bit ARM Linux with Debian's cross compiler and the arm64 multiarch libraries (scripts/cross-arm64.sh
# installs both). No sysroot: the arm64 packages sit beside the host's under /usr/lib/aarch64-linux-gnu,
# and the architecture-free headers (glm, nlohmann/json, Boost) under /usr/include serve both.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Test discovery and CTest run the arm64 executables under user-mode emulation. The arm64 loader and
# libc (libc6:arm64) live at their usual paths, so qemu needs no prefix.
find_program(FL_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${FL_QEMU_AARCH64})

# pkg-config reads the arm64 .pc files only, never the host's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
