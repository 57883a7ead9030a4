#pragma once
// Counts heap allocations made by the whole program, at malloc: C code (Bullet's aligned arrays,
// SQLite, Recast) allocates without operator new. AllocationCounter.cpp, linked into every
// benchmark, replaces malloc and its kin, and the global operator new and delete over them.

#include <atomic>

namespace bench {
extern std::atomic<long long> allocations;
}
