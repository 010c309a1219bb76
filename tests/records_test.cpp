#include <gtest/gtest.h>

#include <string>

#include "records/records.hpp"

using namespace vardolin;

TEST(Records, OneBasedColumnMajorAndReset) {
    reset_records();
    pos.X(1, 2) = 5.0f;
    EXPECT_EQ(pos.X.data()[3], 5.0f);  // (axis 1, bead 2) follows the three axes of bead 1
    nonbonded.PARNB(1, 3) = 2.0f;
    EXPECT_EQ(nonbonded.PARNB.data()[2 * MAXNONBON], 2.0f);
    generafiles.INPUTFILE = "run1.dat";
    EXPECT_EQ(generafiles.INPUTFILE.trimmed(), "run1.dat");
    EXPECT_EQ(generafiles.INPUTFILE.view().size(), 30u);
    reset_records();
    EXPECT_EQ(pos.X(1, 2), 0.0f);
    EXPECT_EQ(generafiles.INPUTFILE.trimmed(), "");
}

TEST(Records, DynamicsRecordsClearedByReset) {
    reset_records();
    parfue.FUER(3, MAXBEADS) = 1.0f;
    sig.SIGOLD(NSIGMX) = 2.0f;
    moldyn.MASS(1) = 3.0f;
    intatom.NAT = 1;
    flowfield.FLOWFILE = "shear.dat";
    reset_records();
    EXPECT_EQ(parfue.FUER(3, MAXBEADS), 0.0f);
    EXPECT_EQ(sig.SIGOLD(NSIGMX), 0.0f);
    EXPECT_EQ(moldyn.MASS(1), 0.0f);
    EXPECT_EQ(intatom.NAT, 0);
    EXPECT_EQ(flowfield.FLOWFILE.trimmed(), "");
}

// Values routines carry from one call to the next: a reset must not let one test's case leak
// into the next one's.
TEST(Records, CarriedValuesClearedByReset) {
    reset_records();
    moltitle.TITLE = "Last model";
    caseinput.NNMOV = 4;
    caseinput.DELTAMC = 0.5f;
    driverkept.NBLOCKSPREV = 7;
    driverkept.WALLFILE = "walls.dat";
    invinfo.INFO2VOL = 3;
    reset_records();
    EXPECT_EQ(moltitle.TITLE.view(), std::string(30, ' '));  // a blank title, not NULs
    EXPECT_EQ(caseinput.NNMOV, 0);
    EXPECT_EQ(caseinput.DELTAMC, 0.0f);
    EXPECT_EQ(driverkept.NBLOCKSPREV, 0);
    EXPECT_EQ(driverkept.WALLFILE.trimmed(), "");
    EXPECT_EQ(invinfo.INFO2VOL, 0);
}
