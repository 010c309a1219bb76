// Internal helpers of the rigid-body routines: 1-based views of the bead model's arrays and
// the 3x3 matrix products of the friction and diffusion steps.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "rigidbody/linear_algebra.hpp"
#include "rigidbody/rigidbody.hpp"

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

// C = A * B.
inline Mat3 mul(const Mat3& A, const Mat3& B) {
    Mat3 C;
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i) C(i, j) = A(i, 1) * B(1, j) + A(i, 2) * B(2, j) + A(i, 3) * B(3, j);
    return C;
}
// A^T * B.
inline Mat3 mul_tn(const Mat3& A, const Mat3& B) {
    Mat3 C;
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i) C(i, j) = A(1, i) * B(1, j) + A(2, i) * B(2, j) + A(3, i) * B(3, j);
    return C;
}
// The cross-product matrix of r: skew(r) * v = r x v; rows (0, -z, y), (z, 0, -x), (-y, x, 0).
inline Mat3 skew(float x, float y, float z) {
    Mat3 U;
    U(1, 1) = 0.0f;
    U(1, 2) = -z;
    U(1, 3) = y;
    U(2, 1) = z;
    U(2, 2) = 0.0f;
    U(2, 3) = -x;
    U(3, 1) = -y;
    U(3, 2) = x;
    U(3, 3) = 0.0f;
    return U;
}

// Centre, volume and radius of gyration into `other`; the bead-extent term is
// 0.6 * extent * sigma^2 for every bead.
void centre_volume_gyration(float extent, int IP, int NDIM, int N, const float* X, const float* E);

// The column block of bead j of the mobility supermatrix (build_d): col[r] points at row 1 of
// the column 3(j-1)+r, whose rows 1..3j receive the blocks (k, j), k <= j (upper triangle).
void mobility_columns(float* const col[4], int IND, int j, CoordView<const float> x, const float* E);

// The entry listing of a rigid-body method (IP not 0): its name, IND and IP, then every bead.
void list_entry(const char* name, int IND, int IP, int NDIM, int N, const float* X, const float* E);

// The coordinates relative to other.XCM (which must hold the centre of the beads) into work,
// N x 3 with leading dimension N, grown as needed; returns work.data().
float* about_centre(int NDIM, int N, const float* X, std::vector<float>& work);

// Block (I, J) of the friction supermatrix (the inverse mobility) that the last trv_vol on this
// thread left in its work matrix.
void friction_block(int I, int J, Mat3& BB);

// cendif_d with DIF and CDI referred to the point ref rather than to the origin: the centre of
// diffusion found relative to ref is stored as ref + that offset.
void centre_of_diffusion(int IP, const Mat3& DIF, const Mat3& CDI, const float ref[3]);

// The diffusion tensors of the rigid body from its friction about a reference point: FRI
// (translation), COU (torque of a translation), FRR (rotation). The rotational friction is
// first regularised by delta on its diagonal: FACR times that of a sphere of the model's
// volume, VOL/pi, when FACR > 0.01, otherwise 1e-4 of its trace. The 6x6 friction matrix
// [[FRI, COU^T], [COU, FRR]] is inverted (notice on channel 6 when singular) into DIF, CDI
// (rows rotation) and tens.DRR.
void friction_to_diffusion(float FACR, const Mat3& FRI, const Mat3& COU, Mat3 FRR, Mat3& DIF, Mat3& CDI);

// The inversion alone: F66 = [[FRI, COU^T], [COU, FRR]] into DIF, CDI and tens.DRR; the notice
// of a singular F66 goes to the channels given.
void invert_rigid_friction(const Mat3& FRI, const Mat3& COU, const Mat3& FRR, Mat3& DIF, Mat3& CDI,
                           std::initializer_list<int> notice);

// The direct method about the centre of the beads, shared by trv_vol and trv_d: interaction
// IND (HI_NONE fills the free-bead friction supermatrix and inverts nothing), bead extent
// FACG in the radius of gyration, rotational friction FACR times that of a sphere of the
// model's volume when FACR > 0.01 (else 1e-4 of the trace), viscosity volume term
// 2.5 VOL FACV (FACV_ESTIMATE asks for the estimate, left in FACV). INFO2 is the caller's
// own: it keeps its value when a failed factorisation skips the inversion.
void direct_method(int IND, float FACG, float FACR, float& FACV, int& INFO2, int IP, int NDIM, int N, const float* X,
                   const float* E, int NBDIM, float* B);

}  // namespace vardolin::rigid
