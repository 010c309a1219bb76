// Centre of the beads at uniform density, their volume and the radius of gyration.
#include <cmath>

#include "rigidbody/internal.hpp"
#include "rigidbody/rigidbody.hpp"
#include "runtime/fio.hpp"

namespace vardolin {

// Each bead is weighted by the cube of its radius, so XCM is the centre of a uniform-density body
// and VOL is 4/3 pi times the sum of the cubes.
void rigid::centre_volume_gyration(float extent, int IP, int NDIM, int N, const float* X, const float* E) {
    const auto x = rigid::coords(X, NDIM);
    float SUME3 = 0.0f;
    float sx = 0.0f, sy = 0.0f, sz = 0.0f;
    for (int i = 1; i <= N; ++i) {
        const float s = E[i - 1];
        const float s3 = s * s * s;
        SUME3 += s3;
        sx += s3 * x(i, 1);
        sy += s3 * x(i, 2);
        sz += s3 * x(i, 3);
    }
    other.XCM(1) = sx / SUME3;
    other.XCM(2) = sy / SUME3;
    other.XCM(3) = sz / SUME3;
    other.VOL = 12.56636f * SUME3 / 3.0f;

    // The second pass reads the XCM just stored, so it must follow the first. The extent term adds
    // 0.6 s^2, a uniform sphere's own squared gyration radius. For example, one bead of radius 2
    // at the origin with extent 1 gives sqrt(8 * 2.4 / 8) ≈ 1.549.
    float RG = 0.0f;
    for (int i = 1; i <= N; ++i) {
        const float s = E[i - 1];
        const float dx = x(i, 1) - other.XCM(1);
        const float dy = x(i, 2) - other.XCM(2);
        const float dz = x(i, 3) - other.XCM(3);
        RG += s * s * s * (dx * dx + dy * dy + dz * dz + 0.6f * extent * (s * s));
    }
    other.RG = std::sqrt(RG / SUME3);

    if (IP != 0) {
        fio::write(6, "(/, ' VOLUME=', F10.2, '  RADIUS OF GYRATION=', F10.4)", other.VOL, other.RG);
        fio::write(6, "(/, ' CENTER OF MASS (UNIFORM DENSITY)', 4X, 3F10.4)", fio::arr(other.XCM.data(), 3));
    }
}

void rigid::list_entry(const char* name, int IND, int IP, int NDIM, int N, const float* X, const float* E) {
    const auto x = rigid::coords(X, NDIM);
    fio::write(6,
               "(/, /, ' SUBROUTINE ', A, ' HAS ENTERED', /, ' VALUES OF THE CONTROL "
               "PARAMETERS', /, '  IND   IP', /, 2I5)",
               name, IND, IP);
    fio::write(6, "(/, ' CARTESIAN COORDINATES AND RADII OF THE ELEMENTS')");
    for (int i = 1; i <= N; ++i) fio::write(6, "(I4, 4F13.4)", i, x(i, 1), x(i, 2), x(i, 3), E[i - 1]);
}

// This reads other.XCM, so centre_volume_gyration must have run first for these beads.
float* rigid::about_centre(int NDIM, int N, const float* X, std::vector<float>& work) {
    const auto x = rigid::coords(X, NDIM);
    if (work.size() < 3 * static_cast<std::size_t>(N)) work.resize(3 * static_cast<std::size_t>(N));
    // The output uses leading dimension N rather than NDIM, and work only grows.
    const auto xr = rigid::coords(work.data(), N);
    for (int a = 1; a <= 3; ++a)
        for (int i = 1; i <= N; ++i) xr(i, a) = x(i, a) - other.XCM(a);
    return work.data();
}

void cenrad_d(int IVOLG, int IP, int NDIM, int N, const float* X, const float* E) {
    // Only IVOLG == 1 turns on the bead-extent term; any other value leaves it out.
    rigid::centre_volume_gyration(IVOLG == 1 ? 1.0f : 0.0f, IP, NDIM, N, X, E);
}

}  // namespace vardolin
