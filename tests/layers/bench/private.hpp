// A benchmark that takes a private header of the rigid-body layer: refused.
#pragma once

#include "rigidbody/internal.hpp"
