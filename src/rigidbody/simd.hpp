// Wide vectors for the hot loops of the direct methods. A loop with an AVX-512 form compiles
// that form for the processors that have it (the function carries VARDOLIN_AVX512) beside its
// portable form, and picks one at run time by wide_vectors(). Both forms perform the same IEEE
// operations in the same order on every value (lanes are independent, no sum is regrouped and
// no multiply and add are fused: the build compiles with -ffp-contract=off), so their results
// are the same bits; only the time differs.
#pragma once

// AVX-512 Foundation with the 128/256-bit forms (VL), the float/int extras (DQ) and byte/word
// operations (BW): every x86 processor with AVX-512 since Skylake server has the four.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VARDOLIN_HAVE_AVX512_FORMS 1
#define VARDOLIN_AVX512 __attribute__((target("avx512f,avx512vl,avx512dq,avx512bw")))
#else
#define VARDOLIN_HAVE_AVX512_FORMS 0
#define VARDOLIN_AVX512
#endif

namespace vardolin::rigid {

// True when the processor runs the AVX-512 forms and the portable forms are not forced.
bool wide_vectors();

// For tests: while forced, every loop takes its portable form.
void force_portable(bool on);

// The mask of the lanes [0, n) of a vector of `width` lanes (at most 16): every lane from
// n = width on, none for n <= 0 (remainders of the loops over beads and pairs).
constexpr unsigned first_lanes(int n, int width = 16) {
    return n >= width ? (1u << width) - 1u : n <= 0 ? 0u : (1u << n) - 1u;
}

}  // namespace vardolin::rigid
