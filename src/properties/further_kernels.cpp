// Further kernels of one conformation: histogram binning, centre and size, gyration tensor
// and asphericity, bond orientation order and birefringence terms, displacements of the
// centre, one bead's coordinates and the copy of a rigid-body bead model into pos.
#include "properties/further_kernels.hpp"

#include <algorithm>
#include <cmath>

#include "records/properties_records.hpp"
#include "runtime/fio.hpp"

namespace vardolin {

namespace {

bool is_axis(int K) { return K >= 1 && K <= 3; }

// Sums f(d, u, r) over the bonds (i, i+1) of the chain, with d = X(:,i+1) - X(:,i) in the
// case's unit, u its unit vector and r its length in cm from unitaryb. A bond of zero length
// gives its caution notice and keeps the unit vector of the bond before it (zero at first).
template <class F>
void over_bonds(F f) {
    FArray<float, 3> u{};
    for (int i = 1; i < pos.N; ++i) {
        float r2 = 0.0f;
        unitaryb(i, i + 1, r2, u);
        f(i, u, std::sqrt(r2));
    }
}

// Orientation factor 1.5 u(K)^2 - 0.5 of a unit vector.
float p2(const FArray<float, 3>& u, int K) { return 1.5f * (u(K) * u(K)) - 0.5f; }

}  // namespace

void intdistr(float V, float VMIN, float VMAX, int NBIN, int& IBIN, int& IFLAG) {
    if (V < VMIN) {
        IFLAG = 1;
        return;
    }
    if (V > VMAX) {
        IFLAG = 2;
        return;
    }
    // Not a number, or no bin to put it in.
    if (std::isnan(V) || NBIN < 1) {
        IFLAG = 2;
        return;
    }
    IFLAG = 0;
    const float width = VMAX - VMIN;
    // A range of one point: V equals both ends and takes the first bin.
    if (!(width > 0.0f)) {
        IBIN = 1;
        return;
    }
    const float x = static_cast<float>(NBIN) * 0.9999999f * (V - VMIN) / width;
    // x lies in [0, NBIN) but for rounding at a huge NBIN or an overflowing range.
    int bin = 1;
    if (x >= 1.0f) bin = x < static_cast<float>(NBIN) ? static_cast<int>(x) + 1 : NBIN;
    IBIN = std::min(bin, NBIN);
}

void distr(float V, float VMIN, float VMAX, int NBIN, float* H, int& IFLAG) {
    for (int b = 0; b < NBIN; ++b) H[b] = 0.0f;
    int bin = 0;
    intdistr(V, VMIN, VMAX, NBIN, bin, IFLAG);
    if (IFLAG == 0) H[bin - 1] = 1.0f;
}

void poscm(FArray<float, 3>& RC) {
    const int n = pos.N;
    for (int k = 1; k <= 3; ++k) {
        float s = 0.0f;
        for (int i = 1; i <= n; ++i) s += pos.X(k, i);
        RC(k) = n > 0 ? s / static_cast<float>(n) * units.UNITL : 0.0f;
    }
}

void squagyr(float& RG2) {
    const int n = pos.N;
    const float L = units.UNITL;
    FArray<float, 3> rc;
    poscm(rc);
    float s = 0.0f;
    for (int i = 1; i <= n; ++i) {
        for (int k = 1; k <= 3; ++k) {
            const float d = pos.X(k, i) * L - rc(k);
            s += d * d;
        }
    }
    RG2 = n > 0 ? s / static_cast<float>(n) : 0.0f;
}

void squagyrdobsum(float& RG2) {
    const int n = pos.N;
    float s = 0.0f;
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= i; ++j) {
            float d2 = 0.0f;
            for (int k = 1; k <= 3; ++k) {
                const float d = pos.X(k, i) - pos.X(k, j);
                d2 += d * d;
            }
            s += d2;
        }
    }
    const float L = units.UNITL;
    const float nn = static_cast<float>(n) * static_cast<float>(n);
    RG2 = n > 0 ? L * L / nn * s : 0.0f;
}

void tengyr(FArray2<float, 3, 3>& T, float& RG2) {
    const int n = pos.N;
    const float L = units.UNITL;
    FArray<float, 3> rc;
    poscm(rc);
    for (int l = 1; l <= 3; ++l) {
        for (int k = 1; k <= 3; ++k) {
            float s = 0.0f;
            for (int i = 1; i <= n; ++i) s += (pos.X(l, i) * L - rc(l)) * (pos.X(k, i) * L - rc(k));
            T(l, k) = n > 0 ? s / static_cast<float>(n) : 0.0f;
        }
    }
    RG2 = T(1, 1) + T(2, 2) + T(3, 3);
}

void aspher(const FArray2<float, 3, 3>& T, FArray<float, 3>& EIG, float& EMEAN, float& SPREAD, float& TRACE2,
            float& SPREAD2) {
    // The tensor is brought to the case's unit of length; without a usable unit it is taken
    // as it stands.
    const float L2 = units.UNITL * units.UNITL;
    const float scale = L2 > 0.0f && std::isfinite(L2) ? L2 : 1.0f;
    FArray2<float, 3, 3> t;
    for (int l = 1; l <= 3; ++l) {
        for (int k = 1; k <= 3; ++k) t(l, k) = T(l, k) / scale;
    }
    const float m = (t(1, 1) + t(2, 2) + t(3, 3)) / 3.0f;
    // Characteristic polynomial lambda^3 + a lambda^2 + b lambda + c.
    const float a = -3.0f * m;
    const float b =
        (t(2, 2) + t(3, 3)) * t(1, 1) - t(1, 2) * t(1, 2) - t(1, 3) * t(1, 3) - t(2, 3) * t(2, 3) + t(2, 2) * t(3, 3);
    const float det = t(1, 1) * (t(2, 2) * t(3, 3) - t(2, 3) * t(3, 2)) -
                      t(1, 2) * (t(2, 1) * t(3, 3) - t(2, 3) * t(3, 1)) +
                      t(1, 3) * (t(2, 1) * t(3, 2) - t(2, 2) * t(3, 1));
    const float c = -det;
    const float p = (3.0f * b - a * a) / 3.0f;
    const float q = (2.0f * a * a * a - 9.0f * a * b + 27.0f * c) / 27.0f;
    const float sigma = a / 3.0f;
    const float p3 = p * p * p / 27.0f;
    const float disc = q * q / 4.0f + p3;
    float l1, l2, l3;
    if (std::fabs(disc) < 0.001f * std::fabs(p3) || std::fabs(p) < 0.001f * (a * a)) {
        // A double root.
        float y = std::cbrt(std::fabs(q) * 0.5f);
        if (q > 0.0f) y = -y;
        l1 = 2.0f * y - sigma;
        l2 = -(y + sigma);
        l3 = l2;
    } else if (disc > 0.0f) {
        fio::write_list(fio::SCREEN, " error from subroutine eigenval: COMPLEX ROOTS");
        EMEAN = m;
        return;
    } else {
        const float den = 2.0f * std::sqrt(-p3);
        if (den > 0.0f) {
            const float r = 2.0f * std::sqrt(-p / 3.0f);
            // Rounding can carry the cosine a hair beyond 1.
            const float cospsi3 = std::clamp(-q / den, -1.0f, 1.0f);
            const float psi = std::acos(cospsi3) / 3.0f;
            l1 = r * std::cos(psi) - sigma;
            l2 = r * std::cos(psi + 2.094395f) - sigma;
            l3 = r * std::cos(psi + 4.18879f) - sigma;
        } else {
            // p = q = 0 and a = 0: the zero tensor, a triple root.
            l1 = l2 = l3 = -sigma;
        }
    }
    // Sum of the squares less the sum of the products: half the sum of the squared
    // differences, so never below 0 but for rounding.
    SPREAD2 = std::max((l1 - l2 - l3) * l1 + (l2 - l3) * l2 + l3 * l3, 0.0f);
    SPREAD = std::sqrt(SPREAD2) * scale;
    TRACE2 = (3.0f * m) * (3.0f * m);
    EMEAN = m * scale;
    float e[3] = {l1, l2, l3};
    std::sort(e, e + 3);
    for (int k = 1; k <= 3; ++k) EIG(k) = e[k - 1] * scale;
}

void p2bond(int I, int K, float& P2) {
    if (I < 1 || I >= pos.N || !is_axis(K)) {
        fio::write(fio::SCREEN, "(' ERROR IN P2BOND: BOND I=', I7, ' AXIS K=', I7, ' NOT VALID (N=', I5, ')')", I, K,
                   pos.N);
        return;
    }
    FArray<float, 3> u{};
    float r2 = 0.0f;
    unitaryb(I, I + 1, r2, u);
    P2 = p2(u, K);
}

void p2mean(int K, float& P2M) {
    P2M = 0.0f;
    if (pos.N < 2 || !is_axis(K)) return;
    float s = 0.0f;
    over_bonds([&](int, const FArray<float, 3>& u, float) { s += u(K) * u(K); });
    P2M = 1.5f * s / static_cast<float>(pos.N - 1) - 0.5f;
}

void anisgaus(int K, float& ANIS) {
    ANIS = 0.0f;
    if (pos.N < 2 || !is_axis(K)) return;
    const int k2 = K % 3 + 1;
    const int k3 = k2 % 3 + 1;
    for (int i = 1; i < pos.N; ++i) {
        FArray<float, 3> d;
        for (int k = 1; k <= 3; ++k) d(k) = pos.X(k, i + 1) - pos.X(k, i);
        ANIS += d(K) * d(K) - (d(k2) * d(k2) + d(k3) * d(k3)) / 2.0f;
    }
}

namespace {

// The two birefringence sums: term(x) weights the orientation factor of each bond, x its
// length over A. A length A of 0 (or not a number) has no meaning: message, B unchanged.
template <class Term>
void birbeta(const char* name, int K, float A, float& B, Term term) {
    if (!(A != 0.0f) || std::isnan(A)) {
        fio::write(fio::SCREEN, "(' ERROR IN ', A, ': REDUCING LENGTH A=', 1PE11.4, ' NOT VALID')", name, A);
        return;
    }
    B = 0.0f;
    if (pos.N < 2 || !is_axis(K)) return;
    const float nb = static_cast<float>(pos.N - 1);
    float s = 0.0f;
    over_bonds([&](int, const FArray<float, 3>& u, float r) {
        const float x = r / A;
        s += term(x) * p2(u, K) / nb;
    });
    B = s;
}

}  // namespace

void birbeta1(int K, float A, float& B) {
    birbeta("BIRBETA1", K, A, B, [](float x) {
        const float x2 = x * x;
        return 0.6f * x2 + 0.2f * (x2 * x2) + 0.2f * (x2 * x2 * x2);
    });
}

void birbeta2(int K, float A, float& B) {
    birbeta("BIRBETA2", K, A, B, [](float x) { return x * x; });
}

namespace {

// Shared body of displcm and displace: the displacement of the centre since the call that
// stored RCANT, stored anew. False (after the message) for a flag other than 0 and 1.
bool centre_step(int IFLAG, FArray<float, 3>& RCANT, FArray<float, 3>& delta) {
    if (IFLAG != 0 && IFLAG != 1) {
        fio::write(fio::SCREEN, "(' ERROR IN SUBROUTINE DISPLACE: IFLAG NOT 0 OR 1')");
        return false;
    }
    FArray<float, 3> rc;
    poscm(rc);
    for (int k = 1; k <= 3; ++k) {
        delta(k) = rc(k) - RCANT(k);
        RCANT(k) = rc(k);
    }
    return true;
}

}  // namespace

void displcm(int IFLAG, float& D2) {
    FArray<float, 3> d;
    if (!centre_step(IFLAG, propkernels.RCANT1, d) || IFLAG == 0) return;
    D2 = d(1) * d(1) + d(2) * d(2) + d(3) * d(3);
}

void displace(int IFLAG, FArray2<float, 3, 3>& DD, float& D2) {
    FArray<float, 3> d;
    if (!centre_step(IFLAG, propkernels.RCANT2, d) || IFLAG == 0) return;
    for (int k = 1; k <= 3; ++k) {
        for (int l = 1; l <= 3; ++l) DD(k, l) = d(k) * d(l);
    }
    D2 = d(1) * d(1) + d(2) * d(2) + d(3) * d(3);
}

void coorbead(int I, FArray<float, 3>& XB) {
    if (I < 1 || I > pos.N) {
        fio::write(fio::SCREEN, "(' ERROR IN COORBEAD: BEAD I=', I7, ' NOT BETWEEN 1 AND N=', I5)", I, pos.N);
        return;
    }
    for (int k = 1; k <= 3; ++k) XB(k) = pos.X(k, I) * units.UNITL;
}

void hydtobro(int N, const HydCoords& XW, const HydRadii& E) {
    refuse_too_many_beads("HYDTOBRO", N);
    pos.N = N;
    for (int i = 1; i <= N; ++i) {
        pos.SIGMA(i) = E(i);
        for (int k = 1; k <= 3; ++k) pos.X(k, i) = XW(i, k);
    }
}

}  // namespace vardolin
