// Centre of diffusion and the translational and coupling diffusion tensors there.
#include "rigidbody/internal.hpp"
#include "rigidbody/rigidbody.hpp"
#include "runtime/fio.hpp"

namespace vardolin {

namespace {

// Prints a 3x3 matrix to unit 6, one row per line, columns 1 to 3.
void list_rows(const Mat3& M) {
    for (int a = 1; a <= 3; ++a) fio::write(6, "(3(4X, F12.6))", M(a, 1), M(a, 2), M(a, 3));
}

}  // namespace

// Reads the rotational tensor from tens.DRR, so it must run after tens.DRR is set. It finds the
// centre of diffusion, stores it in travis.XCD, and rewrites tens.DTT and tens.DTR about that
// centre.
void rigid::centre_of_diffusion(int IP, const Mat3& DIF, const Mat3& CDI, const float ref[3]) {
    const Mat3& R = tens.DRR;
    const float trR = R(1, 1) + R(2, 2) + R(3, 3);

    Mat3 QQ;
    for (int b = 1; b <= 3; ++b)
        for (int a = 1; a <= 3; ++a) QQ(a, b) = a == b ? trR - R(a, a) : -R(a, b);
    // spin_d leaves the inverse of QQ = tr(R) I - R in QQ. A nonzero KDET marks QQ as singular:
    // the message is printed and the steps below still run.
    int KDET = 0;
    spin_d(QQ.data(), 3, 3, KDET);
    if (KDET != 0) fio::write(6, "(' ********** QQ IS SINGULAR. 2ND CALL IN RESDIF')");

    // The centre of diffusion relative to the reference point of DIF and CDI.
    const float TER[3] = {CDI(2, 3) - CDI(3, 2), CDI(3, 1) - CDI(1, 3), CDI(1, 2) - CDI(2, 1)};
    float xcd[3];
    // xcd = QQ * TER is the offset of the centre from ref. For example, with R = I (trace 3), QQ
    // before inversion is 2I, its inverse is I/2, and xcd = TER/2.
    for (int a = 1; a <= 3; ++a) {
        xcd[a - 1] = QQ(a, 1) * TER[0] + QQ(a, 2) * TER[1] + QQ(a, 3) * TER[2];
        travis.XCD(a) = ref[a - 1] + xcd[a - 1];
    }
    if (IP != 0) fio::write(6, "(/, ' CENTER OF DIFFUSION,', 3X, 3F10.4)", fio::arr(travis.XCD.data(), 3));

    // Moving the reference point to XCD: DTT = DIF - U R U - U CDI + CDI^T U, DTR = CDI + R U.
    const Mat3 U = rigid::skew(xcd[0], xcd[1], xcd[2]);
    const Mat3 URU = rigid::mul(rigid::mul(U, R), U);
    const Mat3 UC = rigid::mul(U, CDI);
    const Mat3 CtU = rigid::mul_tn(CDI, U);
    const Mat3 RU = rigid::mul(R, U);
    for (int b = 1; b <= 3; ++b)
        for (int a = 1; a <= 3; ++a) {
            tens.DTT(a, b) = DIF(a, b) - URU(a, b) - UC(a, b) + CtU(a, b);
            tens.DTR(a, b) = CDI(a, b) + RU(a, b);
        }

    // DT is the mean of the diagonal of DTT and FT is its reciprocal, so a zero trace gives an
    // infinite FT.
    travis.DT = (tens.DTT(1, 1) + tens.DTT(2, 2) + tens.DTT(3, 3)) / 3.0f;
    travis.FT = 1.0f / travis.DT;

    if (IP != 0) {
        fio::write(6, "(/, ' TRANSLATIONAL DIFFUSION TENSOR')");
        list_rows(tens.DTT);
        fio::write(6,
                   "(/, ' TRANSLATIONAL DIFFUSION COEFF.=', F9.4, /, "
                   "' TRANSLATIONAL FRICTION  COEFF.=', F9.4)",
                   travis.DT, travis.FT);
        fio::write(6, "(/, ' ROTATIONAL DIFFUSION TENSOR')");
        list_rows(tens.DRR);
        fio::write(6, "(/, ' COUPLING TENSOR (DIFFUSION)')");
        list_rows(tens.DTR);
    }
}

// Assembles the 6x6 matrix [FRI COU^T; COU FRR] and inverts it in place with spin_d. The blocks of
// the inverse become DIF, CDI and tens.DRR. A singular matrix is reported on the units in notice.
void rigid::invert_rigid_friction(const Mat3& FRI, const Mat3& COU, const Mat3& FRR, Mat3& DIF, Mat3& CDI,
                                  std::initializer_list<int> notice) {
    FArray2<float, 6, 6> F66;
    for (int b = 1; b <= 3; ++b)
        for (int a = 1; a <= 3; ++a) {
            F66(a, b) = FRI(a, b);
            F66(3 + a, b) = COU(a, b);
            F66(a, 3 + b) = COU(b, a);
            F66(3 + a, 3 + b) = FRR(a, b);
        }
    int KDET = 0;
    spin_d(F66.data(), 6, 6, KDET);
    if (KDET != 0) fio::write(notice, "(' ********** F66 IS SINGULAR')");
    for (int b = 1; b <= 3; ++b)
        for (int a = 1; a <= 3; ++a) {
            DIF(a, b) = F66(a, b);
            CDI(a, b) = F66(3 + a, b);
            // tens.DRR is written only here, which is why centre_of_diffusion must follow this
            // call.
            tens.DRR(a, b) = F66(3 + a, 3 + b);
        }
}

// FRR arrives by value, so the diagonal shift below stays local.
void rigid::friction_to_diffusion(float FACR, const Mat3& FRI, const Mat3& COU, Mat3 FRR, Mat3& DIF, Mat3& CDI) {
    float delta;
    // With FACR above 0.01, delta is FACR times other.VOL over pi, which needs the volume already
    // computed. Otherwise delta is 1e-4 of the trace of FRR; a trace of 300 gives 0.03.
    if (FACR > 0.01f) {
        delta = FACR * other.VOL / 3.14159f;
    } else {
        const float TRFRR = FRR(1, 1) + FRR(2, 2) + FRR(3, 3);
        delta = 0.0001f * TRFRR;
    }
    for (int a = 1; a <= 3; ++a) FRR(a, a) += delta;
    invert_rigid_friction(FRI, COU, FRR, DIF, CDI, {fio::SCREEN});
}

// The reference point of DIF and CDI is taken as the origin.
void cendif_d(int IP, const Mat3& DIF, const Mat3& CDI) {
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    rigid::centre_of_diffusion(IP, DIF, CDI, origin);
}

}  // namespace vardolin
