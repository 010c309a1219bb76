// vardolin: Monte Carlo in physical units, extended options off.
#include "run/program.hpp"

int main() { return vardolin::run_program(3, 0); }
