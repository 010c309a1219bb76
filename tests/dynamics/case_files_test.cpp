// The readers of the flow, electric-field, wall and special-forces files: echo, copy and every
// refusal.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "casefiles/read_support.hpp"
#include "dynamics/case_files.hpp"
#include "records/dynamics_records.hpp"

using namespace vardolin;
using vardolin::testing::ReaderTest;
using vardolin::testing::TempDir;

namespace {

// One unformatted record holding the given 4-byte values, as the trajectory file keeps them.
std::string record(std::initializer_list<std::uint32_t> words) {
    // Frames the words as one unformatted sequential record: a 4-byte byte count, the payload,
    // then the same count again. The words are copied in host byte order. For example, record({1})
    // is 12 bytes: 4, 1, 4.
    std::string data;
    for (std::uint32_t w : words) data.append(reinterpret_cast<const char*>(&w), 4);
    // The byte count of the payload, four per word; both markers carry it.
    const std::uint32_t n = static_cast<std::uint32_t>(data.size());
    std::string r(reinterpret_cast<const char*>(&n), 4);
    return r + data + std::string(reinterpret_cast<const char*>(&n), 4);
}
// Gives the raw bit pattern of a float, so float values can sit in record() beside integers.
// memcpy copies the bits without breaking the aliasing rules that a pointer cast would.
std::uint32_t bits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

class CaseFiles : public ReaderTest {
  protected:
    // Every test starts from these values. TTRAJ = 1 is the trajectory length that the last time
    // interval of a flow or electric-field file must meet. N = 10 is the bead count that the
    // bead-index checks compare with, as the messages "Larger than total number: 10" and "must lie
    // between 1 and 10" show.
    void SetUp() override {
        ReaderTest::SetUp();
        mode.workmode = 2;
        morebddata.TTRAJ = 1.0f;
        pos.N = 10;
    }
    std::string trajectory() {
        // Buffered channels are flushed first, or the copy written during the read could still be
        // missing from the "tra" file.
        fio::flush_all();
        return TempDir::read_file("tra");
    }
    // Reads `text` as the named file and copies it to channel 9, expecting the stop `message`.
    template <class Reader>
    void expect_refused(const std::string& name, const std::string& text, Reader reader, const std::string& message) {
        expect_stop([&] { read_through(name, text, 11, reader); }, message);
    }
};

// ---- flow ------------------------------------------------------------------------------------

TEST_F(CaseFiles, FlowFileEchoAndUnformattedTrajectoryCopy) {
    // Type 1, two intervals, then one line per interval with its end time and parameters; text
    // after the numbers on a line is passed over. The file never gives the parameter count, yet
    // NPFLOW comes out as 1.
    read_through("shear.flow", "1   simple shear\n2\n0.5 2.0\n1.0 -3.0  rate\n", 11, readflowdata);
    EXPECT_EQ(flowfield.ITYPEFLOW, 1);
    EXPECT_EQ(flowdata.NPFLOW, 1);
    EXPECT_EQ(flowfield.NINTFLOW, 2);
    EXPECT_EQ(flowfield.TFLOW(2), 1.0f);
    EXPECT_EQ(flowfield.PFLOW(1, 2), -3.0f);
    EXPECT_EQ(screen(),
              "** Reading time-dependent flow data\n"
              "   * Type of flow = 1\n"
              "   * Number of flow parameters =  1\n"
              "   * Number of time intervals for flow =    2\n"
              "     flow interval 1 up to time  5.00E-01 parameters:  2.00E+00\n"
              "     flow interval 2 up to time  1.00E+00 parameters: -3.00E+00\n");
    // The log gets exactly the same echo as the screen.
    EXPECT_EQ(log(), screen());
    // The copy is five unformatted records: 1, 1 and 2 (matching the stored type, parameter count
    // and interval count), then one record per interval with its end time and parameter as float
    // bits.
    EXPECT_EQ(trajectory(), record({1}) + record({1}) + record({2}) + record({bits(0.5f), bits(2.0f)}) +
                                record({bits(1.0f), bits(-3.0f)}));
}

// With -1 as the second argument and 11 as the third, readflowdata writes the table already held
// in flowfield to channel 11 as formatted text. The second half of the test reads that text back
// through the same function with the channels swapped.
TEST_F(CaseFiles, FlowCopyOnChannel11IsAFlowFileThatReadsBack) {
    flowfield.ITYPEFLOW = 2;
    flowfield.NINTFLOW = 3;
    // The values print in both forms: 1.5e-3 comes out in E notation and the others in fixed
    // notation. The read-back compares floats exactly, so each printed form must keep every bit.
    const float t[] = {0.25f, 0.125f, 1.0f}, rate[] = {1.5e-3f, 7.0f, 123456.7f};
    for (int j = 1; j <= 3; ++j) {
        flowfield.TFLOW(j) = t[j - 1];
        flowfield.PFLOW(1, j) = rate[j - 1];
    }
    fio::open(11, "reduced.flow", fio::Status::unknown);
    readflowdata(8, -1, 11);
    fio::close(11);
    EXPECT_EQ(TempDir::read_file("reduced.flow"),
              "            2\n            3\n   0.2500000      1.5000000E-03\n   0.1250000       7.000000    \n"
              "    1.000000       123456.7    \n");
    // All records are cleared so the read-back cannot pass on values left from before. TTRAJ is
    // set again because the last end time, 1.0, must match it.
    reset_records();
    morebddata.TTRAJ = 1.0f;
    fio::open(11, "reduced.flow", fio::Status::old);
    readflowdata(8, 11, -1);
    EXPECT_EQ(flowfield.ITYPEFLOW, 2);
    EXPECT_EQ(flowfield.NINTFLOW, 3);
    for (int j = 1; j <= 3; ++j) {
        EXPECT_EQ(flowfield.TFLOW(j), t[j - 1]);
        EXPECT_EQ(flowfield.PFLOW(1, j), rate[j - 1]);
    }
}

TEST_F(CaseFiles, FlowRefusals) {
    // Each case gives the file text, the trajectory length in force while it is read, and the
    // start of the expected stop message.
    struct Case {
        std::string text;
        float ttraj;
        std::string message;
    } cases[] = {
        {"5\n1\n1.0 1.0\n", 1.0f, " ERROR: ITYPEFLOW=  5  IS NOT VALID"},
        {"1\n3\n1.0 1\n2.0 1\n2.0 1\n", 3.0f, "*** ERROR in order of time intervals for flow"},
        {"1\n1\n1.001 1\n", 1.0f,
         "*** ERROR Last time interval for flow =  1.00E+00 does not coincide with trajectory length =  1.00E+00"},
        {"1\n1\n1.0001 1\n", 1.0f, "*** ERROR Last time interval for flow ="},
        // Table limits, refused before anything is stored past the table.
        {"1\n101\n", 1.0f,
         "*** ERROR in flow file f.flow: number of time intervals NINTFLOW =        101\n"
         "    must lie between       1 and     100"},
        {"1\n0\n", 1.0f, "NINTFLOW =          0\n    must lie between       1 and     100"},
        {"1\n-4\n", 1.0f, "NINTFLOW =         -4\n"},
        // A trajectory time of 0 leaves nothing to compare the last end time with.
        {"1\n1\n0.0 1\n", 0.0f,
         "*** ERROR in flow file f.flow: the trajectory time is 0;\n    the last time interval cannot be matched with "
         "it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        screen_.str("");
        // NINTFLOW is seeded with 7 so that the check below can show a refused count is never
        // stored.
        flowfield.NINTFLOW = 7;
        morebddata.TTRAJ = c.ttraj;
        // In the third case both times print as 1.00E+00, because the message's two-decimal E
        // format hides the 1.001 versus 1.0 gap. The second case has equal end times of 2.0 and is
        // refused for their order.
        expect_refused("f.flow", c.text, readflowdata, c.message);
        // This check applies only to refusals of the interval count; the other cases may already
        // have stored it.
        if (c.message.find("NINTFLOW") != std::string::npos) {
            EXPECT_EQ(flowfield.NINTFLOW, 7);
        }
    }
}

TEST_F(CaseFiles, FlowAcceptsTheLimitsOfItsChecks) {
    morebddata.TTRAJ = 3.0f;
    // The second end time is not compared with the first; a last end time within 1e-4 passes.
    read_through("f.flow", "3\n3\n2.0 1\n1.0 1\n3.0001 1\n", 11, readflowdata);
    EXPECT_EQ(flowfield.NINTFLOW, 3);
    // One hundred intervals, the top of the table, with end times 1 to 100, so the last one meets
    // TTRAJ = 100.
    std::string text = "1\n100\n";
    for (int j = 1; j <= 100; ++j) text += std::to_string(j) + " 0.5\n";
    morebddata.TTRAJ = 100.0f;
    read_through("g.flow", text, 11, readflowdata);
    EXPECT_EQ(flowfield.NINTFLOW, 100);
    EXPECT_EQ(flowfield.TFLOW(100), 100.0f);
}

// ---- electric field --------------------------------------------------------------------------

TEST_F(CaseFiles, ElectricFieldOfChargedBeadsEchoAndCopy) {
    // The electric-field and wall tests set extendedmode to 1 before reading; the flow and
    // special-forces tests leave it as the fixture set it.
    mode.extendedmode = 1;
    // Type 1 and two intervals whose lines hold only end times, then the charged-bead list: two
    // beads, bead 3 with charge -1 and bead 7 with charge +1. The counts land in elecfield and the
    // charges in elefield.
    read_through("e.elec", "1\n2\n0.5\n1.0\n2\n3 -1.0\n7 1.0\n", 11, readelecdata);
    EXPECT_EQ(elecfield.itypeelec, 1);
    EXPECT_EQ(elefield.NQ, 2);
    EXPECT_EQ(elefield.IQ(2), 7);
    EXPECT_EQ(elefield.QCH(1), -1.0f);
    EXPECT_EQ(screen(),
              "** Reading time-dependent electrical data\n"
              "   * Type of electric interaction = 1\n"
              "   * Number of time intervals for elect. inter. =    2\n"
              "          Up to time 5.000E-01  elec. parameters are:\n"
              "          Up to time 1.000E+00  elec. parameters are:\n"
              "   * For field type 1, there are  2  charged beads with the following charges:\n"
              "            3     -1.\n"
              "            7      1.\n");
    // Unlike the flow copy, the electric-field copy is formatted text, one line per value or
    // entry.
    EXPECT_EQ(trajectory(),
              "            1\n            2\n   0.5000000    \n    1.000000    \n            2\n"
              "            3  -1.000000    \n            7   1.000000    \n");
}

TEST_F(CaseFiles, ElectricFieldWithParametersReadsNoChargedBeads) {
    mode.extendedmode = 1;
    elefield.NQ = 5;
    // Type 2 intervals each carry one parameter, and no charged-bead list follows. NQ keeps the 5
    // it had before the read.
    read_through("e.elec", "2\n2\n0.5 3.0\n1.0 4.0\n", 11, readelecdata);
    EXPECT_EQ(elecfield.PELEC(1, 2), 4.0f);
    EXPECT_EQ(elefield.NQ, 5);
    EXPECT_NE(screen().find("          Up to time 1.000E+00  elec. parameters are: 4.000E+00\n"), std::string::npos);
}

TEST_F(CaseFiles, ElectricFieldRefusals) {
    mode.extendedmode = 1;
    struct Case {
        std::string text;
        float ttraj;
        std::string message;
    } cases[] = {
        {"1\n1\n1.0\n1\n11 1.0\n", 1.0f,
         "**** ERROR: Index of charge bearing bead:  11  Larger than total number:  10"},
        {"2\n3\n1 0\n2 0\n2 0\n", 2.0f, "*** ERROR in order of time intervals for electrical interactions"},
        {"2\n0\n", 1.0f, "*** ERROR Last time interval for elect-inter. =  0.00E+00"},
        {"2\n101\n", 1.0f,
         "*** ERROR in electric-field file e.elec: number of time intervals NINTELEC =        101\n"
         "    must lie between       0 and     100"},
        {"1\n1\n1.0\n1001\n", 1.0f,
         "number of charged beads NQ =       1001\n    must lie between       0 and    1000"},
        {"1\n1\n0.0\n", 0.0f,
         "*** ERROR in electric-field file e.elec: the trajectory time is 0;\n    the last time interval cannot be "
         "matched with it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        screen_.str("");
        morebddata.TTRAJ = c.ttraj;
        expect_refused("e.elec", c.text, readelecdata, c.message);
    }
}

// ---- walls -----------------------------------------------------------------------------------

TEST_F(CaseFiles, WallFileEchoAndCopy) {
    mode.extendedmode = 1;
    // Each line holds a wall type and its parameters, and the line -1 closes the list. Type 1
    // takes two parameters and type 6 takes one, the box length.
    read_through("w.wall", "1 0.0 10.0  slab\n6 20.0  box length\n-1\n", 11, readwalldata);
    EXPECT_EQ(walldata.NWALL, 2);
    EXPECT_EQ(walldata.itypewall(1), 1);
    EXPECT_EQ(walldata.itypewall(2), 6);
    EXPECT_EQ(walldata.PARW(1, 2), 10.0f);
    EXPECT_EQ(walldata.PARW(2, 1), 20.0f);
    // The periodic wall's own parameter is the box length along x; y and z are not periodic.
    EXPECT_EQ(walldata.BOX(1), 20.0f);
    EXPECT_EQ(walldata.BOX(2), 0.0f);
    EXPECT_EQ(walldata.BOX(3), 0.0f);
    EXPECT_EQ(screen(),
              "** Reading data about confinement (walls)\n"
              "   * Type of wall or constraint = 1\n"
              "     2 parameters: 0.000E+00 1.000E+01\n"
              "   * Type of wall or constraint = 6\n"
              "     1 parameters: 2.000E+01\n");
    // The formatted copy always ends with the closing record " -1, 0., 0., 0.,".
    EXPECT_EQ(trajectory(),
              "            1  0.0000000E+00   10.00000    \n            6   20.00000    \n"
              " -1, 0., 0., 0.,\n");
    // A later wall file without periodic walls leaves no axis periodic.
    read_through("w2.wall", "3 -5 5\n-1\n", 11, readwalldata);
    EXPECT_EQ(walldata.BOX(1), 0.0f);
}

TEST_F(CaseFiles, WallFileOfTheClosingRecordOnly) {
    mode.extendedmode = 1;
    walldata.NWALL = 4;
    // Any negative type closes the list, here -5 with parameters after it. NWALL drops from 4 to
    // 0, and the copy still writes the standard -1 closing record.
    read_through("w.wall", "-5 1 2 3\n", 11, readwalldata);
    EXPECT_EQ(walldata.NWALL, 0);
    EXPECT_EQ(trajectory(), " -1, 0., 0., 0.,\n");
}

TEST_F(CaseFiles, WallRefusals) {
    mode.extendedmode = 1;
    std::string eleven;
    // Each line is 11 characters long, a type 3 wall with planes at -1 and 1.
    for (int i = 0; i < 11; ++i) eleven += "3 -1.0 1.0\n";
    const struct {
        std::string text, message;
    } cases[] = {
        {"9 1 2\n-1\n", "****ERROR. In READWALLDATA, type of interaction= 9 is not valid"},
        {"0\n-1\n", "*** ERROR in wall file w.wall: wall type =          0\n    must lie between       1 and       8"},
        {eleven + "-1\n",
         "*** ERROR in wall file w.wall: number of walls =         11\n"
         "    must lie between       1 and      10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        screen_.str("");
        expect_refused("w.wall", c.text, readwalldata, c.message);
    }
    // Type 8, and ten walls, are accepted.
    read_through("w.wall", "8 3.5\n" + eleven.substr(22) + "-1\n", 11, readwalldata);
    EXPECT_EQ(walldata.NWALL, 10);
    EXPECT_EQ(walldata.itypewall(1), 8);
    EXPECT_EQ(walldata.BOX(3), 3.5f);
    EXPECT_EQ(walldata.PARW(10, 2), 1.0f);
}

// A wall record is its own line: a parameter that the line does not give is refused, naming the
// file, the line, the wall and the parameter, however the next line reads.
TEST_F(CaseFiles, WallRecordWithoutItsParametersIsRefused) {
    mode.extendedmode = 1;
    const struct {
        std::string text, message;
    } cases[] = {
        {"6\n7 5.0\n-1\n",
         "*** ERROR in wall file w.wall, line     1: wall  1 of type 6\n"
         "    the line gives no box length (parameter 1 of 1)"},
        {"7\n-1\n", "line     1: wall  1 of type 7\n    the line gives no box length (parameter 1 of 1)"},
        {"3 -5 5\n1 0.0\n10.0\n-1\n",
         "line     2: wall  2 of type 1\n    the line gives no upper plane (parameter 2 of 2)"},
        {"\n5,,9.0\n-1\n", "line     2: wall  1 of type 5\n    the line gives no inner radius (parameter 1 of 2)"},
        {"4 1.0 /\n-1\n", "line     1: wall  1 of type 4\n    the line gives no outer radius (parameter 2 of 2)"},
        {"8\n", "line     1: wall  1 of type 8\n    the line gives no box length"},  // and no closing line
        {"2 -5.0\nslab\n", "line     1: wall  1 of type 2\n    the line gives no upper plane"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        screen_.str("");
        expect_refused("w.wall", c.text, readwalldata, c.message);
        // The log must carry the same text as the stop message.
        EXPECT_NE(log().find(c.message), std::string::npos) << log();
    }
}

// Walls that cannot hold a bead of the molecule (the largest radius is 1.0) and periodic walls
// without a usable box length are refused, naming the wall and its parameters.
TEST_F(CaseFiles, WallsThatCannotHoldABeadAreRefused) {
    mode.extendedmode = 1;
    // Bead 7 gets radius 1.0, the largest among the ten beads, so every message below quotes
    // 1.000E+00.
    pos.SIGMA(3) = 0.5f;
    pos.SIGMA(7) = 1.0f;
    const std::string planes =
        "    cannot hold a bead: the second plane must lie at least a bead diameter\n"
        "    above the first (largest bead radius  1.000E+00)";
    const std::string radii =
        "    cannot hold a bead: the inner radius must be 0 or more and the outer\n"
        "    radius leave room for a bead beyond it (largest bead radius  1.000E+00)";
    const struct {
        std::string text, message;
    } cases[] = {
        {"1 0.0 1.9\n-1\n",
         "*** ERROR in wall file w.wall: wall  1 of type 1 with parameters  0.000E+00  1.900E+00\n" + planes},
        {"3 -5 5\n2 10 -10\n-1\n", "wall  2 of type 2 with parameters  1.000E+01 -1.000E+01\n" + planes},
        {"4 5.0 3.0\n-1\n", "wall  1 of type 4 with parameters  5.000E+00  3.000E+00\n" + radii},
        {"4 2.0 3.9\n-1\n", "wall  1 of type 4 with parameters  2.000E+00  3.900E+00\n" + radii},
        {"5 0.0 0.9\n-1\n", "wall  1 of type 5 with parameters  0.000E+00  9.000E-01\n" + radii},
        {"5 -1.0 9.0\n-1\n", "wall  1 of type 5 with parameters -1.000E+00  9.000E+00\n" + radii},
        {"3 -5 inf\n-1\n",
         "wall  1 of type 3 with parameters -5.000E+00   Infinity\n"
         "    cannot hold a bead: parameter 2 is not a finite number"},
        {"6 0.0\n-1\n", "wall  1 of type 6 with parameters  0.000E+00\n    its box length must be above 0"},
        {"8 10\n1 -5 5\n8 10\n-1\n",
         "wall  3 of type 8 with parameters  1.000E+01\n"
         "    a second periodic wall along the same axis"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        screen_.str("");
        expect_refused("w.wall", c.text, readwalldata, c.message);
        EXPECT_NE(log().find(c.message), std::string::npos) << log();
    }
    // Exactly a bead diameter between planes, and a sphere that leaves the bead's centre only
    // the centre, still hold it.
    read_through("w.wall", "1 -1 1\n5 0 1\n4 1 4\n-1\n", 11, readwalldata);
    EXPECT_EQ(walldata.NWALL, 3);
}

// ---- special forces --------------------------------------------------------------------------

TEST_F(CaseFiles, SpecialForcesEchoAndUnformattedTrajectoryCopy) {
    // Two special beads, each given as bead, type, parameter, then 0 pair entries. For type 1 the
    // 99.0 on the line is skipped, and the echo warns that the bead does not move.
    read_through("s.spec", "2\n5 1 99.0\n7 2 0.5\n0\n", 11, readspecdata);
    EXPECT_EQ(intatom.NAT, 2);
    EXPECT_EQ(intatom.IAT(1), 5);
    EXPECT_EQ(intatom.IATTYPE(1), 1);
    EXPECT_EQ(intatom.PARAT(1, 1), 0.0f);  // the number after a type-1 entry is not read
    EXPECT_EQ(intatom.IAT(2), 7);
    EXPECT_EQ(intatom.PARAT(2, 1), 0.5f);
    EXPECT_EQ(screen(),
              "** Reading special data file\n"
              "   * Number of interaction involving beads:    2\n"
              "     Atom: 5  type: 1   0 Params:\n"
              "WARNING: THAT IS A NON-MOVING BEAD\n"
              "     Atom: 7  type: 2   1 Params:0.5000    \n"
              "   * Number of interaction involving pairs of beads:    0\n");
    // Each entry is one unformatted record: bead, type, parameter count (0 for type 1 and 1 for
    // type 2), then the parameters as float bits. The closing record holds the pair count.
    EXPECT_EQ(trajectory(), record({2}) + record({5, 1, 0}) + record({7, 2, 1, bits(0.5f)}) + record({0}));
}

TEST_F(CaseFiles, SpecialForcesCopyReadsBackUnchanged) {
    intatom.NAT = 2;
    intatom.IAT(1) = 7;
    intatom.IATTYPE(1) = 2;
    intatom.PARAT(1, 1) = -0.25f;
    intatom.IAT(2) = 5;
    intatom.IATTYPE(2) = 1;
    // The formatted copy writes no parameter for a type 1 entry, so this 4.0 cannot survive the
    // round trip.
    intatom.PARAT(2, 1) = 4.0f;  // not a parameter of a fixed bead: not copied
    fio::open(11, "reduced.spec", fio::Status::unknown);
    readspecdata(8, -1, 11);
    fio::close(11);
    EXPECT_EQ(TempDir::read_file("reduced.spec"),
              "            2\n            7           2 -0.2500000    \n            5           1\n            0\n");
    reset_records();
    // reset_records clears the bead count, and the bead-index check during the read-back needs N =
    // 10 again.
    pos.N = 10;
    fio::open(11, "reduced.spec", fio::Status::old);
    readspecdata(8, 11, -1);
    EXPECT_EQ(intatom.NAT, 2);
    EXPECT_EQ(intatom.IAT(1), 7);
    EXPECT_EQ(intatom.PARAT(1, 1), -0.25f);
    EXPECT_EQ(intatom.IATTYPE(2), 1);
}

TEST_F(CaseFiles, SpecialForcesRefusals) {
    std::string many = "201\n";
    const struct {
        std::string text, message;
    } cases[] = {
        {"1\n5 3 1.0\n0\n", " ERROR: Atom:  1 ... IATTYPE=  3 IS NOT VALID"},
        {"0\n1\n",
         " ERROR: Number of special pair interactions:  1 AND MUST BE 0 (No special pair interactions presently)"},
        {many,
         "*** ERROR in special-forces file s.spec: number of special beads NAT =        201\n"
         "    must lie between       0 and     200"},
        {"1\n11 2 1.0\n0\n",
         "*** ERROR in special-forces file s.spec: bead index IAT =         11\n"
         "    must lie between       1 and      10"},
        {"1\n0 1\n0\n", "bead index IAT =          0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        screen_.str("");
        // These stored values are seeded so the checks below can show that a refused count or
        // index overwrites nothing.
        intatom.NAT = 3;
        intatom.IAT(1) = 4;
        expect_refused("s.spec", c.text, readspecdata, c.message);
        if (c.message.find("NAT =") != std::string::npos) {
            EXPECT_EQ(intatom.NAT, 3);
        }
        if (c.message.find("IAT =") != std::string::npos) {
            EXPECT_EQ(intatom.IAT(1), 4);
        }
    }
    // NAT = 0 with no pairs: no special beads.
    read_through("s.spec", "0\n0\n", 11, readspecdata);
    EXPECT_EQ(intatom.NAT, 0);
}

}  // namespace
