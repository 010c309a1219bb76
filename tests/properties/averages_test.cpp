#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "fixture.hpp"
#include "properties/averages.hpp"
#include "support/temp_dir.hpp"

using namespace vardolin;

namespace {

struct Series {
    std::vector<float> v;
    float med, des, err;
};

TEST(Mederr, HandSeries) {
    const Series cases[] = {
        {{1.0f, 3.0f}, 2.0f, 1.0f, 1.0f},
        {{1.0f, -9.9f, 3.0f}, 2.0f, 1.0f, 1.0f},  // the missing value is left out of the count
        {{1.0f, 2.0f, 3.0f, 4.0f}, 2.5f, std::sqrt(1.25f), std::sqrt(1.25f / 3.0f)},
        {{2.0f, 2.0f, 2.0f}, 2.0f, 0.0f, 0.0f},
        {{-1.0f, 1.0f}, 0.0f, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        float med = 0, des = 0, err = 0, err99 = 0;
        mederr(c.v.data(), static_cast<int>(c.v.size()), med, des, err, err99);
        EXPECT_NEAR(med, c.med, 1e-6f);
        EXPECT_NEAR(des, c.des, 1e-6f);
        EXPECT_NEAR(err, c.err, 1e-6f);
        EXPECT_NEAR(err99, 2.6f * c.err, 1e-6f);
    }
}

// Twenty molecular means of about 1.1e-12 that agree to a relative 2^-k: half are a(1 + 2^-k),
// half a(1 - 2^-k), all exact in single precision. Their mean is a, their deviation a 2^-k and
// the standard error a 2^-k / sqrt(19), whatever the rounding. In single precision the one-pass
// s2/n - mean^2 loses these (2.7 times the error at 0.01 %, or a negative variance).
TEST(Mederr, CloseMeansKeepTheirExactError) {
    const double a = 1.25 * std::ldexp(1.0, -40);
    for (int k : {10, 12, 13, 16}) {
        SCOPED_TRACE(k);
        const double e = std::ldexp(1.0, -k);
        std::vector<float> v;
        for (int i = 0; i < 10; ++i) {
            v.push_back(static_cast<float>(a * (1 + e)));
            v.push_back(static_cast<float>(a * (1 - e)));
        }
        ASSERT_EQ(static_cast<double>(v[0]), a * (1 + e));  // exact inputs
        float med = 0, des = 0, err = 0, err99 = 0;
        mederr(v.data(), 20, med, des, err, err99);
        EXPECT_EQ(med, static_cast<float>(a));
        EXPECT_FLOAT_EQ(des, static_cast<float>(a * e));
        EXPECT_FLOAT_EQ(err, static_cast<float>(a * e / std::sqrt(19.0)));
        EXPECT_FLOAT_EQ(err99, 2.6f * static_cast<float>(a * e / std::sqrt(19.0)));
    }
}

TEST(Mederr, OneValueHasNoError) {
    const float v[] = {-9.9f, 5.0f, -9.9f};
    float med = 0, des = 7, err = 0, err99 = 123.0f;
    mederr(v, 3, med, des, err, err99);
    EXPECT_FLOAT_EQ(med, 5.0f);
    EXPECT_FLOAT_EQ(des, 0.0f);
    EXPECT_FLOAT_EQ(err, -8.8f);
    EXPECT_FLOAT_EQ(err99, 123.0f);  // left as it was
}

TEST(Mederr, NoValueGivesTheMarkerInsteadOfDividingByZero) {
    const float v[] = {-9.9f, -9.9f};
    for (int n : {0, 2}) {
        float med = 0, des = 0, err = 0, err99 = 123.0f;
        mederr(v, n, med, des, err, err99);
        EXPECT_FLOAT_EQ(med, -8.8f);
        EXPECT_FLOAT_EQ(des, -8.8f);
        EXPECT_FLOAT_EQ(err, -8.8f);
        EXPECT_FLOAT_EQ(err99, 123.0f);
    }
}

// steaver on property mode 3 with two beads: property 1 is the square end-to-end distance,
// so each stored conformation's value is set by hand.
class Steaver : public vardolin::testing::PropsTest {
  protected:
    void SetUp() override {
        PropsTest::SetUp();
        mode.propsmode = 3;
        beads({{0, 0, 0, 0.5f}, {1, 0, 0, 0.5f}});
    }
    // Adds a conformation whose square end-to-end distance is r2.
    void add(float r2) {
        pos.X(1, 2) = std::sqrt(r2);
        steaver(1);
    }
};

TEST_F(Steaver, ClearAddFinish) {
    steav.A(5) = 99.0f;  // left over from an earlier case
    steav.NSUB = 2;
    steaver(0);
    EXPECT_EQ(steav.A(5), 0.0f);
    steav.isub = 1;
    for (float r2 : {1.0f, 2.0f, 3.0f}) add(r2);
    EXPECT_EQ(steav.NPROPS, 2);
    EXPECT_FLOAT_EQ(steav.A(1 + 2 * 2), 6.0f);  // molecule 1's sum of property 1
    steav.isub = 2;
    for (float r2 : {3.0f, 4.0f, 5.0f}) add(r2);
    EXPECT_FLOAT_EQ(props.PROPS(1), 5.0f);  // the last set stays for the screen reports
    steav.NTOT = 6;
    steaver(2);
    EXPECT_FLOAT_EQ(steav.A(1 + 2 * 2), 2.0f);  // molecular means
    EXPECT_FLOAT_EQ(steav.A(1 + 2 * 3), 4.0f);
    EXPECT_FLOAT_EQ(steav.A(1), 3.0f);      // average
    EXPECT_FLOAT_EQ(steav.A(2 + 1), 1.0f);  // its standard error
}

TEST_F(Steaver, OneMoleculeHasNoError) {
    steav.NSUB = 1;
    steaver(0);
    steav.isub = 1;
    add(4.0f);
    add(2.0f);
    steav.NTOT = 2;
    steaver(2);
    EXPECT_FLOAT_EQ(steav.A(1), 3.0f);
    EXPECT_FLOAT_EQ(steav.A(3), -8.8f);
    EXPECT_FLOAT_EQ(steav.A(4), -8.8f);
}

TEST_F(Steaver, NoMoleculeOrNoConformationGivesTheMarker) {
    // A case with no molecule finishes with the property count of the previous case.
    steav.NSUB = 1;
    steaver(0);
    steav.isub = 1;
    add(1.0f);
    steav.NTOT = 1;
    steaver(2);
    steav.NSUB = 0;
    steaver(0);
    steav.NTOT = 0;
    steaver(2);
    for (int k = 1; k <= 4; ++k) EXPECT_FLOAT_EQ(steav.A(k), -8.8f) << k;

    // Molecules that stored no conformation have no mean.
    steav.NSUB = 2;
    steaver(0);
    steav.NTOT = 0;
    steaver(2);
    for (int k = 1; k <= 4; ++k) EXPECT_FLOAT_EQ(steav.A(k), -8.8f) << k;
    EXPECT_FLOAT_EQ(steav.A(1 + 2 * 2), -9.9f);
}

TEST_F(Steaver, SetBeyondTheArrayStops) {
    steav.NSUB = 20000;
    steaver(0);
    steav.isub = 10199;  // 2 + 2 x 10200 = 20402 > 20400
    EXPECT_THROW(add(1.0f), RunStop);
    steav.isub = 10198;  // the last molecule that fits
    EXPECT_NO_THROW(add(1.0f));
    EXPECT_FLOAT_EQ(steav.A(1 + 2 * 10199), 1.0f);
    // Finishing 20000 molecules would run past the array: a message and a stop.
    steav.NTOT = 20000;
    EXPECT_THROW(steaver(2), RunStop);
    const std::string s = screen();
    EXPECT_NE(s.find("Number of subtrajectories + 2 ="), std::string::npos);
    EXPECT_NE(s.find("***ERROR STEAVE section for iflag=1"), std::string::npos);
    EXPECT_NE(s.find("MAXIMUM DIMENSIONED="), std::string::npos);
    EXPECT_NE(s.find("***ERROR STEAVE section for iflag=2"), std::string::npos);
}

}  // namespace

// Property mode 4 with the translation-rotation method, which computes no intrinsic
// viscosity: that property has no value in any conformation, so its average and error are
// the not-formed marks, while the diffusion coefficient averages as usual.
TEST_F(Steaver, PropertyWithoutValueIsNotAveraged) {
    mode.propsmode = 4;
    codeprop.ICODE(22) = 20;
    soldata.VISC = 0.01f;
    soldata.MOLW = 1.0e4f;
    steav.NSUB = 2;
    steaver(0);
    for (int mol = 1; mol <= 2; ++mol) {
        steav.isub = mol;
        add(4.0f);
        add(2.25f);
    }
    EXPECT_EQ(props.PROPS(4), NO_VALUE);
    steav.NTOT = 4;
    steaver(2);
    EXPECT_EQ(steav.A(4), NOT_FORMED);      // viscosity: average
    EXPECT_EQ(steav.A(4 + 4), NOT_FORMED);  // and error
    EXPECT_GT(steav.A(3), 0.0f);            // diffusion coefficient
    EXPECT_FALSE(std::isnan(steav.A(3)));
}

// Property mode 4, calculation type 0 (Oseen interaction, no volume corrections) on a dumbbell
// of two beads of radius 1. Reduced by 6 pi eta, the Oseen supermatrix has the eigenvalues
// 1 -+ 3/(2r) along the axis and 1 -+ 3/(4r) across it, so at r = 1.2 it cannot be factorised,
// while at r = 2 it can and Kirkwood's dumbbell gives Dt = kT/(6 pi eta) (1/(2 sigma) + 1/(2 r))
// = 0.75 kT/(6 pi eta). A failed conformation gets the no-value mark for its diffusion
// coefficient and viscosity (not for its size), which leaves its molecule without a mean of
// them, and the counts say how many conformations and molecules lacked a value.
TEST_F(Steaver, FailedSupermatrixGivesNoValueAndIsCounted) {
    vardolin::testing::TempDir dir;  // the hydrodynamic listing goes to fort.2
    mode.propsmode = 4;
    codeprop.ICODE(22) = 0;
    soldata.VISC = 0.01f;
    soldata.MOLW = 1.0e4f;
    beads({{0, 0, 0, 1.0f}, {2, 0, 0, 1.0f}});
    steav.NSUB = 2;
    steaver(0);
    steav.isub = 1;
    add(4.0f);
    add(1.44f);  // r = 1.2
    EXPECT_EQ(props.PROPS(3), NO_VALUE);
    EXPECT_EQ(props.PROPS(4), NO_VALUE);
    EXPECT_FLOAT_EQ(props.PROPS(2), 0.36f);  // (r/2)^2
    steav.isub = 2;
    add(4.0f);
    add(4.0f);
    steav.NTOT = 4;
    steaver(2);
    const float dt = 0.75f / (18.8496f * 0.01f);
    EXPECT_NEAR(steav.A(3), dt, 1e-5f * dt);                             // molecule 2 alone
    EXPECT_EQ(steav.A(4 + 3), NOT_FORMED);                               // one molecule: no error
    EXPECT_FLOAT_EQ(steav.A(1), ((4.0f + 1.44f) / 2.0f + 4.0f) / 2.0f);  // sizes: both molecules
    const struct {
        int ip;
        std::int32_t conformations, molecules;
    } counts[] = {{1, 0, 0}, {2, 0, 0}, {3, 1, 1}, {4, 1, 1}};
    for (const auto& c : counts) {
        EXPECT_EQ(missing_values(c.ip).conformations, c.conformations) << c.ip;
        EXPECT_EQ(missing_values(c.ip).molecules, c.molecules) << c.ip;
    }
    EXPECT_NE(screen().find("ERROR: INFO1="), std::string::npos);
    // The next case starts its counts afresh.
    steaver(0);
    EXPECT_EQ(missing_values(3).conformations, 0);
}
