/*
 * Checks the width a split panel gets from the width wanted and the room: zero up to the least
 * width, otherwise the wanted width cut to the room but never below one more than the least.
 */
#include "session/splitter_rule.h"

#include <gtest/gtest.h>

namespace tresvane::session {
namespace {

TEST(SplitPanelWidthTest, ClosesAtThirtyAndKeepsAnOpenPanelWithinItsRoom)
{
    const struct
    {
        // Wanting 100 in a room of 20 gives 31, since the narrowest open width wins over the room.
        int wanted, room, width;
    } cases[] = {
            {185, 500, 185}, {31, 500, 31},   {30, 500, 0},  {0, 500, 0},
            {-40, 500, 0},   {900, 500, 500}, {100, 20, 31},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitPanelWidth(c.wanted, c.room), c.width) << c.wanted;
}

TEST(SplitPanelWidthTest, AScaledLeastWidthMovesBothEdgesOfTheRule)
{
    // At 150% the least width is 45: 45 closes, 46 is the narrowest open panel.
    const struct
    {
        int wanted, room, width;
    } cases[] = {
            {45, 500, 0}, {46, 500, 46}, {40, 500, 0}, {200, 30, 46}, {600, 500, 500},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitPanelWidth(c.wanted, c.room, 45), c.width) << c.wanted;
}

} // namespace
} // namespace tresvane::session
