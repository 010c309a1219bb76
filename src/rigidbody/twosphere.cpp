// Mobility functions of two spheres from far-field series in the ratio of their radii and the
// scaled distance of their centres, and the 12 x 12 translation-rotation mobility supermatrix
// of a two-bead model built from them.
#include <cmath>

#include "rigidbody/internal.hpp"
#include "rigidbody/rigidbody.hpp"
#include "runtime/fio.hpp"

namespace vardolin {

void jefrey(float R, float S, float& XA11, float& XA12, float& YA11, float& YA12, float& YB11, float& YB12, float& YC11,
            float& YC12, float& XC11, float& XC12) {
    fio::write_list(fio::SCREEN, " teclear iflag (=1 para introduccion manual x,y s)");
    std::int32_t IFLAG = 0;
    fio::read_list(fio::KEYBOARD, IFLAG);

    const float l = R, s = S, p = 1.0f + l;
    auto pw = [](float v, int n) {
        float r = 1.0f;
        for (int k = 0; k < n; ++k) r *= v;
        return r;
    };
    const float ps = p * s;
    auto inv = [&](int n) { return 1.0f / pw(ps, n); };  // 1/(p s)^n
    const float l3 = pw(l, 3), l5 = pw(l, 5), l6 = pw(l, 6), l7 = pw(l, 7), l9 = pw(l, 9);
    if (IFLAG != 1) {
        XA11 = 1.0f - 60.0f * l3 * inv(4) + (480.0f * l3 - 128.0f * l5) * inv(6) +
               (-960.0f * l3 + 4224.0f * l5 - 576.0f * l7) * inv(8) +
               (-17920.0f * l5 - 96000.0f * l6 + 30720.0f * l7 - 2304.0f * l9) * inv(10);
        XA12 =
            -(p / 2.0f) * (-3.0f * inv(1) + (4.0f + 4.0f * l * l) * inv(3) - 2400.0f * l3 * inv(7) +
                           1920.0f * (l3 + l5) * inv(9) + (-15360.0f * l3 + 231936.0f * l5 - 15360.0f * l7) * inv(11));
        YA11 = 1.0f - 68.0f * l5 * inv(6) + (-320.0f * l3 + 288.0f * l5 - 288.0f * l7) * inv(8) +
               (-6720.0f * l5 + 3456.0f * l7 - 1152.0f * l9) * inv(10);
        YA12 = (p / 2.0f) * (1.5f * inv(1) + (2.0f + 2.0f * l * l) * inv(3) +
                             (8960.0f * l3 - 8848.0f * l5 + 8960.0f * l7) * inv(11));
        YB11 = (160.0f * l3 + 48.0f * l5) * inv(7) + (2240.0f * l5 + 192.0f * l7) * inv(9) +
               (21504.0f * l7 + 768.0f * l9) * inv(11);
        YB12 = (p * p / 4.0f) * (-2.0f * inv(2) + (-4480.0f * l3 + 3200.0f * l5) * inv(10));
        YC11 = 1.0f - 240.0f * l3 * inv(6) - 2496.0f * l5 * inv(8) - 18432.0f * l7 * inv(10);
        YC12 = (p * p * p / 8.0f) * (-4.0f * inv(3) + 4800.0f * l3 * inv(9) + 30720.0f * (l3 + l5) * inv(11));
    }

    // The rotational series along the line of centres, in powers of t/p with t = 2/s.
    FArray<float, 12> F;
    for (int k = 1; k <= 12; ++k) F(k) = 0.0f;
    F(1) = 1.0f;
    F(4) = 1.0f;
    F(9) = -3.0f * l5;
    F(11) = -6.0f * l7;
    const float tp = (2.0f / s) / p;
    float even = 0.0f, odd = 0.0f;
    for (int k = 0; k <= 10; k += 2) even += F(k + 1) * pw(tp, k);
    for (int k = 1; k <= 11; k += 2) odd += F(k + 1) * pw(tp, k);
    XC11 = even;
    XC12 = (p * p * p / 8.0f) * odd;

    for (int ch : {8, fio::SCREEN}) {
        fio::write(ch, "(' R=', F9.4, '   S=', F9.4)", R, S);
        fio::write(ch,
                   "('   XA11   XA12   YA11   YA12   YB11   YB12', '   YC11   YC12   XC11   "
                   "XC12', /, 10F7.4)",
                   XA11, XA12, YA11, YA12, YB11, YB12, YC11, YC12, XC11, XC12);
    }
}

void buildjon(float* B, int /*NBDIM*/, int NDIM, int /*N*/, const float* X, const float* E) {
    const auto x = rigid::coords(X, NDIM);
    const float s1 = E[0], s2 = E[1];
    float V[3];
    for (int a = 0; a < 3; ++a) V[a] = x(2, a + 1) - x(1, a + 1);
    const float r = std::sqrt(V[0] * V[0] + V[1] * V[1] + V[2] * V[2]);
    fio::write_list(fio::SCREEN, " e(1),e(2),vmod", s1, s2, r);
    // The series are not defined for coincident beads or a radius that is not positive: say
    // so on the screen and in the log rather than let the values pass unremarked.
    if (!(r > 0.0f) || !(s1 > 0.0f) || !(s2 > 0.0f))
        fio::write({fio::SCREEN, 8},
                   "(' ERROR IN BUILDJON: COINCIDENT BEADS OR A RADIUS NOT POSITIVE;', "
                   "' THE TWO-SPHERE MOBILITIES ARE NOT DEFINED')");

    float VU[3];
    for (int a = 0; a < 3; ++a) VU[a] = V[a] / r;
    Mat3 VV, DVV;
    for (int n = 1; n <= 3; ++n)
        for (int m = 1; m <= 3; ++m) {
            VV(m, n) = VU[m - 1] * VU[n - 1];
            DVV(m, n) = (m == n ? 1.0f : 0.0f) - VV(m, n);
        }
    // [e](m, n) = sum_k eps_mnk e_k = -skew(e)(m, n).
    Mat3 EPS = rigid::skew(VU[0], VU[1], VU[2]);
    for (int n = 1; n <= 3; ++n)
        for (int m = 1; m <= 3; ++m) EPS(m, n) = -EPS(m, n);
    const float R = s2 / s1, S = 2.0f * r / (s1 + s2), RINV = 1.0f / R, p = s1 + s2;

    FArray<float, 10>& f = jonfuncs.F1;
    FArray<float, 10>& g = jonfuncs.F2;
    jefrey(R, S, f(1), f(2), f(3), f(4), f(5), f(6), f(7), f(8), f(9), f(10));
    jefrey(RINV, S, g(1), g(2), g(3), g(4), g(5), g(6), g(7), g(8), g(9), g(10));
    enum { XA11 = 1, XA12, YA11, YA12, YB11, YB12, YC11, YC12, XC11, XC12 };

    FArray2<float, 12, 12> D;
    // Block (I, J) of D, rows 3(I-1)+m, columns 3(J-1)+n: 1 translations of bead 1,
    // 2 translations of bead 2, 3 rotations of bead 1, 4 rotations of bead 2.
    auto block = [&D](int I, int J, const auto& value) {
        for (int n = 1; n <= 3; ++n)
            for (int m = 1; m <= 3; ++m) {
                const float v = value(m, n);
                D(3 * (I - 1) + m, 3 * (J - 1) + n) = v;
                D(3 * (J - 1) + n, 3 * (I - 1) + m) = v;
            }
    };
    auto along = [&](float xa, float ya, float c) {
        return [&VV, &DVV, xa, ya, c](int m, int n) { return (xa * VV(m, n) + ya * DVV(m, n)) * c; };
    };
    auto coupling = [&EPS](float c) { return [&EPS, c](int m, int n) { return c * EPS(m, n); }; };
    block(1, 1, along(f(XA11), f(YA11), 1.0f / s1));
    block(2, 2, along(g(XA11), g(YA11), 1.0f / s2));
    block(2, 1, along(f(XA12), f(YA12), 2.0f / p));
    block(3, 3, along(f(XC11), f(YC11), 0.75f / (s1 * s1 * s1)));
    block(4, 4, along(g(XC11), g(YC11), 0.75f / (s2 * s2 * s2)));
    block(4, 3, along(f(XC12), f(YC12), 6.0f / (p * p * p)));
    block(3, 1, coupling(1.5f * f(YB11) / (s1 * s1)));
    block(3, 2, coupling(6.0f * f(YB12) / (p * p)));
    block(4, 1, coupling(-6.0f * g(YB12) / (p * p)));
    block(4, 2, coupling(-1.5f * g(YB11) / (s2 * s2)));

    for (int j = 1; j <= 12; ++j)
        for (int i = 1; i <= j; ++i) B[packed_offset(i, j)] = D(i, j);
}

}  // namespace vardolin
