/*
 * Tests the profiler, whose Start and Done calls must pair up to time nested sections against the
 * headless platform's clock, which is moved by hand so every time is exact. GetOutput gives a
 * header row, then one row per section name with its count, average, minimum, maximum and share of
 * time, indented by depth.
 */
#include "app/profiler.h"

#include "test_support.h"

namespace {

class ProfilerTest : public HeadlessTest {};

TEST_F(ProfilerTest, SwitchedOffReportsNothing) {
    // With profiling off, Start and Done record nothing, so the report is empty, not even a header
    // row.
    TProfile::SetEnabled(false);
    TProfile::Start("a");
    TProfile::Done();
    EXPECT_TRUE(TProfile::GetOutput().empty());
}

TEST_F(ProfilerTest, ReportFormatAndNesting) {
    TProfile::SetEnabled(true);
    for (int run = 0; run < 2; ++run) {
        TProfile::Start("outer");
        platform->AdvanceClock(10);
        TProfile::Start("inner");
        // Outer takes 10+5=15 ms in the first run and 10+2=12 in the second, while inner takes 5
        // and then 2.
        platform->AdvanceClock(run == 0 ? 5 : 2);
        TProfile::Done();
        TProfile::Done();
    }
    const auto lines = TProfile::GetOutput();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Count | Ave | Min | Max | CPU | Name");
    // Outer's two runs give average (15+12)/2 = 13.5; as the top section it is 100%.
    EXPECT_EQ(lines[1], "2 | 13.5 | 12 | 15 | 100% | --> outer");
    // Inner spends 7 of outer's 27 ms, about 25.9%, which is reported as 25%.
    EXPECT_EQ(lines[2], "2 | 3.5 | 2 | 5 | 25% | ----> inner");
}

TEST_F(ProfilerTest, SectionKeepsTheParentOfItsFirstStart) {
    TProfile::SetEnabled(true);
    TProfile::Start("a");
    TProfile::Start("shared");
    TProfile::Done();
    TProfile::Done();
    TProfile::Start("b");
    TProfile::Start("shared");
    TProfile::Done();
    TProfile::Done();
    const auto lines = TProfile::GetOutput();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[1].find("--> a"), std::string::npos);
    // The second Start of "shared" under b adds to the row found under a, so b comes after it.
    EXPECT_NE(lines[2].find("----> shared"), std::string::npos);
    EXPECT_NE(lines[3].find("--> b"), std::string::npos);
}

TEST_F(ProfilerTest, AverageIsCutAfterThreeDecimals) {
    TProfile::SetEnabled(true);
    for (int ms : {1, 1, 2}) {
        TProfile::Start("x");
        platform->AdvanceClock(ms);
        TProfile::Done();
    }
    const auto lines = TProfile::GetOutput();
    ASSERT_EQ(lines.size(), 2u);
    // Three runs of 1, 1 and 2 ms average 4/3, which is shown as 1.333.
    EXPECT_EQ(lines[1].substr(0, 9), "3 | 1.333");
}

}  // namespace
