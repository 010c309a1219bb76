// Placeholder bodies of the rigid-body routines still being written, so that callers link.
#include "rigidbody/rigidbody.hpp"

namespace vardolin {

void build_d(float*, int, int, int, int, const float*, const float*) {}
void place_d(int, int, const Mat3&, float*, int) {}
void pick_d(int, int, Mat3&, const float*, int) {}
void invsto_d(float*, int, int, int& INFO1, int& INFO2) { INFO1 = INFO2 = 0; }
void spin_d(float*, int, int, int& KDET) { KDET = 0; }
void cendif_d(int, const Mat3&, const Mat3&) {}
void rotrlx_d(int, int& IER) { IER = 0; }
void ddelta(const Mat3&, FArray<float, 3>&, float&, float&, int& IER) { IER = 0; }
void fvis(const float*, const float*, int, int, const Mat3&, float&, float&, float&) {}
void trv_vol(float, float, float&, int, int, int, float*, const float*, int, float*) {}

}  // namespace vardolin
