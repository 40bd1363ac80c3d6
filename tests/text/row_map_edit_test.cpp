// The row map kept up to date by the edit layer's change notices: after every edit, undo and
// walk batch it answers as a map counted afresh over the text as shown.

#include "support/narrow.h"
#include "text/edit_layer.h"
#include "text/line_store.h"
#include "text/row_map.h"
#include "two_columns.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace tresvane::testing {
namespace {

using text::EditKind;
using text::EditLayer;
using text::RowMap;
using text::TextPosition;

TEST(RowMapEditTest, ReplacedLinesGiveTheRowsOfAFreshCount)
{
    // The seed is fixed, so a failing step comes up again on the next run of the same build.
    std::mt19937 random(7);
    // Gives 0 to n - 1. n must be at least 1, since 0 - 1 would wrap to the largest size.
    const auto below = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    const auto line
            = [&] { return std::string(below(40), below(2) ? 'a' : ' ') + AnsiBytes("中"); };
    text::LineStore store;
    text::WidthTable widths = TwoColumnTable();
    for (int i = 0; i < 200; ++i)
        store.Append(Narrow(line()));
    EditLayer layer(store);
    RowMap rows;
    rows.SetWrap(true, 100);
    rows.Catch(store, widths);
    rows.Replace(layer, widths, {store.LineCount(), 0, 1}); // the empty last line
    layer.SetChangeListener(
            [&](const text::LineChange &change) { rows.Replace(layer, widths, change); });

    for (int step = 0; step < 300; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const std::size_t first = below(layer.LineCount());
        // Clamping an offset of up to 49 keeps it within the line and off the middle of 中.
        const TextPosition from {first, layer.Clamp({first, below(50)}).offset};
        const std::size_t last = std::min(layer.LineCount() - 1, first + below(3));
        const TextPosition to = below(2) ? from : layer.Clamp({last, below(50)});
        switch (below(5)) {
        case 0:
            // When both places fall in one line, `to` can lie before `from`; the larger of the two
            // keeps the range in order.
            layer.Replace(from, std::max(from, to), Narrow(line() + "\n" + line()), EditKind::Paste,
                          {});
            break;
        case 1:
            layer.Replace(from, std::max(from, to), {}, EditKind::Other, {});
            break;
        case 2:
            layer.Undo();
            break;
        case 3:
            // The store grows without the layer; Catch brings the new line into the layer, whose
            // notice then reaches the map.
            store.Append(Narrow(line()));
            layer.Catch();
            break;
        default:
            layer.Replace(from, from, Narrow(std::string(below(30), 'x')), EditKind::Typing, {});
        }
        // The entries of lines wider than the view that were never replaced are estimates.
        rows.SettleUntil(layer, widths, RowMap::Deadline::max());

        // The layer's empty last line is appended here like the others, so Catch alone counts it
        // and no extra Replace is needed.
        text::LineStore fresh;
        for (std::size_t i = 0; i < layer.LineCount(); ++i)
            fresh.Append(layer.Line(i));
        RowMap counted;
        counted.SetWrap(true, 100);
        counted.Catch(fresh, widths);
        counted.SettleUntil(fresh, widths, RowMap::Deadline::max());
        // Compared first, because a differing count must stop the test before the loop asks `rows`
        // for a line it lacks.
        ASSERT_EQ(rows.LineCount(), counted.LineCount());
        ASSERT_EQ(rows.RowCount(), counted.RowCount());
        for (std::size_t i = 0; i < counted.LineCount(); ++i) {
            ASSERT_EQ(rows.Width(i), counted.Width(i)) << "line " << i;
            ASSERT_EQ(rows.Rows(i), counted.Rows(i)) << "line " << i;
            ASSERT_EQ(rows.FirstRow(i), counted.FirstRow(i)) << "line " << i;
        }
        // A step may remove or shorten the widest line, so the maximum has to fall as well as
        // rise.
        ASSERT_EQ(rows.MaxWidth(), counted.MaxWidth());
    }
}

} // namespace
} // namespace tresvane::testing
