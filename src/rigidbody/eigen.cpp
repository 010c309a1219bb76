// Eigenvalues of a symmetric 3x3 tensor by the closed-form roots of its characteristic cubic,
// and the rotational relaxation rates and times that follow from those of DRR.
#include <algorithm>
#include <cmath>
#include <limits>

#include "rigidbody/rigidbody.hpp"
#include "runtime/fio.hpp"

namespace vardolin {

// The cubic is formed from the deviation of A from its mean, scaled by its largest element.
// Formed from A itself, its coefficients are differences of terms of the size of the mean, so
// eigenvalues a few per cent apart lose most of their digits in single precision, and the
// constant term of a tensor of 1e-7 falls below the smallest normal float; the shifted and
// scaled cubic keeps full precision at every scale. The repeated-root branch is taken only when
// the roots are equal to within the rounding of the coefficients, and the cosine of the
// trigonometric solution is clamped to [-1, 1].
void ddelta(const Mat3& A, FArray<float, 3>& EIG, float& DMEAN, float& DEL, int& IER) {
    constexpr float eps = std::numeric_limits<float>::epsilon();
    DMEAN = (A(1, 1) + A(2, 2) + A(3, 3)) / 3.0f;

    float a11 = A(1, 1) - DMEAN, a22 = A(2, 2) - DMEAN, a33 = A(3, 3) - DMEAN;
    float a12 = A(1, 2), a13 = A(1, 3), a23 = A(2, 3);
    const float S =
        std::max({std::fabs(a11), std::fabs(a22), std::fabs(a33), std::fabs(a12), std::fabs(a13), std::fabs(a23)});

    float X1, X2, X3;
    if (S <= 4.0f * eps * std::fabs(DMEAN)) {
        // Every deviation from the mean is rounding: a triple root.
        IER = 0;
        X1 = X2 = X3 = 0.0f;
    } else {
        a11 /= S, a22 /= S, a33 /= S, a12 /= S, a13 /= S, a23 /= S;
        const float P = -(a11 + a22 + a33);
        const float Q = (a22 + a33) * a11 - a12 * a12 - a13 * a13 - a23 * a23 + a22 * a33;
        const float RES = (2.0f * a12 * a23 - a22 * a13) * a13 + (a22 * a33 - a23 * a23) * a11 - a33 * a12 * a12;
        const float R = -RES;
        const float a = (3.0f * Q - P * P) / 3.0f;
        const float b = ((2.0f * P * P - 9.0f * Q) * P + 27.0f * R) / 27.0f;
        const float P3 = P / 3.0f;
        const float A3 = a * a * a / 27.0f;
        const float DISCR = b * 0.25f * b + A3;

        // Rounding of a and b, and what it makes of DISCR.
        const float tol = 16.0f * eps;
        const float da = tol * (3.0f * std::fabs(Q) + P * P) / 3.0f;
        const float db = tol * ((2.0f * P * P + 9.0f * std::fabs(Q)) * std::fabs(P) + 27.0f * std::fabs(R)) / 27.0f;
        const float dd = std::fabs(b) * 0.5f * db + a * a / 9.0f * da;

        if (std::fabs(DISCR) <= dd) {
            IER = 0;
            float A1 = std::cbrt(std::fabs(b) * 0.5f);
            if (b > 0.0f) A1 = -A1;
            X1 = (A1 - P3) + A1;
            X2 = X3 = -(A1 + P3);
        } else if (DISCR > 0.0f) {
            IER = 1;
            return;
        } else {
            IER = 0;
            const float COSPHI = std::clamp(-b / (2.0f * std::sqrt(-A3)), -1.0f, 1.0f);
            const float PHI3 = std::acos(COSPHI) / 3.0f;
            const float CONST = 2.0f * std::sqrt(a / (-3.0f));
            X1 = CONST * std::cos(PHI3) - P3;
            X2 = CONST * std::cos(PHI3 + 2.0943949f) - P3;
            X3 = CONST * std::cos(PHI3 + 4.1887898f) - P3;
        }
    }

    DEL = S * std::sqrt((X1 - X2 - X3) * X1 + (X2 - X3) * X2 + X3 * X3);
    X1 = DMEAN + S * X1;
    X2 = DMEAN + S * X2;
    X3 = DMEAN + S * X3;
    if (X2 < X1) std::swap(X1, X2);
    if (X3 < X1) std::swap(X1, X3);
    if (X3 < X2) std::swap(X2, X3);
    EIG(1) = X1;
    EIG(2) = X2;
    EIG(3) = X3;
}

void rotrlx_d(int IP, int& IER) {
    FArray<float, 3> EIG;
    float DMEAN = 0.0f, DEL = 0.0f;
    ddelta(tens.DRR, EIG, DMEAN, DEL, IER);
    rot.DR = DMEAN;
    if (IER != 0) return;

    const float DR = rot.DR;
    rot.DROT = EIG;
    rot.DEL = DEL;
    rot.RELC(1) = 6.0f * DR - 2.0f * DEL;
    rot.RELC(2) = 3.0f * (rot.DROT(1) + DR);
    rot.RELC(3) = 3.0f * (rot.DROT(2) + DR);
    rot.RELC(4) = 3.0f * (rot.DROT(3) + DR);
    rot.RELC(5) = 6.0f * DR + 2.0f * DEL;
    for (int k = 1; k <= 5; ++k) rot.TAU(k) = 1.0f / rot.RELC(k);

    if (IP != 0) list_rotational_relaxation("(/, ' RELAXATION CONSTANSTS ', /, ' INDEX', 11X, 5(6X, I2, 4X))");
}

void list_rotational_relaxation(const char* constants_heading) {
    fio::write(6, "(/, ' EIGENVALUES OF THE ROTATIONAL DIFFUSION TENSOR', /, 3F10.5)", fio::arr(rot.DROT.data(), 3));
    fio::write(6,
               "(/, ' TRACE OF ROT.DIF.TEN.=', F10.5, /, ' ANISOTROPY OF ROT.DIF.TEN.=', "
               "F10.5)",
               rot.DR, rot.DEL);
    fio::write(6, constants_heading, 1, 2, 3, 4, 5);
    fio::write(6, "(18X, '   6D-2DEL      3D+3D1      3D+3D2      3D+3D3     6D+2DEL')");
    fio::write(6, "(' ROTATIONAL CONST', 5(2X, F10.5))", fio::arr(rot.RELC.data(), 5));
    fio::write(6, "(' RELAXATION TIMES', 5(2X, F10.5))", fio::arr(rot.TAU.data(), 5));
}

}  // namespace vardolin
