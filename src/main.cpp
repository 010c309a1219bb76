// vardolin: the main program. Its configuration comes from the build (CMake cache variables
// VARDOLIN_WORKMODE, VARDOLIN_EXTENDEDMODE, VARDOLIN_PROPSMODE); the default build is Monte
// Carlo in physical units with the extended options off.
#include "run/program.hpp"

#ifndef VARDOLIN_WORKMODE
#define VARDOLIN_WORKMODE 3
#endif
#ifndef VARDOLIN_EXTENDEDMODE
#define VARDOLIN_EXTENDEDMODE 0
#endif
#ifndef VARDOLIN_PROPSMODE
#define VARDOLIN_PROPSMODE 3
#endif

int main() { return vardolin::run_program(VARDOLIN_WORKMODE, VARDOLIN_EXTENDEDMODE, VARDOLIN_PROPSMODE); }
