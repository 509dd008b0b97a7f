#include "effects/ValueScaling.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(ValueScaling, EdgeCases)
{
    EXPECT_EQ(NormalizedToIndex(1.0f, 128, 0), 127);
    EXPECT_EQ(NormalizedToIndex(-0.1f, 31, -15), -15);
    EXPECT_EQ(NormalizedToIndex(0.5f, 128, 0), 64);
    EXPECT_EQ(NormalizedToIndexCentered(0.5f, 128, 0), 63);
    EXPECT_FLOAT_EQ(IndexToNormalized(200, 128, 0), 1.0f);
    EXPECT_FLOAT_EQ(IndexToNormalized(-5, 128, 0), 0.0f);
    EXPECT_EQ(NormalizedToIndex(std::numeric_limits<float>::quiet_NaN(), 10, 3), 3);
    EXPECT_EQ(NormalizedToIndexCentered(1e30f, 10, 0), 9);
}

TEST(ValueScaling, IntegersRoundTripThroughNormalized)
{
    const int ranges[][2] = {{0, 127}, {-15, 15}, {-99, 99}, {0, 1}, {1, 400}, {-24, 24}};
    for (const auto& r : ranges)
        for (int v = r[0]; v <= r[1]; ++v) {
            const float x = ValueToNormalized(static_cast<float>(v), static_cast<float>(r[0]), static_cast<float>(r[1]));
            EXPECT_EQ(NormalizedToIndex(x, r[1] - r[0] + 1, r[0]), v) << r[0] << ".." << r[1];
            EXPECT_EQ(NormalizedToIndexCentered(IndexToNormalized(v, r[1] - r[0] + 1, r[0]), r[1] - r[0] + 1, r[0]), v);
        }
}

}  // namespace
