/*
 * Picks at run time whether loops take their AVX-512 forms: only when compiled in, supported by
 * the processor, and not forced portable.
 */
#include "rigidbody/simd.hpp"

#include <atomic>

#include "runtime/processor.hpp"

namespace vardolin::rigid {

namespace {

std::atomic<bool> portable_forced{false};

}  // namespace

bool wide_vectors() {
    // Relaxed loads suffice: the flag guards no other data, and both forms give the same bits.
    return VARDOLIN_HAVE_AVX512_FORMS && processor::has_avx512() && !portable_forced.load(std::memory_order_relaxed);
}

void force_portable(bool on) { portable_forced.store(on, std::memory_order_relaxed); }

}  // namespace vardolin::rigid
