// 1-based fixed-size arrays, so that formulas read X(k, i) exactly as the model writes them.
// Two-index arrays are stored column by column (the first index runs fastest).
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#if defined(VARDOLIN_CHECK_BOUNDS)
#include <cstdio>
#define VARDOLIN_BOUNDS(cond)                                                                           \
    do {                                                                                                \
        if (!(cond)) {                                                                                  \
            std::fprintf(stderr, "array index out of bounds: %s (%s:%d)\n", #cond, __FILE__, __LINE__); \
            std::abort();                                                                               \
        }                                                                                               \
    } while (0)
#else
#define VARDOLIN_BOUNDS(cond) ((void)0)
#endif

namespace vardolin {

template <class T, int N>
struct FArray {
    static constexpr int size = N;
    T a[N];

    T& operator()(int i) {
        VARDOLIN_BOUNDS(i >= 1 && i <= N);
        return a[i - 1];
    }
    const T& operator()(int i) const {
        VARDOLIN_BOUNDS(i >= 1 && i <= N);
        return a[i - 1];
    }
    // Address of element i (1-based), for routines that take an array section.
    T* at(int i) {
        VARDOLIN_BOUNDS(i >= 1 && i <= N + 1);
        return a + (i - 1);
    }
    const T* at(int i) const {
        VARDOLIN_BOUNDS(i >= 1 && i <= N + 1);
        return a + (i - 1);
    }
    T* data() { return a; }
    const T* data() const { return a; }
};

template <class T, int R, int C>
struct FArray2 {
    static constexpr int rows = R;
    static constexpr int cols = C;
    T a[static_cast<std::size_t>(R) * C];

    T& operator()(int i, int j) {
        VARDOLIN_BOUNDS(i >= 1 && i <= R && j >= 1 && j <= C);
        return a[static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * R];
    }
    const T& operator()(int i, int j) const {
        VARDOLIN_BOUNDS(i >= 1 && i <= R && j >= 1 && j <= C);
        return a[static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * R];
    }
    // Address of element (i, j): column j from row i on is contiguous.
    T* at(int i, int j) {
        VARDOLIN_BOUNDS(i >= 1 && i <= R && j >= 1 && j <= C);
        return a + (static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * R);
    }
    const T* at(int i, int j) const {
        VARDOLIN_BOUNDS(i >= 1 && i <= R && j >= 1 && j <= C);
        return a + (static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * R);
    }
    T* data() { return a; }
    const T* data() const { return a; }
};

// Sets a record (a plain struct, possibly tens of megabytes) to all zeros in place.
template <class T>
void zero_record(T& r) {
    static_assert(std::is_trivially_copyable_v<T>, "records are plain structs");
    std::memset(static_cast<void*>(&r), 0, sizeof(T));
}

}  // namespace vardolin
