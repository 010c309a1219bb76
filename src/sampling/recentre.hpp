// Re-centring of a conformation and the lookup of the tabulated bond potential.
#pragma once

namespace vardolin {

// Moves the conformation so that its radius-weighted centre lies at the origin.
void reducecdm();

// Force F and potential V of the tabulated bond potential (record potnum) for the spring
// length Q, without interpolation; V = 1e32 at or beyond the second-last point.
void poten_num(const float& Q, float& F, float& V);

}  // namespace vardolin
