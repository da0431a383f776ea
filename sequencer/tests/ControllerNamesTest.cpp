/*
 * Checks the lookup from a controller number to its name, and the list entry built from the two,
 * by samples, by numbers without a name and by a count over the whole range.
 */
#include "common/ControllerNames.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The parameter number halves as MIDI numbers them: 98 and 100 fine, 99 and 101 coarse.
TEST(ControllerNames, NamedNumbersIncludingTheParameterNumberHalves) {
    const std::pair<int, const char*> cases[] = {
        {0, "Bank Select"},
        {7, "Volume (coarse)"},
        {39, "Volume (fine)"},
        {64, "Hold Pedal (on/off)"},
        {79, "Sound Control 10"},
        {83, "General Purpose Button 4 (on/off)"},
        {98, "Non-registered Parameter (fine)"},
        {99, "Non-registered Parameter (coarse)"},
        {100, "Registered Parameter (fine)"},
        {101, "Registered Parameter (coarse)"},
        {127, "Poly Operation"},
    };
    for (const auto& [number, name] : cases)
        EXPECT_STREQ(GetControllerName(number), name) << number;
}

TEST(ControllerNames, UnnamedAndOutOfRangeNumbersHaveEmptyNames) {
    // The numbers outside the range must give an empty string and not null, which EXPECT_STREQ
    // tells apart.
    for (int number : {3, 9, 14, 20, 31, 35, 46, 63, 84, 90, 102, 119, -1, 128, 1000})
        EXPECT_STREQ(GetControllerName(number), "") << number;
    int named = 0;
    for (int number = 0; number < CONTROLLER_COUNT; ++number) {
        named += std::strlen(GetControllerName(number)) > 0;
        // Strictly less, so that the closing zero fits in the size as well.
        EXPECT_LT(std::strlen(GetControllerName(number)), size_t(CONTROLLER_NAME_SIZE));
    }
    // The total notices a name gained or lost among the numbers that no sample covers.
    EXPECT_EQ(named, 67);
}

TEST(ControllerNames, EntriesShowTheNumberAndTheName) {
    EXPECT_EQ(ControllerEntry(10), QStringLiteral("10 Pan position (coarse)"));
    EXPECT_EQ(ControllerEntry(3), QStringLiteral("3 "));
}

} // namespace
