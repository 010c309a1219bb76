// A record header that reaches up into the properties layer: the test "layers_refused" expects
// the include check to refuse it.
#pragma once

#include "properties/property_sets.hpp"
#include "runtime/fio.hpp"
