// Internal helpers of the rigid-body routines: 1-based views of the bead model's arrays.
#pragma once

#include <cstddef>

namespace vardolin::rigid {

// X(i, a) of a coordinate array with leading dimension ndim (column by column).
template <class T>
struct CoordView {
    T* p;
    int ndim;
    T& operator()(int i, int a) const {
        return p[static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(a - 1) * ndim];
    }
};
inline CoordView<const float> coords(const float* X, int ndim) { return {X, ndim}; }
inline CoordView<float> coords(float* X, int ndim) { return {X, ndim}; }

// Centre, volume and radius of gyration into `other`; the bead-extent term is
// 0.6 * extent * sigma^2 for every bead.
void centre_volume_gyration(float extent, int IP, int NDIM, int N, const float* X,
                            const float* E);

}  // namespace vardolin::rigid
