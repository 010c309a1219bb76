// Property sets of the four property modes, and their numbered lists for the run summary and
// the results.
#include "properties/property_sets.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "properties/averages.hpp"
#include "properties/hydrodynamics.hpp"
#include "properties/kernels.hpp"
#include "runtime/fio.hpp"
#include "sampling/vectors.hpp"

namespace vardolin {

namespace {

// Property mode 2 takes the direct method with Rotne-Prager-Yamakawa interaction and every
// volume correction.
constexpr int PROPSMODE2_ICASE = 11;

// The values kept between calls live in the record instprokept.
instprokept_t& st = instprokept;

// Mode 1: geometry only.
void geometric_set(FArray<float, MAXPROPS>& PP) {
    const int N = pos.N;
    squagyrcorr(PP(1));
    squadist(1, 2, PP(2));
    unitaryb(1, N, PP(3), st.U);
    PP(4) = st.U(3) * st.U(3);
    exten(3, PP(5));
    const int m = N / 2;
    if (N <= 2) {
        PP(6) = 0.0f;
    } else {
        unitaryb(m, m + 1, st.DIST, st.U);
        unitaryb(m + 1, m + 2, st.DIST, st.U2);
        PP(6) = st.U(1) * st.U2(1) + st.U(2) * st.U2(2) + st.U(3) * st.U2(3);
    }
    if (N < 4) {
        PP(7) = 0.0f;
    } else {
        for (int p = 1; p <= 4; ++p)
            for (int k = 1; k <= 3; ++k) st.COOR(p, k) = pos.X(k, m - 2 + p);
        torsangl(st.COOR, PP(7), st.PHIP);
    }
}

void hydrodynamic_set() { trarotvi(st.DIFTRA, st.DIFROT1, st.DIFROT2, st.DIFROT3, st.VISCOS, st.RG); }

}  // namespace

WholeMolecule::WholeMolecule() {
    if (!periodic_box() || pos.N < 2) return;
    folded_.assign(pos.X.data(), pos.X.data() + 3 * static_cast<std::size_t>(pos.N));
    whole_molecule(pos.X);
}

WholeMolecule::~WholeMolecule() {
    if (!folded_.empty()) std::copy(folded_.begin(), folded_.end(), pos.X.data());
}

void instpro(int& NPROPS, FArray<float, MAXPROPS>& PP) {
    const WholeMolecule whole;
    const int N = pos.N;
    switch (mode.propsmode) {
        case 1:
            NPROPS = 7;
            geometric_set(PP);
            break;
        case 2:
            NPROPS = 7;
            unitaryb(1, N, PP(1), st.U);
            codeprop.ICODE(22) = PROPSMODE2_ICASE;
            codeprop.ICODE(23) = 0;
            codeprop.ICODE(24) = 0;
            codeprop.ICODE(25) = 0;
            hydrodynamic_set();
            PP(2) = st.DIFTRA;
            PP(3) = st.DIFROT1;
            PP(4) = st.DIFROT2;
            PP(5) = st.DIFROT3;
            PP(6) = st.VISCOS;
            PP(7) = st.RG * st.RG;
            break;
        case 3:
            NPROPS = 2;
            unitaryb(1, N, PP(1), st.U);
            squagyrcorr(PP(2));
            break;
        case 4:
            NPROPS = 4;
            unitaryb(1, N, PP(1), st.U);
            hydrodynamic_set();
            PP(2) = st.RG * st.RG;
            PP(3) = st.DIFTRA;
            PP(4) = st.VISCOS;
            break;
        default: fio::write_list(fio::SCREEN, "ERRONEOUS propsmode=", mode.propsmode); stop_run();
    }
    // A property that single precision cannot hold for this conformation (one far beyond any
    // molecular size, whose distances or hydrodynamic values overflow) has no value: it gets the
    // no-value mark, as a property that a method does not compute, and never reaches a file as a
    // number that is not finite.
    for (int i = 1; i <= NPROPS; ++i)
        if (!std::isfinite(PP(i))) PP(i) = NO_VALUE;
    for (int i = 1; i <= NPROPS; ++i) props.PROPS(i) = PP(i);
}

bool property_set_lists() {
    if (mode.propsmode == 2) return lists_hydrodynamics(PROPSMODE2_ICASE);
    return mode.propsmode == 4 && lists_hydrodynamics(codeprop.ICODE(22));
}

void write_property_list(int ch, int propsmode) {
    switch (propsmode) {
        case 1:
            fio::write(ch,
                       "('1, square radius (with vol. corr.)', /, '2, square 1-2 distance', /, "
                       "'3, square 1-N distance', /, '4, square cosine of end-end vector with z', "
                       "/, '5, extension along z', /, '6, cosine of central bending angle', /, "
                       "'7, Central torsional angle')");
            break;
        case 2:
            fio::write(ch,
                       "('1, Square 1-N distance', /, '2, Translational diffusion coefficient', "
                       "/, '3, First eigenvalue of rotational diffusion', /, "
                       "'4, Second eigenvalue of rotational diffusion', /, "
                       "'5, Third eigenvalue of rotational diffusion', /, "
                       "'6, Intrinsic viscosity', /, '7, Square radius of gyration')");
            break;
        case 3: fio::write(ch, "('1, Square 1-N distance', /, '2, Square radius of gyration')"); break;
        case 4:
            fio::write(ch,
                       "('1, Square 1-N distance', /, '2, Square radius of gyration', /, "
                       "'3, Translational diffusion coefficient', /, '4, Intrinsic viscosity')");
            if (codeprop.ICODE(22) == 20)
                fio::write(ch,
                           "('   (the translation-rotation method computes no intrinsic "
                           "viscosity: it shows as -9.9 for a conformation, -8.8 for its average and error)')");
            break;
        default: break;
    }
}

}  // namespace vardolin
