#include <gtest/gtest.h>

#include <vector>

#include "fixture.hpp"
#include "properties/hydrodynamics.hpp"

using namespace vardolin;

namespace {

using Hydro = vardolin::testing::PropsTest;

void run_trarotvi() {
    float dt, dr1, dr2, dr3, vis, rg;
    trarotvi(dt, dr1, dr2, dr3, vis, rg);
}

TEST_F(Hydro, InvalidCalculationTypeStops) {
    beads({{0, 0, 0, 1}});
    codeprop.ICODE(22) = 2;
    bddata.INTER = 9;
    EXPECT_THROW(run_trarotvi(), RunStop);
    EXPECT_EQ(screen(), " ****ERROR: INVALID FLAG ICASE=           2\n");
    EXPECT_EQ(bddata.INTER, 9);
}

TEST_F(Hydro, TypesWithoutTheirMethodStopNamingTheType) {
    beads({{0, 0, 0, 1}, {3, 0, 0, 1}});
    for (int icase : {0, 1, 10, 11, 20, 21, 90, 91}) {
        codeprop.ICODE(22) = icase;
        out_.str("");
        EXPECT_THROW(run_trarotvi(), RunStop) << icase;
        EXPECT_EQ(bddata.INTER, icase / 10);
        const std::string s = screen();
        EXPECT_NE(s.find("HYDRODYNAMIC CALCULATION TYPE ICASE="), std::string::npos) << s;
        EXPECT_NE(s.find(std::to_string(icase) + "\n"), std::string::npos) << s;
        EXPECT_NE(s.find(icase / 10 == 2 ? "TRANSLATION-ROTATION" : "DIRECT"), std::string::npos);
    }
}

struct SizeCase {
    int ind, n, nbdim;
    const char* message;  // nullptr: the checks pass
};

TEST_F(Hydro, MethodCodeLimits) {
    static std::vector<float> x(3 * 1000), e(1000), b(10);
    const SizeCase cases[] = {
        {3, 1, 10, "    HI FLAG NOT VALID IND=           3"},
        {7, 501, NBDIMHYD,
         "' N=  501 requires a dimension of   4519521 for the supermatrix\n"
         " The maximum dimension is   4501500\n"},
        {8, 112, NBDIMHYD,
         "*** ERROR IN SUBROUTINE HYDROADV: NUMBER OF BEADS =   112 SHOULD IS GREATER THAN "
         "MAXIMUM =   111\n"},
        {2, 1001, NBDIMHYD, "NUMBER OF BEADS =  1001 SHOULD IS GREATER THAN MAXIMUM =  1000"},
        {5, 2, 20, "' N=    2 requires a dimension of        21 for the supermatrix"},
        // Within the limits the translation-rotation codes reach the method, not carried here.
        {7, 500, NBDIMHYD, "METHOD NOT AVAILABLE IN THIS VERSION, IND=           7"},
        {8, 111, NBDIMHYD, "METHOD NOT AVAILABLE IN THIS VERSION, IND=           8"},
    };
    for (const auto& c : cases) {
        out_.str("");
        EXPECT_THROW(hydroadv(c.ind, 0, 1000, c.n, x.data(), e.data(), c.nbdim, b.data()),
                     RunStop)
            << c.ind << " " << c.n;
        std::string want = c.message;
        if (want[0] == '\'') want = want.substr(1);
        EXPECT_NE(screen().find(want), std::string::npos) << screen();
    }
}

}  // namespace
