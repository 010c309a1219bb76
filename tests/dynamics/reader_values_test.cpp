// Values of the Brownian case files that are not numbers, or that no bead model can have, are
// refused where they are read, in both Brownian work modes: a message naming the file, the line,
// the item, its value and what is allowed, on the screen and as the last lines of the case's log,
// and status 1. The cases start from the shipped examples (work mode 2) and from the physical-unit
// test case (work mode 1), with one line changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dynamics/bd_case.hpp"
#include "e2e/program_run.hpp"
#include "support/temp_dir.hpp"

namespace vardolin::testing {
namespace {

// Replaces line `n` (1-based) of a file with `text`.
void edit(const std::string& name, int n, const std::string& text) {
    std::vector<std::string> lines = lines_of(TempDir::read_file(name));
    lines.at(static_cast<std::size_t>(n - 1)) = text;
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    TempDir::write_file(name, out);
}

void copy_reduced_example() {
    const auto dir = std::filesystem::path(VARDOLIN_SOURCE_DIR) / "examples";
    for (const char* f :
         {"bd-reduced.dat", "bd-reduced-mol.txt", "bd-reduced-init.txt", "bd-reduced-flow.txt", "bd-reduced-sim.txt"})
        std::filesystem::copy_file(dir / f, f);
}

// A work-mode-2 case from the shipped example, with `change` applied to its files.
std::function<void()> reduced(std::function<void()> change) {
    return [change] {
        copy_reduced_example();
        change();
    };
}

// The physical-unit test case with `change` applied before its files are written.
std::function<void()> physical(std::function<void(PhysCase&)> change) {
    return [change] {
        PhysCase c;
        change(c);
        c.write_files();
        TempDir::write_file("bd-reduced.dat", c.head() + "*\n");
    };
}

struct Row {
    const char* name;
    int workmode;
    int extendedmode;
    int propsmode;
    std::function<void()> files;
    std::vector<std::string> message;  // the last lines of the screen and of the log
};

// Runs the row's case: status 1, and the screen and the log end with the message, so nothing of
// the case follows the refusal.
void expect_refusal(const Row& r) {
    SCOPED_TRACE(r.name);
    TempDir dir;
    r.files();
    const RunResult run = run_in_process("bd-reduced.dat\n", r.workmode, r.extendedmode, r.propsmode);
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    const char* log = r.workmode == 1 ? "bd.log" : "bd-reduced-log.txt";
    for (const std::string& text : {run.out, TempDir::read_file(log)}) {
        const std::vector<std::string> lines = lines_of(text);
        ASSERT_GE(lines.size(), r.message.size());
        EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(r.message.size()), lines.end()), r.message)
            << text;
    }
}

std::string finite(const char* item, const char* value) {
    return std::string("    ") + item + " =" + value + "; must be a finite number";
}
const char* const RADIUS =
    "; must be a finite number greater than 0 whose cube single precision holds (2.3E-13 to 6.9E+12)";

TEST(ReaderValues, NonFiniteAndNonPhysicalValuesAreRefusedWhereRead) {
    const std::vector<Row> rows = {
        // Work mode 2: the molecular file (title, N, six radii, five springs, ...).
        {"radius not a number",
         2,
         0,
         3,
         reduced([] { edit("bd-reduced-mol.txt", 6, "NaN"); }),
         {"*** ERROR in molecular file bd-reduced-mol.txt, line       6:",
          std::string("    radius of bead     4 =         NaN") + RADIUS}},
        {"radius 0 on the last bead",
         2,
         0,
         3,
         reduced([] { edit("bd-reduced-mol.txt", 8, "0.0"); }),
         {"*** ERROR in molecular file bd-reduced-mol.txt, line       8:",
          std::string("    radius of bead     6 =  0.0000E+00") + RADIUS}},
        // Its diffusion coefficient would be 5e29 times that of bead 1; its volume is 1e-90.
        {"radius 1e-30",
         2,
         0,
         3,
         reduced([] { edit("bd-reduced-mol.txt", 4, "1e-30"); }),
         {"*** ERROR in molecular file bd-reduced-mol.txt, line       4:",
          std::string("    radius of bead     2 =  1.0000E-30") + RADIUS}},
        {"spring constant infinite",
         2,
         0,
         3,
         reduced([] { edit("bd-reduced-mol.txt", 12, "3 4 2 Infinity"); }),
         {"*** ERROR in molecular file bd-reduced-mol.txt, line      12:",
          "    Bond     3 parameter  1 =    Infinity; must be a finite number"}},
        {"spring from a bead to itself",
         2,
         0,
         3,
         reduced([] { edit("bd-reduced-mol.txt", 12, "3 3 2 3.0"); }),
         {"*** ERROR in molecular file bd-reduced-mol.txt, line      12:",
          "    spring     3 joins bead    3 to itself; its two beads must differ"}},
        {"coordinate not a number",
         2,
         0,
         3,
         reduced([] { edit("bd-reduced-init.txt", 2, "1.0 NaN 0.0"); }),
         {"*** ERROR in initial-coordinates file bd-reduced-init.txt, line       2:",
          finite("coordinate of bead     2", "         NaN")}},
        {"flow rate not a number",
         2,
         0,
         3,
         reduced([] { edit("bd-reduced-flow.txt", 3, "20.0 NaN"); }),
         {"*** ERROR in flow file bd-reduced-flow.txt, line       3:",
          finite("rate of interval     1", "         NaN")}},
        {"flow end time infinite",
         2,
         0,
         3,
         reduced([] { edit("bd-reduced-flow.txt", 3, "Infinity 0.5"); }),
         {"*** ERROR in flow file bd-reduced-flow.txt, line       3:",
          finite("end time of interval     1", "    Infinity")}},
        {"previous time not a number",
         2,
         0,
         3,
         reduced([] { edit("bd-reduced-sim.txt", 2, "NaN"); }),
         {"*** ERROR in simulation data file bd-reduced-sim.txt, line       2:",
          finite("previous (heating) time tpre", "         NaN")}},
        {"special force not a number",
         2,
         0,
         3,
         reduced([] {
             edit("bd-reduced.dat", 8, "spec.txt");
             TempDir::write_file("spec.txt", "1\n4 2 NaN\n0\n");
         }),
         {"*** ERROR in special-forces file spec.txt, line       2:", finite("force of entry     1", "         NaN")}},
        {"charge not a number",
         2,
         1,
         3,
         reduced([] {
             edit("bd-reduced.dat", 6, "elec.txt");
             edit("bd-reduced-sim.txt", 6, "0.01\n10");  // the steps per block, with the extended options
             TempDir::write_file("elec.txt", "1\n1\n20.0\n1\n3 NaN\n");
         }),
         {"*** ERROR in electric-field file elec.txt, line       5:",
          finite("charge of charged bead entry     1", "         NaN")}},
        // Work mode 1: every file in physical units, read before the conversion. The molecular
        // file holds temperature, viscosity and weight, then title, N and five radii.
        {"physical radius of bead 3 not a number",
         1,
         0,
         3,
         physical([](PhysCase& c) { c.mol.radii[2] = "NaN"; }),
         {"*** ERROR in molecular file mol.phys, line       8:",
          std::string("    radius of bead     3 =         NaN") + RADIUS}},
        {"physical negative radius of the last bead",
         1,
         0,
         3,
         physical([](PhysCase& c) { c.mol.radii[4] = "-5e-8"; }),
         {"*** ERROR in molecular file mol.phys, line      10:",
          std::string("    radius of bead     5 = -5.0000E-08") + RADIUS}},
        {"physical pair parameter not a number",
         1,
         0,
         3,
         physical([](PhysCase& c) { c.mol.pairs[0] = "1 4 5 NaN 3e-7 6e-7"; }),
         {"*** ERROR in molecular file mol.phys, line      21:",
          "    Nonbonded pair     1 parameter  1 =         NaN; must be a finite number"}},
        {"physical coordinate infinite",
         1,
         0,
         3,
         physical([](PhysCase& c) { c.init = "0 0 0\n1e-7 Infinity 0\n2e-7 0 0\n2e-7 1e-7 0\n3e-7 1e-7 0\n"; }),
         {"*** ERROR in physical-unit initial-coordinates file init.phys, line       2:",
          finite("coordinate", "    Infinity")}},
        {"physical flow rate not a number",
         1,
         0,
         3,
         physical([](PhysCase& c) { c.flow = "1\n2\n1.1654548e-8 NaN\n2.3309096e-8 -1e8\n"; }),
         {"*** ERROR in flow file flow.phys, line       3:", finite("rate of interval     1", "         NaN")}},
        {"physical special force infinite",
         1,
         0,
         3,
         physical([](PhysCase& c) { c.spec = "1\n4 2 -Infinity\n0\n"; }),
         {"*** ERROR in special-forces file spec.phys, line       2:", finite("force of entry     1", "   -Infinity")}},
        {"physical trajectory time not a number",
         1,
         0,
         3,
         physical([](PhysCase& c) { c.sim.ttraj = "NaN"; }),
         {"*** ERROR in simulation data file brown.phys, line       3:",
          finite("trajectory time TTRAJ", "         NaN")}},
        // Property mode 4 converts the intrinsic viscosity with the molecular weight.
        {"molecular weight 0 in property mode 4",
         1,
         0,
         4,
         physical([](PhysCase& c) { c.molw = "0.0"; }),
         {"*** ERROR in physical-unit molecular file mol.phys, line       3:",
          "    molecular weight =  0.0000E+00; must be a finite number greater than 0"}},
        {"molecular weight not a number in property mode 4",
         1,
         0,
         4,
         physical([](PhysCase& c) { c.molw = "NaN"; }),
         {"*** ERROR in physical-unit molecular file mol.phys, line       3:",
          "    molecular weight =         NaN; must be a finite number greater than 0"}},
    };
    for (const Row& r : rows) expect_refusal(r);
}

// Work mode 1 works in single precision: a non-zero physical value that it would hold as 0 or as
// a subnormal number (which the arithmetic flushes to 0), as read or once converted, is refused
// naming it, as a value beyond the range is.
TEST(ReaderValues, PhysicalValuesBelowSinglePrecisionAreRefused) {
    const std::vector<Row> rows = {
        // The attraction of a Lennard-Jones pair of type 1 at molecular scale, B = 4e-56 erg cm^6,
        // is below the smallest single-precision number (1.4e-45) as it stands in the file.
        {"pair coefficient that reads as 0",
         1,
         0,
         3,
         physical([](PhysCase& c) { c.mol.pairs[1] = "2 4 1 0.0 4e-56 5e-7"; }),
         {"*** ERROR in physical-unit file mol.phys, line      22:",
          "    value  5 of the read, 4e-56, is below the range of single precision",
          "    (it would be taken as 0 or lose its digits)"}},
        {"force that reads as a subnormal number",
         1,
         0,
         3,
         physical([](PhysCase& c) { c.spec = "1\n4 2 -1e-40\n0\n"; }),
         {"*** ERROR in physical-unit file spec.phys, line       2:",
          "    value  3 of the read, -1e-40, is below the range of single precision",
          "    (it would be taken as 0 or lose its digits)"}},
        // 1e-31 per s in units of 1/(2.3309096e-9 s) is 2.3309e-40, a subnormal number.
        {"flow rate that converts to a subnormal number",
         1,
         0,
         3,
         physical([](PhysCase& c) { c.flow = "1\n2\n1.1654548e-8 1e-31\n2.3309096e-8 -1e8\n"; }),
         {"*** ERROR in physical-unit file flow.phys: rate of interval       1 parameter  1 =  1.0000E-31",
          "    its value in reduced units,  2.3309E-40, is below the range of single precision"}},
    };
    for (const Row& r : rows) expect_refusal(r);
}

// The values the checks leave alone: a molecular weight of 0 where the property mode does not use
// it, zero and negative rates and forces, and a small bead among large ones.
TEST(ReaderValues, FiniteValuesPass) {
    {
        TempDir dir;
        PhysCase c;
        c.molw = "0.0";
        c.mol.radii[3] = "2.5e-8";
        c.spec = "1\n4 2 -4.0434e-7\n0\n";
        c.write_files();
        TempDir::write_file("in.dat", c.head() + "*\n");
        const RunResult run = run_in_process("in.dat\n", 1, 0, 3);
        EXPECT_EQ(run.status, 0) << run.out << run.err;
    }
    {
        TempDir dir;
        copy_reduced_example();
        edit("bd-reduced-mol.txt", 4, "1e-4");
        edit("bd-reduced-flow.txt", 3, "20.0 0.0");
        edit("bd-reduced-sim.txt", 1, "0");  // no molecule: the files are read and nothing is run
        const RunResult run = run_in_process("bd-reduced.dat\n", 2, 0, 3);
        EXPECT_EQ(run.status, 0) << run.out << run.err;
    }
}

}  // namespace
}  // namespace vardolin::testing
