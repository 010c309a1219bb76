// The case head of work modes 1 and 2, run in-process from a main input file. The cases have no
// molecules, so each ends once its files are read.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "dynamics/bd_case.hpp"
#include "e2e/program_run.hpp"
#include "records/dynamics_records.hpp"
#include "support/temp_dir.hpp"

namespace vardolin {
namespace {

using testing::MolFile;
using testing::RunResult;
using testing::SimData;
using testing::TempDir;

// The files of a reduced case: simulation data, molecular file, initial coordinates.
void write_reduced_case(bool extended = false) {
    // With the extended flag only the npasos field of the simulation data changes, to 10; every
    // other field and the molecular file keep their SimData and MolFile defaults.
    SimData sim;
    if (extended) sim.npasos = "10";
    TempDir::write_file("sim.dat", sim.text());
    TempDir::write_file("mol.dat", MolFile{}.text());
    // One line of x, y, z per bead, four beads along x; the first test expects pos.N to be 4 once
    // the case head has read them.
    TempDir::write_file("init.dat", "0 0 0\n1 0 0\n2 0 0\n3 0 0\n");
}

// The six names in the order the case head reads them: molecular file, initial coordinates, flow,
// electric, wall, special data; then the simulation data line, whose words after the first blank
// are not part of the name, as the filename list in the first test shows only sim.dat.
std::string names(const std::string& flow, const std::string& elec, const std::string& wall, const std::string& spec) {
    return "mol.dat\ninit.dat\n" + flow + "\n" + elec + "\n" + wall + "\n" + spec + "\nsim.dat  simulation data\n";
}

// One unformatted record of 30 characters.
std::string text_record(const std::string& s) {
    const std::string field = testing::padded(s, 30);
    // The record length, 30, as a four-byte little-endian count written before and after the
    // field, so each record takes 4 + 30 + 4 = 38 bytes.
    const char n[4] = {30, 0, 0, 0};
    return std::string(n, 4) + field + std::string(n, 4);
}

// Blanks inside the log and trajectory names are kept, while a dash stands for each optional file
// that is not given.
TEST(BrownianCaseHead, ReducedCaseWithBlanksInTheLogAndTrajectoryNamesAndNoOptionalFiles) {
    TempDir dir;
    write_reduced_case();
    // Log name, trajectory name, the six file names, then a line starting with a star that ends
    // the list of cases.
    TempDir::write_file("in.dat", "my case log.txt\nmy traj file.bin\n" + names("-", "-", "-", "-") + "*\n");
    // The keyboard line names the main input file; the run uses work mode 2 and extended mode 0.
    const RunResult r = testing::run_in_process("in.dat\n", 2, 0);
    ASSERT_EQ(r.status, 0) << r.out << r.err;

    // Each piece is searched for on its own, so only its own content is checked, not where it
    // falls among the others; names are padded to 30 characters.
    for (const std::string& line : std::vector<std::string>{
             "Log/Results file is open: " + testing::padded("my case log.txt", 30) + "\nNEW CASE =====",
             "Open trajectory file:" + testing::padded("my traj file.bin", 30) +
                 "\n   Write heading lines with names of the other files...\n",
             " Filenames:\n mol.dat                       \n init.dat                      \n -                        "
             "     \n"
             " -                             \n -                             \n -                             \n"
             " sim.dat                       \n",
             "** There is no flow field (itypeflow=0)\n** There is no electric field (itypeelec=0)\n"
             "** There are no interaction with walls (itypewall=0)\n",
             "** There are no special data\n",
             "Unit of length = 1.000E+00\nUnit of energy = 1.000E+00\n"
             "Unit of time = 1.000E+00\nTemperature (Kelvin) taken as 7.244E+15\n"
             "Solvent viscosity (poise) taken as 5.305E-02\nMolecular weight taken as 6.023E+23\n"}) {
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n---\n" << r.out;
    }
    // kT = TEMP x 1.3805e-16 = 1 in reduced quantities.
    EXPECT_NEAR(soldata.TEMP * 1.3805e-16, 1.0, 1e-6);
    // Four beads, one per line of init.dat.
    EXPECT_EQ(pos.N, 4);

    const std::string log = TempDir::read_file("my case log.txt");
    EXPECT_NE(log.find("Program TESKAMOR"), std::string::npos);
    EXPECT_NE(log.find("Log/Results (THIS)   file: my case log.txt"), std::string::npos);
    // Unlike the screen line checked in the driver tests, the log holds this line with the wider
    // spacing shown here.
    EXPECT_NE(log.find(" Work mode: Brownian dynamics, reduced     quantities           2\n"), std::string::npos);
    const std::string traj = TempDir::read_file("my traj file.bin");
    // An unformatted record holding the four-byte integer 2, between two length markers of 4: 12
    // bytes.
    const char two[12] = {4, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0};
    // 38 + 12 + 7 × 38 = 316 bytes: the main input name, the integer record, then the seven names
    // from mol.dat to sim.dat in the order they were read.
    EXPECT_EQ(traj.substr(0, 38 + 12 + 7 * 38), text_record("in.dat") + std::string(two, 12) + text_record("mol.dat") +
                                                    text_record("init.dat") + text_record("-") + text_record("-") +
                                                    text_record("-") + text_record("-") + text_record("sim.dat"));
}

TEST(BrownianCaseHead, LogNameBeginningWithAStarEndsTheRun) {
    TempDir dir;
    TempDir::write_file("in.dat", "*end of cases\n");
    const RunResult r = testing::run_in_process("in.dat\n", 2, 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("**** END OF INPUTFILE. END OF CALCULATIONS"), std::string::npos);
    // Only in.dat is left, so neither a log nor a trajectory file was created before the star was
    // met.
    EXPECT_EQ(testing::files_in(dir.path()), std::set<std::string>{"in.dat"});
}

TEST(BrownianCaseHead, ReducedCaseReadsEveryOptionalFileIntoTheTrajectory) {
    TempDir dir;
    TempDir::write_file("shear.flow", "1\n1\n10.0 0.5\n");
    TempDir::write_file("field.elec", "2\n1\n10.0 3.0\n");
    TempDir::write_file("box.wall", "3 -2.0 2.0\n-1\n");
    TempDir::write_file("pull.spec", "1\n4 2 0.25\n0\n");
    write_reduced_case(true);
    TempDir::write_file("in.dat",
                        "c.log\nc.tra\n" + names("shear.flow", "field.elec", "box.wall", "pull.spec") + "*\n");
    // Extended mode 1 is needed here; with mode 0 an electric or wall file stops the run, as the
    // last test shows.
    const RunResult r = testing::run_in_process("in.dat\n", 2, 1);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    for (const char* line :
         {"** Time-dependent flow file is open: shear.flow", "** Time-dependent electric file is open: field.elec",
          "** Walls, confinement file is open: box.wall", "** Special data file is open: pull.spec"}) {
        EXPECT_NE(r.out.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(flowfield.PFLOW(1, 1), 0.5f);
    EXPECT_EQ(elecfield.PELEC(1, 1), 3.0f);
    EXPECT_EQ(walldata.NWALL, 1);
    EXPECT_EQ(walldata.PARW(1, 2), 2.0f);
    EXPECT_EQ(intatom.PARAT(1, 1), 0.25f);
    // With the extended options the trajectory file is text: after the names, the simulation data
    // and the model, the four copies in the order read.
    const std::string traj = TempDir::read_file("c.tra");
    // Integers are right-aligned in 13-character fields. Since npos is the largest value, the
    // found flow and spec copies together with the chain flow < elec < wall < spec also prove that
    // the elec and wall copies were found.
    const auto flow = traj.find("            1\n            1\n            1\n    10.00000      0.5000000    \n");
    const auto elec = traj.find("            2\n            1\n    10.00000       3.000000    \n");
    const auto wall = traj.find("            3  -2.000000       2.000000    \n -1, 0., 0., 0.,\n");
    const auto spec = traj.find("            1\n            4           2           1  0.2500000    \n            0\n");
    EXPECT_NE(flow, std::string::npos) << traj;
    EXPECT_LT(flow, elec);
    EXPECT_LT(elec, wall);
    EXPECT_LT(wall, spec);
    EXPECT_NE(spec, std::string::npos);
}

TEST(BrownianCaseHead, ElectricAndWallFilesNeedTheExtendedOptions) {
    for (const auto& [elec, wall, message] :
         {std::tuple{"f.elec", "-", "Elecfile not available in this version. Supply a - \n"},
          std::tuple{"-", "f.wall", "Wallfile not available in this version. Supply a - \n"}}) {
        // Each case gets its own fresh directory and log, so the message found in c.log comes from
        // that case alone.
        SCOPED_TRACE(message);
        TempDir dir;
        write_reduced_case();
        TempDir::write_file("in.dat", "c.log\nc.tra\n" + names("-", elec, wall, "-") + "*\n");
        const RunResult r = testing::run_in_process("in.dat\n", 2, 0);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.out.find(message), std::string::npos) << r.out;
        EXPECT_NE(TempDir::read_file("c.log").find(message), std::string::npos);
    }
}

}  // namespace
}  // namespace vardolin
