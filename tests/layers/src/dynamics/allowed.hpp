// Includes that keep to the layers: none of them is refused.
#pragma once

#include "casefiles/readers.hpp"
#include "rigidbody/linear_algebra.hpp"
#include "sampling/vectors.hpp"
