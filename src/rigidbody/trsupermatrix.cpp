// The packed 6N x 6N mobility supermatrices of the translation-rotation method: three
// translations and three rotations per bead, translations of all beads first (index
// t(i, a) = 3(i-1)+a), then the rotations (r(i, a) = 3N + 3(i-1)+a). Each builder is a rule for
// the 3x3 blocks of an ordered bead pair (a, b): TT (translations of a with translations of b),
// RR (rotations with rotations) and the coupling of translations of a with rotations of b, TR
// (or, for buildmaz, the coupling of rotations of a with translations of b, RT). The blocks of
// (a, b) and (b, a) are transposes of each other, so only the words of the upper triangle are
// written, column block by column block.
#include <cmath>

#include "rigidbody/internal.hpp"
#include "rigidbody/rigidbody.hpp"

namespace vardolin {

namespace {

// Indexed 1..3 through operator(), matching the 1-based Mat3 accessors used here; element 0 is
// never touched in this file.
struct Vec {
    float v[4];  // v[1..3]
    float& operator()(int m) { return v[m]; }
    float operator()(int m) const { return v[m]; }
};

// What a rule returns for one ordered pair (a, b). fill stores TT and RR only where they fall in
// the upper triangle, but it stores C for every pair.
struct PairBlocks {
    Mat3 TT, RR, C;  // C: TR_ab, or RT_ab when the builder gives rotation rows
};

// Sets all nine elements explicitly, so the result does not depend on how Mat3 is
// default-constructed.
Mat3 identity() {
    Mat3 I;
    for (int b = 1; b <= 3; ++b)
        for (int a = 1; a <= 3; ++a) I(a, b) = a == b ? 1.0f : 0.0f;
    return I;
}

// [e](m, n) = sum_k eps_mnk e_k: rows (0, e3, -e2), (-e3, 0, e1), (e2, -e1, 0).
Mat3 levi(const Vec& e) {
    // With these signs, L times a vector w equals w x e. The matrix therefore flips sign when e
    // does, that is, when the pair is taken the other way round.
    Mat3 L;
    L(1, 1) = 0.0f;
    L(1, 2) = e(3);
    L(1, 3) = -e(2);
    L(2, 1) = -e(3);
    L(2, 2) = 0.0f;
    L(2, 3) = e(1);
    L(3, 1) = e(2);
    L(3, 2) = -e(1);
    L(3, 3) = 0.0f;
    return L;
}

// With u = v = e this is the projector P onto the pair axis that every builder uses.
Mat3 outer(const Vec& u, const Vec& v) {
    Mat3 M;
    for (int n = 1; n <= 3; ++n)
        for (int m = 1; m <= 3; ++m) M(m, n) = u(m) * v(n);
    return M;
}

// The geometry of the pair from bead a to bead b: R = X_b - X_a, r, e = R/r.
struct Separation {
    // Unit vector pointing from a to b; for the pair (b, a) it is reversed.
    Vec e;
    float r;
};
// Example: X_a = (0, 0, 0) and X_b = (3, 4, 0) give r = 5 and e = (0.6, 0.8, 0). Beads at the same
// position give r = 0, and the division then yields non-finite components; the builders call this
// only with distinct indices.
Separation separation(const rigid::CoordView<const float>& x, int a, int b) {
    Separation s;
    float r2 = 0.0f;
    for (int m = 1; m <= 3; ++m) {
        s.e(m) = x(b, m) - x(a, m);
        r2 += s.e(m) * s.e(m);
    }
    s.r = std::sqrt(r2);
    for (int m = 1; m <= 3; ++m) s.e(m) /= s.r;
    return s;
}

// The Rotne-Prager-Yamakawa pair blocks with translation-rotation and rotation-rotation
// coupling (COUPLED), for a != b.
PairBlocks coupled(const Separation& s, float sa, float sb) {
    const Mat3 P = outer(s.e, s.e);
    const Mat3 L = levi(s.e);
    const float r = s.r;
    // c is the finite-size term added to the Oseen form. Example with sa = sb = 1 and r = 2: c =
    // 2/12 = 1/6, so the TT element along the axis (P = 1) is 3/8 (2 - 2/6) = 0.625 and one across
    // it (P = 0) is 3/8 (1 + 1/6) = 0.4375.
    const float c = (sa * sa + sb * sb) / (3.0f * r * r);
    PairBlocks k;
    for (int n = 1; n <= 3; ++n)
        for (int m = 1; m <= 3; ++m) {
            const float I = m == n ? 1.0f : 0.0f;
            k.TT(m, n) = 3.0f / (4.0f * r) * ((I + P(m, n)) + c * (I - 3.0f * P(m, n)));
            // RR and the coupling depend only on r and e, not on the radii.
            k.RR(m, n) = 3.0f / (8.0f * r * r * r) * (3.0f * P(m, n) - I);
            // L is antisymmetric and flips with e, so the block for (b, a) is both the negative
            // and the transpose of the block for (a, b).
            k.C(m, n) = -3.0f / (4.0f * r * r) * L(m, n);
        }
    return k;
}

// The blocks of a free bead (FREE).
PairBlocks free_bead(float s) {
    // Self blocks: TT = I/s and RR = 3/(4 s^3) I, with no translation-rotation coupling. For s = 2
    // the diagonals are 0.5 and 3/32.
    PairBlocks k;
    const Mat3 I = identity();
    for (int n = 1; n <= 3; ++n)
        for (int m = 1; m <= 3; ++m) {
            k.TT(m, n) = I(m, n) / s;
            k.RR(m, n) = 3.0f / (4.0f * s * s * s) * I(m, n);
            k.C(m, n) = 0.0f;
        }
    return k;
}

// Fills the packed supermatrix from the blocks of every ordered pair. rotation_rows: the
// builder's coupling block is RT_ab (rotations of a, translations of b) rather than TR_ab.
template <class Rule>
void fill(float* B, int N, bool rotation_rows, Rule rule) {
    // t(i, m) never exceeds 3N and r(i, m) is always above it, so every (translation, rotation)
    // position lies in the upper triangle. The coupling block of every ordered pair is therefore
    // stored, while TT and RR are stored only for a < b and, in diagonal blocks, for m <= n. The
    // rule is still evaluated for all N^2 ordered pairs.
    auto t = [](int i, int m) { return 3 * (i - 1) + m; };
    auto r = [N](int i, int m) { return 3 * N + 3 * (i - 1) + m; };
    auto put = [B](int p, int q, float v) { B[packed_offset(p, q)] = v; };
    for (int b = 1; b <= N; ++b)
        for (int a = 1; a <= N; ++a) {
            const PairBlocks k = rule(a, b);
            for (int n = 1; n <= 3; ++n)
                for (int m = 1; m <= 3; ++m) {
                    if (a < b || (a == b && m <= n)) {
                        put(t(a, m), t(b, n), k.TT(m, n));
                        put(r(a, m), r(b, n), k.RR(m, n));
                    }
                    // RT_ab(m, n) belongs at (r(a, m), t(b, n)), below the diagonal; by symmetry
                    // it is stored at the transposed position, which lies in the upper triangle.
                    if (rotation_rows)
                        put(t(b, n), r(a, m), k.C(m, n));  // RT_ab(m, n) at (r(a, m), t(b, n))
                    else
                        put(t(a, m), r(b, n), k.C(m, n));
                }
        }
}

}  // namespace

// Gives the offset from 1 in column-packed upper storage and is symmetric in its arguments: (1,1)
// gives 1, (1,2) gives 2, (2,2) gives 3, and (2,3) gives 2 + 3 = 5, as does (3,2).
int index(int I, int J) {
    const int p = I < J ? I : J;
    const int q = I < J ? J : I;
    return p + q * (q - 1) / 2;
}

// NDIM here is the stride of the coordinate array, and bead i's radius is E[i - 1]. Self blocks
// are those of a free bead; all other pairs get the coupled blocks.
void bld3rd(float* B, int /*NBDIM*/, int NDIM, int N, const float* X, const float* E) {
    const auto x = rigid::coords(X, NDIM);
    fill(B, N, false, [&](int a, int b) {
        if (a == b) return free_bead(E[a - 1]);
        return coupled(separation(x, a, b), E[a - 1], E[b - 1]);
    });
}

void buildkrm(float* B, int /*NBDIM*/, int NDIM, int N, const float* X, const float* E, int IHI, int IROT) {
    const auto x = rigid::coords(X, NDIM);
    fill(B, N, false, [&](int a, int b) {
        PairBlocks k{};
        const float sa = E[a - 1];
        if (a == b) {
            // IROT == 0 makes the self rotational mobility 1000 times larger.
            const float rr = 3.0f / (4.0f * sa * sa * sa) * (IROT == 0 ? 1000.0f : 1.0f);
            for (int m = 1; m <= 3; ++m) {
                k.TT(m, m) = 1.0f / sa;
                k.RR(m, m) = rr;
            }
            return k;
        }
        // Only IHI values 0 and 1 give off-diagonal translation blocks; any other value returns k
        // as value-initialised above. RR and C of distinct beads are never set in this builder.
        if (IHI != 0 && IHI != 1) return k;
        const Separation s = separation(x, a, b);
        const float sb = E[b - 1];
        // With IHI == 1 the expression below equals coupled's TT, (I + P) + sf (I - 3P); with IHI
        // == 0 it is the Oseen form (I + P) alone.
        const float sf = IHI == 1 ? (sa * sa + sb * sb) / (3.0f * s.r * s.r) : 0.0f;
        for (int n = 1; n <= 3; ++n)
            for (int m = 1; m <= 3; ++m) {
                const float I = m == n ? 1.0f : 0.0f;
                const float P = s.e(m) * s.e(n);
                k.TT(m, n) = IHI == 1 ? 3.0f / (4.0f * s.r) * ((1.0f + sf) * I + (1.0f - 3.0f * sf) * P)
                                      : 3.0f / (4.0f * s.r) * (I + P);
            }
        return k;
    });
}

void buildgol(float* B, int /*NBDIM*/, int NDIM, int N, const float* X, const float* E) {
    const auto x = rigid::coords(X, NDIM);
    fill(B, N, false, [&](int a, int b) {
        const float sa = E[a - 1];
        if (a != b) return coupled(separation(x, a, b), sa, E[b - 1]);
        // Self blocks: the free bead plus a correction summed over every other bead kk, each
        // depending on lam = E_kk / r and on (sa / r)^2.
        PairBlocks k = free_bead(sa);
        for (int kk = 1; kk <= N; ++kk) {
            if (kk == a) continue;
            const Separation s = separation(x, a, kk);
            const float r = s.r;
            const float lam = E[kk - 1] / r;
            const float sq = (sa / r) * (sa / r);
            const float u = 1.0f - lam * lam;
            const float u2 = u * u, u3 = u2 * u, u4 = u3 * u, u5 = u4 * u;
            // The logarithm and the powers of u = 1 - lam^2 in the denominators need lam < 1, that
            // is, each other bead's centre lies farther away than that bead's radius. Example:
            // E_kk = 1 and r = 2 give lam = 0.5, u = 0.75 and L = ln 3 ≈ 1.099.
            const float L = std::log((1.0f + lam) / (1.0f - lam));
            const float A0 = (4.5f + 1.5f * lam * lam) * L - 3.0f * lam - 6.0f * lam / u;
            const float A1 = L + 2.0f * lam / u - 28.0f * lam / (3.0f * u2) + 16.0f * lam / (3.0f * u3);
            const float A2 = 16.0f * lam / u4 - 16.0f * lam / (3.0f * u3) - 32.0f * lam / (3.0f * u5);
            const float B0 = 9.0f * lam - (1.5f + 4.5f * lam * lam) * L - 6.0f * lam / u;
            const float B1 = 16.0f * lam / u3 - 3.0f * L - 6.0f * lam / u - 4.0f * lam / u2;
            const float B2 = 32.0f * lam / (3.0f * u4) - 32.0f * lam / (3.0f * u5);
            const float C0 = 1.5f * L + 3.0f * lam / u + 34.0f * lam / u2 - 40.0f * lam / u3;
            const float C1 = 24.0f * lam / u3 - 4.5f * L - 9.0f * lam / u - 6.0f * lam / u2;
            const float D = 3.0f * lam * sq / (4.0f * r * r) * (1.0f / u3 - 1.0f / u4);
            const float ta = A0 + A1 * sq + A2 * sq * sq, tb = B0 + B1 * sq + B2 * sq * sq;
            const Mat3 Lv = levi(s.e);
            for (int n = 1; n <= 3; ++n)
                for (int m = 1; m <= 3; ++m) {
                    const float I = m == n ? 1.0f : 0.0f;
                    const float P = s.e(m) * s.e(n);
                    // Each other bead adds to all three self blocks: TT as 1/r times polynomials
                    // in (sa/r)^2, RR as 1/r^3, and C through the Levi matrix of that bead's
                    // direction.
                    k.TT(m, n) += 3.0f / (32.0f * r) * (ta * I + tb * P);
                    k.RR(m, n) += 3.0f / (128.0f * r * r * r) * (C0 * I + C1 * P);
                    k.C(m, n) += D * Lv(m, n);
                }
        }
        return k;
    });
}

void buildreu(float* B, int /*NBDIM*/, int NDIM, int N, const float* X, const float* E) {
    const auto x = rigid::coords(X, NDIM);
    fill(B, N, false, [&](int a, int b) {
        const float sa = E[a - 1];
        const float sa3 = sa * sa * sa;
        // Distinct beads: the coupled blocks plus terms in sa^3 sb^3 falling as r^-7 (TT) and r^-9
        // (RR). The product is symmetric in a and b, so (a, b) and (b, a) get the same additions;
        // the coupling block stays as coupled gives it.
        if (a != b) {
            const Separation s = separation(x, a, b);
            PairBlocks k = coupled(s, sa, E[b - 1]);
            const float sb = E[b - 1];
            const float s33 = sa3 * sb * sb * sb;
            const float r = s.r, r2 = r * r, r7 = r2 * r2 * r2 * r, r9 = r7 * r2;
            for (int n = 1; n <= 3; ++n)
                for (int m = 1; m <= 3; ++m) {
                    const float I = m == n ? 1.0f : 0.0f;
                    const float P = s.e(m) * s.e(n);
                    k.TT(m, n) += 75.0f / 4.0f * s33 * P / r7;
                    k.RR(m, n) += 225.0f / 32.0f * s33 * (I - P) / r9;
                }
            return k;
        }
        // Self blocks: the free bead with corrections from every other bead kk, in powers of its
        // radius sk and of sa, falling as r^-4 to r^-8. These are subtracted from RR and C and are
        // mixed in sign in TT.
        PairBlocks k = free_bead(sa);
        for (int kk = 1; kk <= N; ++kk) {
            if (kk == a) continue;
            const Separation s = separation(x, a, kk);
            const float sk = E[kk - 1];
            const float sk3 = sk * sk * sk, sk5 = sk3 * sk * sk;
            const float r = s.r, r2 = r * r, r4 = r2 * r2, r6 = r4 * r2, r7 = r6 * r, r8 = r4 * r4;
            const Mat3 Lv = levi(s.e);
            for (int n = 1; n <= 3; ++n)
                for (int m = 1; m <= 3; ++m) {
                    const float I = m == n ? 1.0f : 0.0f;
                    const float P = s.e(m) * s.e(n);
                    k.TT(m, n) += -15.0f / 4.0f * sk3 * P / r4 +
                                  (15.0f / 2.0f * sa * sa * sk3 - 15.0f / 16.0f * sk5) * P / r6 -
                                  17.0f / 16.0f * sk5 * I / r6;
                    k.RR(m, n) -=
                        45.0f / 16.0f * sk3 * (I - P) / r6 + sk5 * (117.0f / 16.0f * I - 81.0f / 16.0f * P) / r8;
                    k.C(m, n) -= (9.0f / 16.0f * sk5 + 15.0f / 8.0f * sa * sa * sk3) / r7 * Lv(m, n);
                }
        }
        return k;
    });
}

// The same supermatrix as buildreu.
void buildre2(float* B, int NBDIM, int NDIM, int N, const float* X, const float* E) {
    buildreu(B, NBDIM, NDIM, N, X, E);
}

void buildmaz(float* B, int /*NBDIM*/, int NDIM, int N, const float* X, const float* E) {
    const auto x = rigid::coords(X, NDIM);
    const Mat3 I = identity();
    // Here the coupling block is RT_ab. Each of the N^2 ordered pairs runs a loop over N third
    // beads and a double loop over N^2 bead pairs, so the fill grows as N^4.
    fill(B, N, true, [&](int a, int b) {
        const float sa = E[a - 1], sb = E[b - 1];
        Mat3 ST{}, SR{}, SQ{};
        // Three-bead terms: a -> k -> b.
        for (int k = 1; k <= N; ++k) {
            // k must differ from both ends; u points from a to k and v from k to b.
            if (k == a || k == b) continue;
            const Separation s1 = separation(x, a, k), s2 = separation(x, k, b);
            const Vec& u = s1.e;
            const Vec& v = s2.e;
            const float r1 = s1.r, r2 = s2.r;
            // c is the cosine between the two legs, and w is u x v.
            const float c = u(1) * v(1) + u(2) * v(2) + u(3) * v(3);
            Vec w;
            w(1) = u(2) * v(3) - u(3) * v(2);
            w(2) = u(3) * v(1) - u(1) * v(3);
            w(3) = u(1) * v(2) - u(2) * v(1);
            const float sk = E[k - 1], sk3 = sk * sk * sk, sk5 = sk3 * sk * sk;
            const float r1_2 = r1 * r1, r1_3 = r1_2 * r1, r1_4 = r1_2 * r1_2;
            const float r2_2 = r2 * r2, r2_3 = r2_2 * r2, r2_4 = r2_2 * r2_2;
            const float c2 = c * c;
            const float f1 = -15.0f / 8.0f * sa * sk3 * (1.0f - 3.0f * c2) / (r1_2 * r2_2);
            const float f2 = 3.0f / 8.0f * sa * sk3 * (5.0f * sb * sb + 3.0f * sk * sk) / (r1_2 * r2_4);
            const float f3 = 3.0f / 8.0f * sa * sk3 * (3.0f * sk * sk + 5.0f * sa * sa) / (r1_4 * r2_2);
            const float f4 = 1.0f / 64.0f * sa * sk5 / (r1_3 * r2_3);
            const float g1 = 45.0f / 4.0f * sa * sa * sk3 * c / (r1_3 * r2_2);
            const float g2 = 3.0f / 4.0f * sa * sa * sk3 * (5.0f * sb * sb + 3.0f * sk * sk) / (r1_3 * r2_4);
            const float g3 = 9.0f / 32.0f * sa * sa * sk5 / (r1_4 * r2_3);
            const float f7 = 15.0f / 4.0f * sa * sa * sa * sk3 / (r1_3 * r2_3);
            const Mat3 Lu = levi(u), Lv = levi(v);
            for (int l = 1; l <= 3; ++l)
                for (int m = 1; m <= 3; ++m) {
                    const float uv = u(m) * v(l), uu = u(m) * u(l), vv = v(m) * v(l), vu = v(m) * u(l);
                    const float wv = w(m) * v(l), wu = w(m) * u(l);
                    const float SUM1 = f1 * uv;
                    const float SUM2 = f2 * ((1.0f - 5.0f * c2) * uv + 2.0f * c * uu);
                    const float SUM3 = f3 * ((1.0f - 5.0f * c2) * uv + 2.0f * c * vv);
                    const float SUM4 = f4 * ((49.0f - 117.0f * c2) * I(m, l) - (93.0f - 315.0f * c2) * (uu + vv) +
                                             54.0f * c * vu + (729.0f - 1575.0f * c2) * c * uv);
                    ST(m, l) += SUM1 + SUM2 + SUM3 + SUM4;
                    SR(m, l) += g1 * wv - g2 * (5.0f * c * wv - wu + c * Lu(m, l)) +
                                g3 * (25.0f * (1.0f - 7.0f * c2) * wv + 50.0f * c * wu - 16.0f * c * Lv(m, l) -
                                      3.0f * (1.0f - 5.0f * c2) * Lu(m, l));
                    SQ(m, l) += f7 * (w(m) * w(l) + c * vu - c2 * I(m, l));
                }
        }
        // Four-bead terms: a -> k -> l -> b.
        for (int k = 1; k <= N; ++k) {
            // Only k = a, l = k and l = b are excluded, so k may be b and l may be a; only ST
            // gains four-bead terms.
            if (k == a) continue;
            const Separation s1 = separation(x, a, k);
            const float sk = E[k - 1], sk3 = sk * sk * sk;
            for (int l = 1; l <= N; ++l) {
                if (l == k || l == b) continue;
                const Separation s2 = separation(x, k, l), s3 = separation(x, l, b);
                const Vec& u = s1.e;
                const Vec& q = s2.e;
                const Vec& v = s3.e;
                const float c1 = u(1) * q(1) + u(2) * q(2) + u(3) * q(3);
                const float c2 = q(1) * v(1) + q(2) * v(2) + q(3) * v(3);
                const float c3 = u(1) * v(1) + u(2) * v(2) + u(3) * v(3);
                const float sl = E[l - 1], sl3 = sl * sl * sl;
                const float r1 = s1.r, r2 = s2.r, r3 = s3.r;
                const float f = 75.0f / 16.0f * sa * sk3 * sl3 / (r1 * r1 * r2 * r2 * r2 * r3 * r3) *
                                ((1.0f - 3.0f * c1 * c1) * (1.0f - 3.0f * c2 * c2) + 6.0f * c1 * c1 * c2 * c2 -
                                 6.0f * c1 * c2 * c3);
                for (int n = 1; n <= 3; ++n)
                    for (int m = 1; m <= 3; ++m) ST(m, n) += f * u(m) * v(n);
            }
        }
        // For a != b, the coupled blocks get ST / sa added to TT and rr SQ added to RR; the
        // coupling is coupled's -3/(4 r^2) L again, plus SR / (2 sa^2).
        PairBlocks k;
        const float rr = 3.0f / (4.0f * sa * sa * sa);
        if (a != b) {
            const Separation s = separation(x, a, b);
            k = coupled(s, sa, sb);
            const Mat3 L = levi(s.e);
            const float cr = -3.0f / (4.0f * s.r * s.r);
            for (int n = 1; n <= 3; ++n)
                for (int m = 1; m <= 3; ++m) {
                    k.TT(m, n) += ST(m, n) / sa;
                    k.RR(m, n) += rr * SQ(m, n);
                    k.C(m, n) = cr * L(m, n) + SR(m, n) / (2.0f * sa * sa);
                }
        } else {
            // Self blocks: the free-bead diagonals 1/sa and 3/(4 sa^3), scaled by I + ST and I +
            // SQ, with a coupling made of SR alone.
            for (int n = 1; n <= 3; ++n)
                for (int m = 1; m <= 3; ++m) {
                    k.TT(m, n) = (I(m, n) + ST(m, n)) / sa;
                    k.RR(m, n) = rr * (I(m, n) + SQ(m, n));
                    k.C(m, n) = SR(m, n) / (2.0f * sa * sa);
                }
        }
        return k;
    });
}

}  // namespace vardolin
