#include "rigidbody/simd.hpp"

#include <atomic>

namespace vardolin::rigid {

namespace {

bool processor_has_avx512() {
#if VARDOLIN_HAVE_AVX512_FORMS
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
               __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw");
    }();
    return has;
#else
    return false;
#endif
}

std::atomic<bool> portable_forced{false};

}  // namespace

bool wide_vectors() { return processor_has_avx512() && !portable_forced.load(std::memory_order_relaxed); }

void force_portable(bool on) { portable_forced.store(on, std::memory_order_relaxed); }

}  // namespace vardolin::rigid
