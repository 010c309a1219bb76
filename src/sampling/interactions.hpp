// One table per interaction family: springs, valence angles and dihedral angles here, non-bonded
// pairs in pair_types.hpp. A row holds all that the program knows about one type: its parameter
// count and which readers accept it, its energy and its force, its limiting length, and the unit
// of each parameter for the conversion of a physical-unit case. The case input, the molecular
// file reader, the energy, the force field, the spring pull-back and the conversion all read
// these rows, so a new type is one new row. The formulas are in single precision, operation by
// operation as they are evaluated.
//
// The parameters reach a formula as p[0] = PAR(., 1), p[1] = PAR(., 2), ... (class Params).
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "sampling/recentre.hpp"

namespace vardolin::interactions {

// The readers that accept a type.
enum Readers : std::uint8_t {
    NO_READER = 0,
    CASE_INPUT = 1,  // the Monte Carlo case input
    MOLFILE = 2,     // the molecular file reader
    BOTH_READERS = 3,
};

// The physical dimension of a parameter. A physical-unit case gives the parameter in cm, erg
// and their products; its reduced value is the physical one times factor(unit, L, E), with L
// the unit of length and E the unit of energy.
enum class Unit : std::uint8_t {
    none,             // dimensionless, or an angle in radians: stays as given
    length,           // cm
    inverse_length,   // 1/cm
    inverse_area,     // 1/cm^2
    energy,           // erg
    force,            // erg/cm
    spring_constant,  // erg/cm^2
    energy_length,    // erg cm
    energy_length6,   // erg cm^6
    energy_length12,  // erg cm^12
};

// The conversion factor of a parameter, formed in double precision.
inline double factor(Unit u, double L, double E) {
    const double L2 = L * L;
    const double L6 = (L2 * L2) * L2;
    const double L12 = (L6 * L6);
    switch (u) {
        case Unit::length: return 1.0 / L;
        case Unit::inverse_length: return L;
        case Unit::inverse_area: return L2;
        case Unit::energy: return 1.0 / E;
        case Unit::force: return L / E;
        case Unit::spring_constant: return L2 / E;
        case Unit::energy_length: return 1.0 / L / E;
        case Unit::energy_length6: return 1.0 / E / L6;
        case Unit::energy_length12: return 1.0 / E / L12;
        case Unit::none: break;
    }
    return 1.0;
}

// The row of a type in a family's table, or nullptr for a type it does not hold.
template <class Row, std::size_t N>
constexpr const Row* find(const std::array<Row, N>& rows, int type) {
    // Rows in type order from 1 on: type t is row t - 1 unless some type is left out before it.
    if (type >= 1 && static_cast<std::size_t>(type) <= N && rows[type - 1].type == type) return &rows[type - 1];
    for (const Row& r : rows)
        if (r.type == type) return &r;
    return nullptr;
}

// Calls f(std::integral_constant<std::size_t, i>) for the row i of ROWS whose type is `type`,
// so that f reads the row as a constant and the hot loops call its formulas directly (inlined),
// not through a pointer; calls missing(), which does not return, when no row has the type. f
// returns the same type for every row.
template <const auto& ROWS, class F, class Missing, std::size_t... I>
inline auto with_type_index(int type, F&& f, Missing&& missing, std::index_sequence<I...>) {
    decltype(f(std::integral_constant<std::size_t, 0>{})) result{};
    if (!((type == ROWS[I].type ? (result = f(std::integral_constant<std::size_t, I>{}), true) : false) || ...))
        missing();
    return result;
}
template <const auto& ROWS, class F, class Missing>
inline auto with_type(int type, F&& f, Missing&& missing) {
    return with_type_index<ROWS>(type, f, missing,
                                 std::make_index_sequence<std::tuple_size_v<std::decay_t<decltype(ROWS)>>>{});
}

// The parameter count that a reader takes for a type, or -1 when the reader refuses it.
template <class Row>
constexpr int accepted_params(const Row* r, Readers reader, bool extended) {
    if (r == nullptr || (r->readers & reader) == 0 || (r->extended_only && !extended)) return -1;
    return r->nparams;
}

// The types of a table that a reader takes, for messages: "1, 2, 3, 6".
template <const auto& ROWS>
std::string accepted_types(Readers reader, bool extended) {
    std::string list;
    for (const auto& r : ROWS) {
        if (accepted_params(&r, reader, extended) < 0) continue;
        if (!list.empty()) list += ", ";
        list += std::to_string(r.type);
    }
    return list;
}

// The parameters of one entry as a formula reads them: p[0] = PAR(k, 1), p[1] = PAR(k, 2), ...
// straight from the record's table (whose columns lie apart), or from a contiguous row.
class Params {
  public:
    template <class Par>
    Params(const Par& PAR, int k) : first_(&PAR(k, 1)), stride_(Par::rows) {}
    Params(const float* row) : first_(row), stride_(1) {}  // a contiguous row converts implicitly
    float operator[](int m) const { return first_[static_cast<std::ptrdiff_t>(m) * stride_]; }

  private:
    const float* first_;
    std::ptrdiff_t stride_;
};

// ---- springs ----------------------------------------------------------------------------------
// Energy V(Q) in units of energy (the tabulated type in kT) and tension T = dV/dQ (a positive
// tension pulls the two beads together), at the spring length Q.

constexpr float STRETCHED = 9.99e30f;  // energy of a spring stretched beyond its limit

namespace spring {

inline float hooke_energy(float q, Params p) {
    const float d = q - p[1];
    return p[0] / 2.0f * (d * d);
}
inline float hooke_tension(float q, Params p) { return p[0] * (q - p[1]); }

inline float gaussian_energy(float q, Params p) { return p[0] / 2.0f * (q * q); }
inline float gaussian_tension(float q, Params p) { return p[0] * q; }

inline float fene_energy(float q, Params p) {
    const float h = p[0];
    const float p2 = p[1];
    const float x = q / p2;
    if (x > 0.9999f) return STRETCHED;
    return -(h / 2.0f * (p2 * p2) * std::log(1.0f - x * x));
}
inline float fene_tension(float q, Params p) {
    const float x = q / p[1];
    return p[0] * q / (1.0f - x * x);
}

// Worm-like chain (Marko-Siggia interpolation); force law only.
inline float wlc_tension(float q, Params p) {
    const float x = q / p[1];
    const float om = 1.0f - x;
    return p[0] * 0.6666667f * p[1] * (0.25f / (om * om) - 0.25f + x);
}

// Pade approximant of the inverse Langevin function; force law only.
inline float pade_tension(float q, Params p) {
    const float q2 = q * q;
    const float b2 = p[1] * p[1];
    return p[0] * q * (3.0f * b2 - q2) / ((b2 - q2) * 3.0f);
}

// Fraenkel spring with finite extension: H, Q0, Qmax.
inline float fraenkel_fene_energy(float q, Params p) {
    const float h = p[0];
    const float q0 = p[1];
    const float qm = p[2];
    if (q / qm > 0.9999f) return STRETCHED;
    const float qm2 = qm * qm;
    const float first = h / 2.0f * qm2 * std::log((qm2 - q * q) / (qm2 - q0 * q0));
    const float second = h / 2.0f * q0 * qm * std::log((qm - q0) * (q + qm) / ((qm + q0) * (qm - q)));
    return -first - second;
}
inline float fraenkel_fene_tension(float q, Params p) {
    const float x = q / p[2];
    return p[0] * (q - p[1]) / (1.0f - x * x);
}

// Anharmonic: H/2 d^2 + p3 d^3 + p4 d^4, d = Q - Q0.
inline float anharmonic_energy(float q, Params p) {
    const float d = q - p[1];
    const float d2 = d * d;
    return (p[0] / 2.0f + p[2] * d) * d2 + p[3] * (d2 * d2);
}
inline float anharmonic_tension(float q, Params p) {
    const float d = q - p[1];
    return (p[0] + (3.0f * p[2] + 4.0f * p[3] * d) * d) * d;
}

// Tabulated (potential file), in kT.
inline float tabulated_energy(float q, Params) {
    float f;
    float v;
    poten_num(q, f, v);
    return v;
}
inline float tabulated_tension(float q, Params) {
    float f;
    float v;
    poten_num(q, f, v);
    return -f;
}

}  // namespace spring

struct SpringType {
    int type;
    int nparams;
    std::uint8_t readers;
    bool extended_only;                  // accepted only with the extended options
    float (*energy)(float q, Params p);  // nullptr: a force law without energy
    bool tabulated;                      // from the potentials file, in kT: summed apart
    float (*tension)(float q, Params p);
    int limit;            // parameter holding the limiting length (pull-back), 0 for none
    int pullback_origin;  // parameter holding the length the pull-back measures from, 0 for 0
    bool converts;        // a physical-unit case may hold it
    std::array<Unit, 4> units;
};

inline constexpr std::array<SpringType, 8> SPRINGS = {{
    // type, nparams, readers, extended only, energy, in kT, tension, limit, origin, converts, units
    {1,
     2,
     BOTH_READERS,
     false,
     spring::hooke_energy,
     false,
     spring::hooke_tension,
     0,
     0,
     true,
     {Unit::spring_constant, Unit::length}},
    {2,
     1,
     BOTH_READERS,
     false,
     spring::gaussian_energy,
     false,
     spring::gaussian_tension,
     0,
     0,
     true,
     {Unit::spring_constant}},
    {3,
     2,
     BOTH_READERS,
     false,
     spring::fene_energy,
     false,
     spring::fene_tension,
     2,
     0,
     true,
     {Unit::spring_constant, Unit::length}},
    {4, 2, MOLFILE, false, nullptr, false, spring::wlc_tension, 2, 0, false, {}},
    {5, 2, MOLFILE, false, nullptr, false, spring::pade_tension, 2, 0, false, {}},
    {6,
     3,
     BOTH_READERS,
     false,
     spring::fraenkel_fene_energy,
     false,
     spring::fraenkel_fene_tension,
     3,
     2,
     true,
     {Unit::spring_constant, Unit::length, Unit::length}},
    {7, 4, NO_READER, false, spring::anharmonic_energy, false, spring::anharmonic_tension, 0, 0, false, {}},
    {8, 0, BOTH_READERS, true, spring::tabulated_energy, true, spring::tabulated_tension, 0, 0, false, {}},
}};

inline const SpringType* spring_type(int type) { return find(SPRINGS, type); }

// ---- valence angles ----------------------------------------------------------------------------
// Energy V(theta) in units of energy and its slope dV/dtheta, at the angle theta (radians)
// between the two bond vectors; p[0] is the equilibrium angle.

namespace angle {

inline float harmonic_energy(float theta, Params p) {
    const float d = theta - p[0];
    return p[1] / 2.0f * (d * d);
}
inline float harmonic_slope(float theta, Params p) {
    const float d = theta - p[0];
    return p[1] * d;
}

// Quartic: k/2 d^2 + p3/3 d^3 + p4/4 d^4, d = theta - theta0.
inline float quartic_energy(float theta, Params p) {
    const float d = theta - p[0];
    const float d2 = d * d;
    return (p[1] / 2.0f + p[2] * 0.33333334f * d) * d2 + p[3] * 0.25f * (d2 * d2);
}
inline float quartic_slope(float theta, Params p) {
    const float d = theta - p[0];
    return p[1] * d + (p[2] + p[3] * d) * (d * d);
}

}  // namespace angle

struct AngleType {
    int type;
    int nparams;
    std::uint8_t readers;
    bool extended_only;
    float (*energy)(float theta, Params p);  // nullptr: none
    float (*slope)(float theta, Params p);   // nullptr: no force law
    const char* note;                        // for a type without force law, or nullptr
    bool converts;
    std::array<Unit, 4> units;
};

inline constexpr std::array<AngleType, 3> ANGLES = {{
    // type, nparams, readers, extended only, energy, slope, note, converts, units
    {1,
     2,
     BOTH_READERS,
     false,
     angle::harmonic_energy,
     angle::harmonic_slope,
     nullptr,
     true,
     {Unit::none, Unit::energy}},
    {2,
     2,
     MOLFILE,
     false,
     nullptr,
     nullptr,
     "Valence-angle type 2 has no energy and no force law; use type 1.",
     false,
     {}},
    // The molecular file's angle record carries two parameters: no reader takes four.
    {3, 4, NO_READER, false, angle::quartic_energy, angle::quartic_slope, nullptr, false, {}},
}};

inline const AngleType* angle_type(int type) { return find(ANGLES, type); }

// ---- dihedral angles ---------------------------------------------------------------------------
// Energy in units of energy at the dihedral angle phi (radians, trans 0, cis pi) and at phip,
// the angle measured from cis; slope dV/dphi at phi with c = cos phi and s = sin phi.

namespace torsion {

inline float cosine_power_energy(float phi, float, Params a) {
    const float c = std::cos(phi);
    const float c2 = c * c;
    const float c3 = c2 * c;
    const float c4 = c2 * c2;
    const float c5 = c3 * c2;
    return a[0] + a[1] * c + a[2] * c2 + a[3] * c3 + a[4] * c4 + a[5] * c5;
}
inline float cosine_power_slope(float c, float s, float, Params a) {
    const float dvdc = a[1] + (2.0f * a[2] + (3.0f * a[3] + (4.0f * a[4] + 5.0f * a[5] * c) * c) * c) * c;
    return -s * dvdc;
}

inline float threefold_energy(float, float phip, Params a) { return a[0] * (1.0f + std::cos(3.0f * phip)); }
inline float threefold_slope(float, float, float phi, Params a) {  // a1 (1 + cos 3(phi - pi))
    return -3.0f * a[0] * std::sin(3.0f * (phi - 3.1415927f));
}

inline float mixed_energy(float phi, float, Params a) {
    return a[0] / 2.0f * (a[1] * (1.0f - std::cos(phi)) + (1.0f - a[1]) * (1.0f - std::cos(3.0f * phi)));
}
inline float mixed_slope(float, float s, float phi, Params a) {
    return a[0] / 2.0f * (a[1] * s + 3.0f * (1.0f - a[1]) * std::sin(3.0f * phi));
}

inline float fourier_energy(float phi, float, Params a) {
    return a[0] * (1.0f + std::cos(phi)) + a[1] * (1.0f - std::cos(2.0f * phi)) + a[2] * (1.0f + std::cos(3.0f * phi));
}
inline float fourier_slope(float, float s, float phi, Params a) {
    return -a[0] * s + 2.0f * a[1] * std::sin(2.0f * phi) - 3.0f * a[2] * std::sin(3.0f * phi);
}

inline float cosine_harmonic_energy(float phi, float, Params a) {
    const float t = std::cos(phi) - std::cos(a[0]);
    return a[1] * (t * t);
}
inline float cosine_harmonic_slope(float c, float s, float, Params a) {
    return -2.0f * a[1] * (c - std::cos(a[0])) * s;
}

inline float shifted_plus_energy(float phi, float, Params a) {
    const float d = phi - a[0];
    return a[1] * (1.0f + std::cos(d)) + a[2] * (1.0f + std::cos(3.0f * d));
}
inline float shifted_plus_slope(float, float, float phi, Params a) {
    const float d = phi - a[0];
    return -a[1] * std::sin(d) - 3.0f * a[2] * std::sin(3.0f * d);
}

inline float shifted_minus_energy(float phi, float, Params a) {
    const float d = phi - a[0];
    return a[1] * (1.0f - std::cos(d)) + a[2] * (1.0f - std::cos(3.0f * d));
}
inline float shifted_minus_slope(float, float, float phi, Params a) {
    const float d = phi - a[0];
    return a[1] * std::sin(d) + 3.0f * a[2] * std::sin(3.0f * d);
}

// dV/dc = 2 a1 c^2 (1 - c^2); force law only.
inline float quartic_cosine_slope(float c, float s, float, Params a) {
    return -s * (2.0f * a[0] * (c * c) * (1.0f - c * c));
}

}  // namespace torsion

struct TorsionType {
    int type;
    int nparams;
    std::uint8_t readers;
    bool extended_only;
    float (*energy)(float phi, float phip, Params a);       // nullptr: none
    float (*slope)(float c, float s, float phi, Params a);  // dV/dphi
    std::array<Unit, 6> units;
};

inline constexpr std::array<TorsionType, 8> TORSIONS = {{
    // type, nparams, readers, extended only, energy, slope, units
    {1,
     6,
     BOTH_READERS,
     false,
     torsion::cosine_power_energy,
     torsion::cosine_power_slope,
     {Unit::none, Unit::energy, Unit::energy, Unit::energy, Unit::energy, Unit::energy}},
    {2, 1, BOTH_READERS, false, torsion::threefold_energy, torsion::threefold_slope, {Unit::energy}},
    {3, 2, BOTH_READERS, false, torsion::mixed_energy, torsion::mixed_slope, {Unit::energy, Unit::none}},
    {4,
     3,
     BOTH_READERS,
     false,
     torsion::fourier_energy,
     torsion::fourier_slope,
     {Unit::energy, Unit::energy, Unit::energy}},
    {5,
     2,
     BOTH_READERS,
     false,
     torsion::cosine_harmonic_energy,
     torsion::cosine_harmonic_slope,
     {Unit::none, Unit::energy}},
    {6,
     3,
     BOTH_READERS,
     false,
     torsion::shifted_plus_energy,
     torsion::shifted_plus_slope,
     {Unit::none, Unit::energy, Unit::energy}},
    {7,
     3,
     BOTH_READERS,
     false,
     torsion::shifted_minus_energy,
     torsion::shifted_minus_slope,
     {Unit::none, Unit::energy, Unit::energy}},
    {9, 1, NO_READER, false, nullptr, torsion::quartic_cosine_slope, {}},
}};

inline const TorsionType* torsion_type(int type) { return find(TORSIONS, type); }

}  // namespace vardolin::interactions
