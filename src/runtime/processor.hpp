// What the processor the run is on can do, asked once: the loops with a wide-vector form pick
// it at run time by these.
#pragma once

namespace vardolin::processor {

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))

// AVX2 (eight floats a vector).
inline bool has_avx2() {
    static const bool yes = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return yes;
}

// AVX-512 Foundation with the 128/256-bit forms (VL), the float/int extras (DQ) and byte/word
// operations (BW): every x86 processor with AVX-512 since Skylake server has the four.
inline bool has_avx512() {
    static const bool yes = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
               __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw");
    }();
    return yes;
}

#else

inline bool has_avx2() { return false; }
inline bool has_avx512() { return false; }

#endif

}  // namespace vardolin::processor
