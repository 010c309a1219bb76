// Double-sum approximations of the rigid-body properties of a bead model: Kirkwood's and
// Bloomfield's translational diffusion coefficients, the rotational diffusion tensor to first
// order in the hydrodynamic interaction, and Tsuda's and the Freire-ZARKOVEL intrinsic
// viscosities.
#include "properties/double_sum.hpp"

#include <cmath>
#include <cstddef>

#include "records/properties_records.hpp"
#include "records/rigidbody_records.hpp"
#include "rigidbody/rigidbody.hpp"
#include "runtime/fio.hpp"

namespace vardolin {

namespace {

constexpr int LISTING = 2;  // the hydrodynamic listing

Mat3 product(const Mat3& A, const Mat3& B) {
    Mat3 C;
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i) C(i, j) = A(i, 1) * B(1, j) + A(i, 2) * B(2, j) + A(i, 3) * B(3, j);
    return C;
}

}  // namespace

// The eigen-solver of every method serves (it keeps repeated and nearly repeated roots apart
// without help), so the tensor is taken as it is: no element is rescaled to split nearly equal
// diagonal elements, which would make the results depend on how the model is turned.
void rotrlx(int IP, int& IER) {
    rotrlx_d(0, IER);
    if (IP != 0 && IER == 0)
        list_rotational_relaxation("(/, ' RELAXATION CONSTANSTS', /, ' INDEX', 11X, 5(6X, I2, 4X))");
}

void approx(int IVOLG, int IVOLR, int IVOLV, int IP, int NDIM, int N, float* X, const float* E, float* W) {
    auto x = [X, NDIM](int i, int a) -> float& {
        return X[static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(a - 1) * NDIM];
    };
    auto s = [E](int i) { return E[i - 1]; };

    if (IP != 0) {
        fio::write(6, "(/, /, ' SUBROUTINE APPROX')");
        fio::write(6, "(/, ' CARTESIAN COORDINATES AND RADII OF THE ELEMENTS')");
        for (int i = 1; i <= N; ++i) fio::write(6, "(I4, 4F13.4)", i, x(i, 1), x(i, 2), x(i, 3), s(i));
    }

    // Centres and size: the sigma^3-weighted centre, the volume and the radius of gyration as
    // every method forms them, and the approximate hydrodynamic centre with weights sigma.
    cenrad_d(IVOLG != 0 ? 1 : 0, 0, NDIM, N, X, E);
    float S1 = 0.0f, S3 = 0.0f;
    FArray<float, 3> sr;
    sr = {};
    for (int i = 1; i <= N; ++i) {
        S1 = S1 + s(i);
        S3 = S3 + s(i) * s(i) * s(i);
        for (int a = 1; a <= 3; ++a) sr(a) = sr(a) + s(i) * x(i, a);
    }
    for (int a = 1; a <= 3; ++a) travis.XCD(a) = sr(a) / S1;
    if (IP != 0) {
        fio::write(6, "(/, ' VOLUME=', F10.2, '  RADIUS OF GYRATION=', F10.4)", other.VOL, other.RG);
        fio::write(6, "(/, ' CENTER OF MASS (UNIFORM DENSITY)', 3X, 3F10.4)", fio::arr(other.XCM.data(), 3));
        fio::write(6, "(/, ' APPROXIMATE HYDRODYNAMIC CENTER ', 3X, 3F10.4)", fio::arr(travis.XCD.data(), 3));
    }

    // From here on the coordinates are relative to the hydrodynamic centre.
    const float c1 = travis.XCD(1), c2 = travis.XCD(2), c3 = travis.XCD(3);
    for (int i = 1; i <= N; ++i) {
        x(i, 1) = x(i, 1) - c1;
        x(i, 2) = x(i, 2) - c2;
        x(i, 3) = x(i, 3) - c3;
        W[i - 1] = std::sqrt(x(i, 1) * x(i, 1) + x(i, 2) * x(i, 2) + x(i, 3) * x(i, 3));
    }

    // Sums over beads: the friction of free beads about the centre.
    float S2 = 0.0f;
    FArray<float, 3> SEX2;
    SEX2 = {};
    float axy = 0.0f, axz = 0.0f, ayz = 0.0f;
    for (int i = 1; i <= N; ++i) {
        const float si = s(i);
        S2 = S2 + si * si;
        for (int a = 1; a <= 3; ++a) SEX2(a) = SEX2(a) + si * x(i, a) * x(i, a);
        axy = axy + si * x(i, 1) * x(i, 2);
        axz = axz + si * x(i, 1) * x(i, 3);
        ayz = ayz + si * x(i, 2) * x(i, 3);
    }

    // Sums over the pairs i < j. B is symmetric: its six distinct entries are summed.
    float K1 = 0.0f, K2 = 0.0f, V1 = 0.0f, V2 = 0.0f;
    float b11 = 0.0f, b22 = 0.0f, b33 = 0.0f, b12 = 0.0f, b13 = 0.0f, b23 = 0.0f;
    for (int i = 1; i <= N - 1; ++i) {
        const float xi = x(i, 1), yi = x(i, 2), zi = x(i, 3), si = s(i);
        const float ri2 = xi * xi + yi * yi + zi * zi;
        for (int j = i + 1; j <= N; ++j) {
            const float xj = x(j, 1), yj = x(j, 2), zj = x(j, 3), sj = s(j);
            const float dx = xj - xi, dy = yj - yi, dz = zj - zi;
            const float rij2 = dx * dx + dy * dy + dz * dz;
            const float rij = std::sqrt(rij2);
            const float T = si * sj / rij;
            const float q = (si * si + sj * sj) / rij2;
            const float c = xi * xj + yi * yj + zi * zj;
            // RIVERJ = ri x rj
            const float rx = yi * zj - zi * yj;
            const float ry = zi * xj - xi * zj;
            const float rz = xi * yj - yi * xj;
            K1 = K1 + T;
            K2 = K2 + si * si * sj * sj / rij;
            // B -= 0.75 T [(1 + q/3)(P + P^T) - 2 (1 - q) RIVERJ RIVERJ^T / rij^2], with
            // P = ri rj^T - c I.
            const float f1 = 1.0f + q / 3.0f;
            const float f2 = 2.0f * (1.0f - q) / rij2;
            const float t = 0.75f * T;
            b11 = b11 - t * (f1 * ((xi * xj - c) + (xi * xj - c)) - f2 * rx * rx);
            b22 = b22 - t * (f1 * ((yi * yj - c) + (yi * yj - c)) - f2 * ry * ry);
            b33 = b33 - t * (f1 * ((zi * zj - c) + (zi * zj - c)) - f2 * rz * rz);
            b12 = b12 - t * (f1 * (xi * yj + yi * xj) - f2 * rx * ry);
            b13 = b13 - t * (f1 * (xi * zj + zi * xj) - f2 * rx * rz);
            b23 = b23 - t * (f1 * (yi * zj + zi * yj) - f2 * ry * rz);
            V1 = V1 + T * c;
            const float rj2 = xj * xj + yj * yj + zj * zj;
            V2 = V2 + T * ((4.0f * (ri2 + rj2) - 7.0f * c) * c - ri2 * rj2) / (10.0f * rij2);
        }
    }

    // Translational diffusion: Kirkwood's and Bloomfield's formulas.
    travis.DT = (1.0f + 2.0f * K1 / S1) / S1;
    travis.FT = (S3 + 2.0f * K2) / (S2 * S2);

    // Rotational friction about the centre, plus a sphere of the model's volume when asked.
    const float delta = IVOLR != 0 ? other.VOL / 3.14159f : 0.0f;
    Mat3 A;
    A(1, 1) = SEX2(2) + SEX2(3) + delta;
    A(2, 2) = SEX2(1) + SEX2(3) + delta;
    A(3, 3) = SEX2(1) + SEX2(2) + delta;
    A(1, 2) = A(2, 1) = -axy;
    A(1, 3) = A(3, 1) = -axz;
    A(2, 3) = A(3, 2) = -ayz;
    // A singular friction matrix is not reported: the tensor is formed from what is left.
    int KDET = 0;
    spin_d(A.data(), 3, 3, KDET);
    Mat3 B;
    B(1, 1) = b11;
    B(2, 2) = b22;
    B(3, 3) = b33;
    B(1, 2) = B(2, 1) = b12;
    B(1, 3) = B(3, 1) = b13;
    B(2, 3) = B(3, 2) = b23;
    const Mat3 ABA = product(product(A, B), A);
    for (int l = 1; l <= 3; ++l)
        for (int k = 1; k <= 3; ++k) tens.DRR(k, l) = A(k, l) + ABA(k, l);

    if (IP != 0) {
        fio::write(6,
                   "(/, ' TRANSLATIONAL DIFFUSION COEFFICIENTS', /, ' KIRKWOOD FORMULA:', F9.4, /, "
                   "' BLOOMFIELD FORMULA:', F9.4)",
                   travis.DT, travis.FT);
        const auto& D = tens.DRR;
        fio::write(6, "(/, ' ROTATIONAL DIFFUSION TENSOR', /, 9(4X, F12.6))", D(1, 1), D(1, 2), D(1, 3), D(2, 1),
                   D(2, 2), D(2, 3), D(3, 1), D(3, 2), D(3, 3));
    }

    int IER = 0;
    rotrlx(IP, IER);
    if (IER == 1) fio::write(6, "(' ERROR IN DIAGONALIZING DIR')");

    // Intrinsic viscosity: Tsuda's and the Freire-ZARKOVEL formulas.
    const float S = SEX2(1) + SEX2(2) + SEX2(3);
    const float v = IVOLV != 0 ? 2.5f * other.VOL : 0.0f;
    // With every bead at the centre (a single bead) the frictional parts vanish: S^2/(S + ...)
    // tends to 0, which the quotient alone would give as 0/0.
    if (S != 0.0f) {
        travis.VIS = 3.14159f * S * S / (S + 1.5f * (V2 + V1)) + v;
        travis.XCV(1) = 3.14159f * S * S / (S + 2.0f * V1) + v;
    } else {
        travis.VIS = v;
        travis.XCV(1) = v;
    }
    travis.SMP = std::cbrt(travis.VIS * 6.023e23f / 100.0f) * travis.DT / 18.849541f;
    if (IP != 0) {
        fio::write(6,
                   "(/, ' INTRINSIC VISCOSITY', /, ' TSUDA FORMULA:', 1PE12.4, /, "
                   "' FREIRE-ZARKOVEL FORMULA:', 1PE12.4, /, ' SCHERAGA-MANDELKERN PARAMETER:', "
                   "1PE12.4, '(TSUDA)')",
                   travis.VIS, travis.XCV(1), travis.SMP);
    }

    for (int i = 1; i <= N; ++i) {
        x(i, 1) = x(i, 1) + c1;
        x(i, 2) = x(i, 2) + c2;
        x(i, 3) = x(i, 3) + c3;
    }
}

void dobsum(int IVOLG, int IVOLR, int IVOLV, int IP, int NDIM, int N, float* X, const float* E, float* W) {
    approx(IVOLG, IVOLR, IVOLV, IP, NDIM, N, X, E, W);
    const char* uncorrected =
        "('    DOUBLE SUM UNCORRECTED, REDUCED QUANTITIES: DT,DR,', 'TIM1,TIM2,TIM3,TIM4,TIM5, VIS', "
        "/, 4X, 8(E10.4, 1X))";
    fio::write(LISTING, uncorrected, travis.DT, rot.DR, fio::arr(rot.TAU.data(), 5), travis.VIS);

    const float FT = dobsumfacs.FACTORT, FR = dobsumfacs.FACTORR, FV = dobsumfacs.FACTORV;
    travis.DT = travis.DT / FT;
    travis.FT = travis.FT / FT;
    for (int l = 1; l <= 3; ++l)
        for (int k = 1; k <= 3; ++k) tens.DRR(k, l) = tens.DRR(k, l) / FR;
    for (int k = 1; k <= 3; ++k) rot.DROT(k) = rot.DROT(k) / FR;
    rot.DR = rot.DR / FR;
    rot.DEL = rot.DEL / FR;
    for (int k = 1; k <= 5; ++k) rot.TAU(k) = rot.TAU(k) * FR;
    travis.VIS = travis.VIS * FV;

    fio::write(LISTING, "('     FACTORT,FACTORR,FACTORV: ', 3F8.3)", FT, FR, FV);
    fio::write(LISTING,
               "('    DOUBLE SUM   CORRECTED, REDUCED QUANTITIES: DT,DR,', 'TIM1,TIM2,TIM3,TIM4,TIM5, VIS', "
               "/, 4X, 8(E10.4, 1X))",
               travis.DT, rot.DR, fio::arr(rot.TAU.data(), 5), travis.VIS);
}

}  // namespace vardolin
