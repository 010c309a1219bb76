// Small bead models for the sampling tests: beads, springs, angles, dihedral angles and
// non-bonded pairs appended to the model records, with the unit of energy set to kT.
#pragma once

#include <initializer_list>

#include "records/records.hpp"

namespace vardolin::testmodel {

// Clears every record; UNITE = kT at 300 K, every bead movable with radius 1.
inline void start_model() {
    reset_records();
    mode.workmode = 3;
    soldata.TEMP = 300.0f;
    units.UNITE = 300.0f * 1.3805e-16f;
}

// Stores the parameters of entry row into PAR(row, 1..) and their count into NPAR(row).
template <class Par, class Count>
void set_parameters(Par& PAR, Count& NPAR, int row, std::initializer_list<float> par) {
    NPAR(row) = static_cast<int>(par.size());
    int m = 0;
    for (float p : par) PAR(row, ++m) = p;
}

inline int bead(float x, float y, float z, float sigma = 1.0f) {
    const int i = ++pos.N;
    pos.X(1, i) = x;
    pos.X(2, i) = y;
    pos.X(3, i) = z;
    pos.SIGMA(i) = sigma;
    return i;
}

inline int add_spring(int i, int j, int type, std::initializer_list<float> par) {
    const int k = ++intbond.NBOND;
    intbond.IB1(k) = i;
    intbond.IB2(k) = j;
    intbond.IBOTYPE(k) = type;
    set_parameters(intbond.PARBO, intbond.NPARBO, k, par);
    return k;
}

inline int add_angle(int i1, int i2, int i3, int type, std::initializer_list<float> par, int iba1, int iba2) {
    const int j = ++angles.NANGLES;
    angles.IA1(j) = i1;
    angles.IA2(j) = i2;
    angles.IA3(j) = i3;
    angles.ITYPEANG(j) = type;
    set_parameters(angles.PARANG, angles.NPARANG, j, par);
    angles.IBA1(j) = iba1;
    angles.IBA2(j) = iba2;
    return j;
}

inline int add_torsion(int i1, int i2, int i3, int i4, int type, std::initializer_list<float> par) {
    const int u = ++torsions.NTORS;
    torsions.IT1(u) = i1;
    torsions.IT2(u) = i2;
    torsions.IT3(u) = i3;
    torsions.IT4(u) = i4;
    torsions.ITYPETOR(u) = type;
    set_parameters(torsions.PARTOR, torsions.NPARTOR, u, par);
    return u;
}

inline int add_pair(int i, int j, int type, std::initializer_list<float> par) {
    const int u = ++nonbonded.NNONBON;
    nonbonded.INB(u) = i;
    nonbonded.JNB(u) = j;
    nonbonded.ITYPENB(u) = type;
    set_parameters(nonbonded.PARNB, nonbonded.NPARNB, u, par);
    return u;
}

}  // namespace vardolin::testmodel
