// Work mode 1: the physical-unit case conversion, run through the program from a main input
// file. The cases have no molecules, so each ends after its files have been read back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "dynamics/bd_case.hpp"
#include "e2e/program_run.hpp"
#include "records/dynamics_records.hpp"
#include "support/temp_dir.hpp"

namespace vardolin {
namespace {

using testing::PhysCase;
using testing::RunResult;
using testing::TempDir;

RunResult run_phys(const PhysCase& c, const std::string& more_cases = "") {
    c.write_files();
    TempDir::write_file("in.dat", c.head() + more_cases + "*\n");
    return testing::run_in_process("in.dat\n", 1, 0);
}

// Relative agreement to single precision (the reduced files keep 7 significant digits).
void expect_near_rel(float got, double want) {
    EXPECT_NEAR(got, want, std::fabs(want) * 2e-6 + 1e-30) << "want " << want;
}

TEST(PhysicalUnitCase, UnitsAndConvertedModelAgainstHandValues) {
    TempDir dir;
    const RunResult r = run_phys(PhysCase{});
    ASSERT_EQ(r.status, 0) << r.out << r.err;

    // kT at 20 C with k = 1.38e-16: 293 x 1.38e-16 = 4.0434e-14 erg; three mean radii 1.5e-7 cm
    // give log10 = -6.82, truncated to -6, and the unit of length 1e-7 cm; the unit of time
    // 6 pi eta sigma L^2 / kT = 2.3309096e-9 s.
    expect_near_rel(units.UNITE, 4.0434e-14);
    EXPECT_EQ(units.UNITL, 1e-7f);
    expect_near_rel(units.UNITT, 2.3309096e-9);
    for (const char* line : {"   * Temperature =    20.000 C\n", "   * Solvent viscosity =     0.010 poise\n",
                             "   * Molecular weight =    1000.0 Da\n", "   Energy unit = 0.404E-13 erg\n",
                             "   Lenght unit = 0.100E-06 cm\n", "   Time Unit = 0.233E-08 s\n",
                             "   * Time step in internal, reduced units will be 1.000000E-02\n",
                             "   * Number of conformations changed from    10  to    11\n",
                             "Creating files for Brow.Dyn in physical mode. Case:  1\n   Files in this case:\n"
                             "      molec001in.dat                \n      initc001in.dat                \n"
                             "      flows001in.dat                \n      -                             \n"
                             "      -                             \n      speci001in.dat                \n"
                             "      brown001in.dat                \n",
                             "Temperature (Kelvin) taken as 2.930E+02\n"}) {
        EXPECT_NE(r.out.find(line), std::string::npos) << line;
    }
    // Every user of the temperature sees kelvin.
    EXPECT_EQ(soldata.TEMP, 293.0f);
    EXPECT_EQ(soldata.VISC, 0.01f);

    // The model as the driver read it back from the reduced files.
    for (int i = 1; i <= 5; ++i) expect_near_rel(pos.SIGMA(i), 0.5);
    expect_near_rel(intbond.PARBO(1, 1), 1.0);  // H L^2 / E
    expect_near_rel(intbond.PARBO(1, 2), 2.0);  // Q0 / L
    expect_near_rel(intbond.PARBO(2, 1), 2.0);
    expect_near_rel(intbond.PARBO(2, 2), 1.0);
    expect_near_rel(intbond.PARBO(2, 3), 3.0);
    expect_near_rel(intbond.PARBO(3, 1), 1.0);
    EXPECT_EQ(angles.PARANG(1, 1), 1.5f);  // an angle stays
    expect_near_rel(angles.PARANG(1, 2), 2.0);
    EXPECT_EQ(torsions.PARTOR(1, 1), 0.3f);  // a0 of type 1 stays
    expect_near_rel(torsions.PARTOR(1, 2), 1.0);
    expect_near_rel(torsions.PARTOR(1, 3), 2.0);
    expect_near_rel(torsions.PARTOR(1, 6), 3.0);
    expect_near_rel(nonbonded.PARNB(1, 1), 1.0);  // epsilon / E
    expect_near_rel(nonbonded.PARNB(1, 2), 3.0);  // sigma / L
    expect_near_rel(nonbonded.PARNB(1, 3), 6.0);  // cutoff / L
    // Lennard-Jones of type 1 with L = 1e-7: L^12 = 1e-84 lies below single precision; zero
    // coefficients stay zero (not 0/0) and the cutoff converts.
    EXPECT_EQ(nonbonded.PARNB(2, 1), 0.0f);
    EXPECT_EQ(nonbonded.PARNB(2, 2), 0.0f);
    expect_near_rel(nonbonded.PARNB(2, 3), 5.0);
    expect_near_rel(nonbonded.PARNB(3, 1), 1.0);  // constant force x L / E
    expect_near_rel(nonbonded.PARNB(3, 2), 5.0);
    // Times in units of 2.3309096e-9 s.
    expect_near_rel(bddata.DELTAT, 0.01);
    expect_near_rel(morebddata.TTRAJ, 10.0);
    EXPECT_EQ(morebddata.NCONF, 11);
    EXPECT_EQ(morebddata.nblocks, 100);
    EXPECT_EQ(morebddata.nblkconf, 10);
    // Flow and special forces, each read from its own reduced file.
    EXPECT_EQ(flowfield.ITYPEFLOW, 1);
    EXPECT_EQ(flowfield.NINTFLOW, 2);
    expect_near_rel(flowfield.TFLOW(1), 5.0);
    expect_near_rel(flowfield.TFLOW(2), 10.0);
    expect_near_rel(flowfield.PFLOW(1, 1), 0.23309096);  // 1e8 / s x 2.3309096e-9 s
    expect_near_rel(flowfield.PFLOW(1, 2), -0.23309096);
    EXPECT_EQ(intatom.NAT, 1);
    EXPECT_EQ(intatom.IAT(1), 4);
    expect_near_rel(intatom.PARAT(1, 1), 1.0);  // 4.0434e-7 dyn x 1e-7 cm / 4.0434e-14 erg
    // The initial conformation in units of length.
    EXPECT_NE(r.out.find("** Special data file is open: speci001in.dat"), std::string::npos);
    EXPECT_EQ(testing::files_in(dir.path()),
              (std::set<std::string>{"in.dat", "bd.log", "bd.tra", "brown.phys", "mol.phys", "init.phys", "flow.phys",
                                     "spec.phys", "finalcoorin.dat"}));
}

TEST(PhysicalUnitCase, ExtendedOptionsKeepTheStepsPerBlockAndATextTrajectory) {
    TempDir dir;
    PhysCase c;
    c.sim.npasos = "20";  // read with the extended options, before the steps between refreshes
    c.write_files();
    TempDir::write_file("in.dat", c.head() + "*\n");
    const RunResult r = testing::run_in_process("in.dat\n", 1, 1);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(bddata.NPASOS, 20);
    EXPECT_EQ(morebddata.nblocks, 50);
    expect_near_rel(flowfield.PFLOW(1, 2), -0.23309096);
    expect_near_rel(intatom.PARAT(1, 1), 1.0);
    // The temperature record of the text trajectory is in kelvin.
    EXPECT_NE(TempDir::read_file("bd.tra").find("\n    293.0000    \n"), std::string::npos);
}

TEST(PhysicalUnitCase, InitialCoordinatesInUnitsOfLength) {
    TempDir dir;
    PhysCase c;
    c.sim.nmol = "1";
    // The run goes as far as the first molecule: its initial coordinates are read from the
    // reduced file (the dynamics may or may not follow in this build).
    const RunResult r = run_phys(c);
    EXPECT_NE(r.out.find("Molecule:  1   Initial coords. of bead no. 1 and n are:\n"
                         "           0.000E+00 0.000E+00 0.000E+00 3.000E+00 1.000E+00 0.000E+00\n"),
              std::string::npos)
        << r.out;
}

TEST(PhysicalUnitCase, UnitOfLengthFromTheMeanRadius) {
    // Mean radius 5 cm: three radii 15, log10 = 1.18, e = 1, unit 10^0 = 1 cm. Mean radius
    // 5e-8 cm: e = -6, unit 1e-7 cm. Mean radius 3.4e-8: log10(1.02e-7) = -6.99, unit 1e-7.
    const struct {
        std::string radius, line;
        float unitl;
    } cases[] = {{"5.0", "   Lenght unit = 0.100E+01 cm\n", 1.0f},
                 {"5e-8", "   Lenght unit = 0.100E-06 cm\n", 1e-7f},
                 {"3.4e-8", "   Lenght unit = 0.100E-06 cm\n", 1e-7f}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.radius);
        TempDir dir;
        PhysCase c;
        c.mol.radii.assign(5, k.radius);
        c.mol.pairs.clear();
        const RunResult r = run_phys(c);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find(k.line), std::string::npos);
        EXPECT_EQ(units.UNITL, k.unitl);
    }
}

TEST(PhysicalUnitCase, BlockCountCheck) {
    // x = TTRAJ / (NPASOS x DELTAT) blocks, rounded once to one significant digit (nb), must
    // hold the NCONF stored conformations a whole number of times.
    const struct {
        std::string ttraj_steps, npadif, nconf, message;  // message "" for a case that passes
    } cases[] = {
        {"4000", "1", "4000", ""},  // nb = 4000: 4 rounds to 4, not 5
        {"4000", "1", "4001", "*** NCONF CANNOT BE BIGGER THAN    (TTRAJ/(10*DELTAT))\n"},
        {"4000", "1", "3", "*** (TTRAJ/(10*DELTAT)) MUST BE AN INTEGER    MULTIPLE OF NCONF \n"},
        {"4500", "1", "5001", "*** NCONF CANNOT BE BIGGER THAN"},  // 4.5 rounds to 5: nb = 5000
        {"4500", "1", "4500", "MULTIPLE OF NCONF"},
        // Fewer than 0.1 blocks: nb = 0, no division by zero.
        {"100", "10000", "2", "*** NCONF CANNOT BE BIGGER THAN    (TTRAJ/(10*DELTAT))\n"},
        {"0", "10", "2", "*** NCONF CANNOT BE BIGGER THAN    (TTRAJ/(10*DELTAT))\n"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.ttraj_steps + " steps, NPADIF " + k.npadif + ", NCONF " + k.nconf);
        TempDir dir;
        PhysCase c;
        c.flow_name = "-";
        c.sim.deltat = "1e-10";
        c.sim.ttraj = k.ttraj_steps + "e-10";
        c.sim.npadif = k.npadif;
        c.sim.nconf = k.nconf;
        c.sim.nscreen = "1";
        const RunResult r = run_phys(c);
        if (k.message.empty()) {
            EXPECT_EQ(r.status, 0) << r.out;
        } else {
            EXPECT_EQ(r.status, 1);
            EXPECT_NE(r.out.find(k.message), std::string::npos) << r.out;
        }
    }
}

TEST(PhysicalUnitCase, Refusals) {
    struct Case {
        std::string name;
        void (*change)(PhysCase&);
        std::string message;
    };
    const Case cases[] = {
        {"electric file", [](PhysCase& c) { c.elec_name = "field.el"; },
         " *** Electrical file not active in this version\n File name must be \"-\" \n"},
        {"wall file", [](PhysCase& c) { c.wall_name = "x-"; },
         " *** Wall file not active in this version\n File name must be \"-\" \n"},
        {"missing file", [](PhysCase& c) { c.spec_name = "nosuch.phys"; },
         "*** FILE nosuch.phys                    DOES NOT EXIST\n"},
        {"NCONF 0", [](PhysCase& c) { c.sim.nconf = "0"; },
         "*** ERROR in physical-unit simulation data file brown.phys: NCONF=      0\n    must be at least 2\n"},
        {"viscosity 0", [](PhysCase& c) { c.visc = "0.0"; },
         "*** ERROR in physical-unit file mol.phys: VISC=  0.0000E+00\n    the solvent viscosity must be above 0\n"},
        {"temperature below absolute zero", [](PhysCase& c) { c.temp = "-280"; },
         "*** ERROR in physical-unit file mol.phys: TEMP+273= -7.0000E+00\n"},
        {"radius 0", [](PhysCase& c) { c.mol.radii.assign(5, "0.0"); },
         "*** ERROR in molecular file mol.phys, line       6:\n    radius of bead     1 =  0.0000E+00; must be"},
        {"spring type", [](PhysCase& c) { c.mol.springs[2] = "3 4 4 1.0 2.0"; },
         "ERROR! SPRING TYPE= 4 IS NOT VALID.              IBOTYPE MUST BE 1, 2, 3 OR 6\n"},
        {"angle type", [](PhysCase& c) { c.mol.angles[0] = "1 2 3 2 1.5 1.0"; },
         "ERROR! ANGLE TYPE= 2 IS NOT VALID.              ITYPEANG MUST BE 1\n"},
        // With L = 1e-7 cm any Lennard-Jones A of type 1 that single precision can hold in erg cm^12
        // is beyond single precision in reduced units (A / kT / 1e-84).
        {"Lennard-Jones beyond single precision", [](PhysCase& c) { c.mol.pairs[1] = "2 4 1 1e-30 0.0 5e-7"; },
         "*** ERROR in physical-unit file mol.phys: non-bonded pair       2 parameter  1 =  1.0000E-30\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TempDir dir;
        PhysCase c;
        k.change(c);
        const RunResult r = run_phys(c);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.out.find(k.message), std::string::npos) << r.out;
    }
}

TEST(PhysicalUnitCase, ACaseWithoutFlowAfterOneWithFlowHasNone) {
    TempDir dir;
    PhysCase first;
    PhysCase second;
    second.flow_name = "-xyz";  // only the first character counts
    second.spec_name = "-";
    const RunResult r = run_phys(first, second.head("bd2.log", "bd2.tra"));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("There is no flow in this case\n"), std::string::npos);
    EXPECT_NE(r.out.find("Creating files for Brow.Dyn in physical mode. Case:  2"), std::string::npos);
    EXPECT_NE(r.out.find("molec002in.dat"), std::string::npos);
    EXPECT_EQ(flowfield.ITYPEFLOW, 0);
    EXPECT_EQ(intatom.NAT, 0);
    EXPECT_EQ(flowfield.FLOWFILE.str(), "-");
    // The flow of the first case was converted once, not again by the second.
    expect_near_rel(flowfield.TFLOW(2), 10.0);
}

}  // namespace
}  // namespace vardolin
