// Reading and writing positions and tempos as the dialogs show them.

#include "dialogs/PositionText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The three numbers are compared only when valid is 1. In the refused rows they have no effect on
// the test.
struct PositionCase {
    const char* text;
    int valid, measure, beat, tick;
};

// Runs of digits are the numbers and whatever stands between them separates, so the minus in
// "-5:2:10" is skipped and the measure is 5. A missing beat becomes 1 and a missing tick 0, a beat
// of 0 is raised to 1, and numbers after the third are ignored. A measure of 0 is refused, as are
// values above 32767, 99 and 999.
TEST(ParseMeasBeatTick, ReadsEveryFormOfPosition) {
    const PositionCase cases[] = {
        {"5:2:10", 1, 5, 2, 10},
        {"5 2 10", 1, 5, 2, 10},
        {"5.2.10", 1, 5, 2, 10},
        {"M5 B2 T10", 1, 5, 2, 10},
        {"-5:2:10", 1, 5, 2, 10},
        {"7", 1, 7, 1, 0},
        {"1", 1, 1, 1, 0},
        {"1:0:5", 1, 1, 1, 5},
        {"12 , 3 ; 45 xyz", 1, 12, 3, 45},
        {"3:4:5:6:7", 1, 3, 4, 5},
        {"2:99:999", 1, 2, 99, 999},
        {"32767:1:0", 1, 32767, 1, 0},
        {"0:1:0", 0, 0, 0, 0},
        {":", 0, 0, 0, 0},
        {"", 0, 0, 0, 0},
        {"abc", 0, 0, 0, 0},
        {"2:100:0", 0, 2, 0, 0},
        {"2:1:1000", 0, 2, 1, 0},
        {"32768:1:0", 0, 0, 0, 0},
        // Runs far beyond any integer stay refused instead of wrapping round.
        {"4294967297:1:0", 0, 0, 0, 0},
        {"1:18446744073709551617:0", 0, 1, 0, 0},
        {"1:1:99999999999999999999999999999999999999", 0, 1, 1, 0},
    };
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(c.text);
        // No valid row expects -1, so an output left unwritten would show.
        int measure = -1, beat = -1, tick = -1;
        EXPECT_EQ(ParseMeasBeatTick(c.text, &measure, &beat, &tick), c.valid);
        if (c.valid) {
            EXPECT_EQ(measure, c.measure);
            EXPECT_EQ(beat, c.beat);
            EXPECT_EQ(tick, c.tick);
        }
    }
}

// 32767 is the largest measure accepted and also the largest value a 16-bit short holds, so it
// fits the narrow outputs without loss.
TEST(ParseMeasBeatTick, ShortOutputsMatchTheWideOnes) {
    short measure = 0, beat = 0, tick = 0;
    EXPECT_EQ(ParseMeasBeatTick("32767:99:999", &measure, &beat, &tick), 1);
    EXPECT_EQ(measure, 32767);
    EXPECT_EQ(beat, 99);
    EXPECT_EQ(tick, 999);
}

// The first text fails because its tick is far above 999. The second is valid, as the tick 3 is
// complete and the colons after it only separate.
TEST(ParseMeasBeatTick, LongTextStaysInsideItsBuffer) {
    const std::string digits(5000, '9');
    int measure, beat, tick;
    EXPECT_EQ(ParseMeasBeatTick(("1:2:" + digits).c_str(), &measure, &beat, &tick), 0);
    EXPECT_EQ(ParseMeasBeatTick(("1:2:3" + std::string(5000, ':')).c_str(), &measure, &beat, &tick),
              1);
}

struct TempoCase {
    const char* text;
    int valid;
    float tempo;
};

// Blanks are dropped wherever they stand, so "1 20" is 120. At least one digit must come before
// the point but none need follow it. Signs, exponents and a second point are refused.
TEST(ParseTempoText, ReadsDecimalTempos) {
    const TempoCase cases[] = {
        {"120", 1, 120.0f},    {"120.5", 1, 120.5f}, {"1 20", 1, 120.0f}, {"120.", 1, 120.0f},
        {"250.00", 1, 250.0f}, {"9 . 5", 1, 9.5f},   {" 60", 1, 60.0f},   {"", 0, 0},
        {".5", 0, 0},          {"12a", 0, 0},        {"1e2", 0, 0},       {"1.2.3", 0, 0},
        {"-5", 0, 0},          {"   ", 0, 0},
    };
    for (const TempoCase& c : cases) {
        SCOPED_TRACE(c.text);
        float tempo = -1;
        EXPECT_EQ(ParseTempoText(c.text, &tempo), c.valid);
        if (c.valid) {
            EXPECT_FLOAT_EQ(tempo, c.tempo);
        }
    }
}

// A hundred ones are about 1e99, beyond the largest float of about 3e38, so the test asks only for
// a very large result and not for an exact one.
TEST(ParseTempoText, KeepsLongDigitRunsInBounds) {
    float tempo = 0;
    EXPECT_EQ(ParseTempoText((std::string(100, '1') + "." + std::string(100, '5')).c_str(), &tempo),
              1);
    EXPECT_GT(tempo, 1e30f);
}

// PADDED fills the beat to two places and the tick to three with zeros, and BLANKS does the same
// with spaces.
TEST(FormatPosition, WritesTheFourForms) {
    const MeasBeatTick p{3, 2, 7};
    EXPECT_EQ(FormatPosition(p, PositionForm::COMPACT), "3:2:7");
    EXPECT_EQ(FormatPosition(p, PositionForm::SPACED), "3 : 2 : 7");
    EXPECT_EQ(FormatPosition(p, PositionForm::PADDED), "3:02:007");
    EXPECT_EQ(FormatPosition(p, PositionForm::BLANKS), "3: 2:  7");
}

} // namespace
