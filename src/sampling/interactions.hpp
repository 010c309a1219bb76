// One table per interaction family: springs, valence angles, dihedral angles. A row holds all
// that the program knows about one type: its parameter count and which readers accept it, its
// energy and its force, its limiting length, and the unit of each parameter for the conversion
// of a physical-unit case. The case input, the molecular file reader, the energy, the force
// field, the spring pull-back and the conversion all read these rows, so a new type is one new
// row. The formulas are in single precision, operation by operation as they are evaluated.
//
// The parameters reach a formula as p[0] = PAR(., 1), p[1] = PAR(., 2), ...
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

#include "sampling/recentre.hpp"

namespace vardolin::interactions {

// The readers that accept a type.
enum Readers : std::uint8_t {
    NO_READER = 0,
    CASE_INPUT = 1,   // the Monte Carlo case input
    MOLFILE = 2,      // the molecular file reader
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
    for (const Row& r : rows)
        if (r.type == type) return &r;
    return nullptr;
}

// The parameter count that a reader takes for a type, or -1 when the reader refuses it.
template <class Row>
constexpr int accepted_params(const Row* r, Readers reader, bool extended) {
    if (r == nullptr || (r->readers & reader) == 0 || (r->extended_only && !extended)) return -1;
    return r->nparams;
}

// ---- springs ----------------------------------------------------------------------------------
// Energy V(Q) in units of energy (the tabulated type in kT) and tension T = dV/dQ (a positive
// tension pulls the two beads together), at the spring length Q.

constexpr float STRETCHED = 9.99e30f;  // energy of a spring stretched beyond its limit

namespace spring {

inline float hooke_energy(float q, const float* p) {
    const float d = q - p[1];
    return p[0] / 2.0f * (d * d);
}
inline float hooke_tension(float q, const float* p) { return p[0] * (q - p[1]); }

inline float gaussian_energy(float q, const float* p) { return p[0] / 2.0f * (q * q); }
inline float gaussian_tension(float q, const float* p) { return p[0] * q; }

inline float fene_energy(float q, const float* p) {
    const float h = p[0];
    const float p2 = p[1];
    const float x = q / p2;
    if (x > 0.9999f) return STRETCHED;
    return -(h / 2.0f * (p2 * p2) * std::log(1.0f - x * x));
}
inline float fene_tension(float q, const float* p) {
    const float x = q / p[1];
    return p[0] * q / (1.0f - x * x);
}

// Worm-like chain (Marko-Siggia interpolation); force law only.
inline float wlc_tension(float q, const float* p) {
    const float x = q / p[1];
    const float om = 1.0f - x;
    return p[0] * 0.6666667f * p[1] * (0.25f / (om * om) - 0.25f + x);
}

// Pade approximant of the inverse Langevin function; force law only.
inline float pade_tension(float q, const float* p) {
    const float q2 = q * q;
    const float b2 = p[1] * p[1];
    return p[0] * q * (3.0f * b2 - q2) / ((b2 - q2) * 3.0f);
}

// Fraenkel spring with finite extension: H, Q0, Qmax.
inline float fraenkel_fene_energy(float q, const float* p) {
    const float h = p[0];
    const float q0 = p[1];
    const float qm = p[2];
    if (q / qm > 0.9999f) return STRETCHED;
    const float qm2 = qm * qm;
    const float first = h / 2.0f * qm2 * std::log((qm2 - q * q) / (qm2 - q0 * q0));
    const float second = h / 2.0f * q0 * qm * std::log((qm - q0) * (q + qm) / ((qm + q0) * (qm - q)));
    return -first - second;
}
inline float fraenkel_fene_tension(float q, const float* p) {
    const float x = q / p[2];
    return p[0] * (q - p[1]) / (1.0f - x * x);
}

// Anharmonic: H/2 d^2 + p3 d^3 + p4 d^4, d = Q - Q0.
inline float anharmonic_energy(float q, const float* p) {
    const float d = q - p[1];
    const float d2 = d * d;
    return (p[0] / 2.0f + p[2] * d) * d2 + p[3] * (d2 * d2);
}
inline float anharmonic_tension(float q, const float* p) {
    const float d = q - p[1];
    return (p[0] + (3.0f * p[2] + 4.0f * p[3] * d) * d) * d;
}

// Tabulated (potential file), in kT.
inline float tabulated_energy(float q, const float*) {
    float f;
    float v;
    poten_num(q, f, v);
    return v;
}
inline float tabulated_tension(float q, const float*) {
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
    bool extended_only;                        // accepted only with the extended options
    float (*energy)(float q, const float* p);  // nullptr: a force law without energy
    bool tabulated;                            // from the potentials file, in kT: summed apart
    float (*tension)(float q, const float* p);
    int limit;             // parameter holding the limiting length (pull-back), 0 for none
    int pullback_origin;   // parameter holding the length the pull-back measures from, 0 for 0
    bool converts;         // a physical-unit case may hold it
    std::array<Unit, 4> units;
};

inline constexpr std::array<SpringType, 8> SPRINGS = {{
    // type, nparams, readers, extended only, energy, in kT, tension, limit, origin, converts, units
    {1, 2, BOTH_READERS, false, spring::hooke_energy, false, spring::hooke_tension, 0, 0, true,
     {Unit::spring_constant, Unit::length}},
    {2, 1, BOTH_READERS, false, spring::gaussian_energy, false, spring::gaussian_tension, 0, 0, true,
     {Unit::spring_constant}},
    {3, 2, BOTH_READERS, false, spring::fene_energy, false, spring::fene_tension, 2, 0, true,
     {Unit::spring_constant, Unit::length}},
    {4, 2, MOLFILE, false, nullptr, false, spring::wlc_tension, 2, 0, false, {}},
    {5, 2, MOLFILE, false, nullptr, false, spring::pade_tension, 2, 0, false, {}},
    {6, 3, BOTH_READERS, false, spring::fraenkel_fene_energy, false, spring::fraenkel_fene_tension, 3, 2, true,
     {Unit::spring_constant, Unit::length, Unit::length}},
    {7, 4, NO_READER, false, spring::anharmonic_energy, false, spring::anharmonic_tension, 0, 0, false, {}},
    {8, 0, BOTH_READERS, true, spring::tabulated_energy, true, spring::tabulated_tension, 0, 0, false, {}},
}};

inline const SpringType* spring_type(int type) { return find(SPRINGS, type); }

}  // namespace vardolin::interactions
