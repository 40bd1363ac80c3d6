// The edit layer against a plain string under thousands of random edits, undos, redos, saves
// and walk lines: the text, its lines, its length, the modified flag, the selections undo and
// redo give back, and the change notices, after every step.

#include "support/narrow.h"
#include "text/edit_layer.h"
#include "text/line_store.h"
#include "text/narrow_text.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tresvane::testing {
namespace {

using text::EditKind;
using text::EditLayer;
using text::Selection;
using text::TextPosition;

// The text as one string, lines joined by "\n", with its undo history as whole texts.
class Model
{
public:
    // A step with the whole text on its far side: on the undo stack the text before the step, on
    // the redo stack the text after it. Undo and redo swap this text with the current one.
    struct Saved
    {
        std::string text;
        Selection before, after;
    };

    std::string text;
    std::vector<Saved> undo, redo;
    // True while the last step may still take another edit. It is set only where `redo` is
    // cleared, and undoing closes it, so an edit that joins an open step never has a redo history
    // to drop.
    bool open = false;
    EditKind kind = EditKind::Other;
    std::size_t caret = 0;
    // The undo depth at which the text was saved, 0 at the start. It is empty once that state can
    // no longer be reached by undo or redo.
    std::optional<std::size_t> saved = 0;
    std::uint64_t capacity = EditLayer::kNoCapacity;

    // Gives at least one line, and a final break opens an empty one: "a\n" gives {"a", ""}.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines(1);
        for (const char c : text) {
            if (c == '\n')
                lines.emplace_back();
            else
                lines.back() += c;
        }
        return lines;
    }
    // Each earlier line counts its break too: in "ab\nc" the position {1, 1} is 2 + 1 + 1 = 4. The
    // position must lie in the text, so Clamp comes first where it may not.
    std::size_t OffsetOf(TextPosition position) const
    {
        const std::vector<std::string> lines = Lines();
        std::size_t offset = 0;
        for (std::size_t i = 0; i < position.line; ++i)
            offset += lines[i].size() + 1;
        return offset + position.offset;
    }
    TextPosition PositionOf(std::size_t offset) const
    {
        TextPosition position;
        for (std::size_t i = 0; i < offset; ++i) {
            if (text[i] == '\n')
                position = {position.line + 1, 0};
            else
                ++position.offset;
        }
        return position;
    }
    TextPosition Clamp(TextPosition position) const
    {
        const std::vector<std::string> lines = Lines();
        position.line = std::min(position.line, lines.size() - 1);
        const std::string &line = lines[position.line];
        position.offset = text::BoundaryAtOrBefore(line, std::min(position.offset, line.size()));
        return position;
    }
    // The offset one character (or line break) before `offset`.
    std::size_t Before(std::size_t offset) const
    {
        // At the start of a line the character before is the break, one byte. Elsewhere the step
        // is found in the line's own bytes and added to the line's start, which is offset -
        // at.offset.
        const TextPosition at = PositionOf(offset);
        if (at.offset == 0)
            return offset == 0 ? 0 : offset - 1;
        return offset - at.offset + text::PreviousBoundary(Lines()[at.line], at.offset);
    }
    std::size_t After(std::size_t offset) const
    {
        const TextPosition at = PositionOf(offset);
        // A copy, since the vector that Lines returns is gone after this statement.
        const std::string line = Lines()[at.line];
        if (at.offset == line.size())
            return offset == text.size() ? offset : offset + 1;
        return offset - at.offset + text::NextBoundary(line, at.offset);
    }

    // The edit as the layer makes it: the caret after it, none when it was refused.
    std::optional<std::size_t> Replace(std::size_t from, std::size_t to, std::string put,
                                       EditKind editKind, const Selection &before)
    {
        if (to < from)
            std::swap(from, to);
        // "\r\n" drops its "\r" and a lone "\r" becomes "\n", so "a\r\nb\rc" is stored as
        // "a\nb\nc". Length, capacity and caret are then counted on this form.
        std::string normal;
        for (std::size_t i = 0; i < put.size(); ++i) {
            if (put[i] == '\r' && i + 1 < put.size() && put[i + 1] == '\n')
                continue;
            normal += put[i] == '\r' ? '\n' : put[i];
        }
        // An edit that changes nothing makes no step, and leaves the redo history and the open
        // step as they were.
        if (from == to && normal.empty())
            return from;
        const std::size_t length = text.size() - (to - from) + normal.size();
        // The capacity refuses growth only: walk lines are added without asking it, so the text
        // may already be longer, and shortening it must still work. A refusal comes before
        // anything has changed.
        if (length > text.size() && length > capacity)
            return std::nullopt;
        bool goesOn = open && editKind == kind;
        // Typing goes on when it inserts at the caret with nothing selected, Backspace when the
        // removed range ends there, Delete when it begins there. With the caret at 5, typing one
        // byte moves it to 6; typing at 6 joins the step, typing at 5 again starts a new one.
        if (goesOn) {
            if (editKind == EditKind::Typing)
                goesOn = from == to && from == caret;
            else if (editKind == EditKind::Backspace)
                goesOn = to == caret && normal.empty();
            else if (editKind == EditKind::Delete)
                goesOn = from == caret && normal.empty();
            else
                goesOn = false;
        }
        if (!goesOn) {
            // The saved text lies among the steps about to be dropped from redo. Saved at depth 3,
            // undone to 1 and then edited, the history can reach depth 3 again with another text,
            // which must not pass for the saved one.
            if (saved && *saved > undo.size())
                saved.reset();
            redo.clear();
            undo.push_back({text, before, before});
            open = true;
            kind = editKind;
        }
        text = text.substr(0, from) + normal + text.substr(to);
        caret = from + normal.size();
        const TextPosition at = PositionOf(caret);
        // Set after every edit, so a run keeps the text and selection from before its first edit
        // and the caret from after its last.
        undo.back().after = {at, at};
        return caret;
    }
    std::optional<Selection> Undo()
    {
        if (undo.empty())
            return std::nullopt;
        // Closed before the capacity is checked, so even a refused undo ends the run.
        open = false;
        if (undo.back().text.size() > text.size() && undo.back().text.size() > capacity)
            return std::nullopt;
        Saved step = undo.back();
        undo.pop_back();
        redo.push_back({text, step.before, step.after});
        text = step.text;
        return Selection {Clamp(step.before.anchor), Clamp(step.before.cursor)};
    }
    std::optional<Selection> Redo()
    {
        // With nothing to redo, the open step stays open and typing can go on in it.
        if (redo.empty())
            return std::nullopt;
        open = false;
        if (redo.back().text.size() > text.size() && redo.back().text.size() > capacity)
            return std::nullopt;
        Saved step = redo.back();
        redo.pop_back();
        undo.push_back({text, step.before, step.after});
        text = step.text;
        return Selection {Clamp(step.after.anchor), Clamp(step.after.cursor)};
    }
    // A walk's line comes after every text of the history.
    void Walk(const std::string &line)
    {
        const auto add = [&](std::string &to) {
            // A text that ends within a line gets a break first: "ab" and the line "x" give
            // "ab\nx\n". An empty text gets none.
            if (!to.empty() && to.back() != '\n')
                to += '\n';
            to += line + '\n';
        };
        add(text);
        // The history takes the line too, so no undo or redo removes it. The depths stay as they
        // are, so a walk neither marks the text as modified nor closes the open step.
        for (std::vector<Saved> *stack : {&undo, &redo})
            for (Saved &step : *stack)
                add(step.text);
    }
    bool Modified() const { return saved != undo.size(); }
};

class EditLayerRandomTest : public ::testing::TestWithParam<unsigned>
{
protected:
    std::string Pick(const std::vector<std::string> &from)
    {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(m_random)];
    }
    // A number from 0 to n - 1. n must be at least 1, since 0 - 1 wraps round.
    std::size_t Below(std::size_t n)
    {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(m_random);
    }
    // Some characters: ASCII, a blank, double-byte ones (one with a trail byte that looks like
    // ASCII) and line breaks of each kind.
    std::string Text(std::size_t length)
    {
        static const std::vector<std::string> kPieces {
                "a",  "b",    "z", " ", "|", AnsiBytes("中"), AnsiBytes("丂"), AnsiBytes("├─"),
                "\n", "\r\n", "\r"};
        std::string text;
        for (std::size_t i = 0; i < length; ++i)
            text += Pick(kPieces);
        return text;
    }
    std::string WalkLine()
    {
        static const std::vector<std::string> kLines {"/data", "|    |Sub",
                                                      AnsiBytes("|     ├─────名.txt"), "", "x"};
        return Pick(kLines);
    }
    // A random character boundary of the model's text, as an offset.
    std::size_t Place()
    {
        const std::vector<std::string> lines = m_model.Lines();
        const std::size_t line = Below(lines.size());
        // An empty line has 0 as its only place; "a中" has 0, 1 and 3.
        std::vector<std::size_t> boundaries {0};
        for (std::size_t at = 0; at < lines[line].size();) {
            at = text::NextBoundary(lines[line], at);
            boundaries.push_back(at);
        }
        return m_model.OffsetOf({line, boundaries[Below(boundaries.size())]});
    }

    // Compares what the layer shows with the model after a step. A failed ASSERT leaves only this
    // method, so the caller has to look for the failure itself.
    void Check(const std::string &what)
    {
        const std::vector<std::string> lines = m_model.Lines();
        ASSERT_EQ(m_layer.LineCount(), lines.size()) << what;
        for (std::size_t i = 0; i < lines.size(); ++i)
            ASSERT_EQ(m_layer.Line(i).Bytes(), lines[i]) << what << ", line " << i;
        ASSERT_EQ(m_layer.Length(), m_model.text.size()) << what;
        ASSERT_EQ(m_layer.FinalLineBreak(), !m_model.text.empty() && m_model.text.back() == '\n')
                << what;
        ASSERT_EQ(m_layer.Modified(), m_model.Modified()) << what;
        ASSERT_EQ(m_layer.CanUndo(), !m_model.undo.empty()) << what;
        ASSERT_EQ(m_layer.CanRedo(), !m_model.redo.empty()) << what;
        // The lines the notices did not name are the lines as they were.
        ASSERT_EQ(m_shown.size(), lines.size()) << what << ": the notices' line count";
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // An entry holds the line as it was at the last Check, or nothing where a notice named
            // it; only a filled one must be unchanged.
            if (m_shown[i]) {
                ASSERT_EQ(*m_shown[i], lines[i]) << what << ": line " << i << " changed untold";
            }
            m_shown[i] = lines[i];
        }
    }

    std::mt19937 m_random;
    text::LineStore m_store;
    EditLayer m_layer {m_store};
    Model m_model;
    std::size_t m_caret = 0; // the user's caret, as an offset of the model's text
    std::vector<std::optional<std::string>> m_shown {std::string()};
};

TEST_P(EditLayerRandomTest, AgreesWithAPlainString)
{
    unsigned seed = GetParam();
    if (const char *given = std::getenv("TRESVANE_EDIT_SEED"))
        seed = static_cast<unsigned>(std::strtoul(given, nullptr, 10));
    m_random.seed(seed);
    // A crash (an index check) reports no step; the seed runs alone with TRESVANE_EDIT_SEED.
    std::printf("seed %u\n", seed);
    // Replays each notice on m_shown: `removed` entries from `first` on go, and `inserted` unknown
    // ones come in. With first 2, removed 1 and inserted 3, entry 2 becomes three empty ones. The
    // listener is set before the first Catch so that it is told of the first lines too.
    m_layer.SetChangeListener([this](const text::LineChange &change) {
        ASSERT_LE(change.first + change.removed, m_shown.size());
        const auto at = m_shown.begin() + static_cast<std::ptrdiff_t>(change.first);
        m_shown.erase(at, at + static_cast<std::ptrdiff_t>(change.removed));
        // Starts from begin() again, as erase has made `at` invalid.
        m_shown.insert(m_shown.begin() + static_cast<std::ptrdiff_t>(change.first), change.inserted,
                       std::nullopt);
    });
    const std::size_t first = Below(30);
    for (std::size_t i = 0; i < first; ++i) {
        const std::string line = WalkLine();
        m_store.Append(Narrow(line));
        m_model.Walk(line);
    }
    m_layer.Catch();
    Check("seed " + std::to_string(seed) + ", the first lines");

    constexpr int kSteps = 4000;
    std::size_t lastChoice = 100;
    for (int step = 0; step < kSteps; ++step) {
        const std::string where = "seed " + std::to_string(seed) + ", step " + std::to_string(step);
        const std::size_t caret = std::min(m_caret, m_model.text.size());
        const TextPosition at = m_model.PositionOf(caret);
        const Selection before {at, at};
        std::size_t from = caret, to = caret;
        std::string put;
        EditKind kind = EditKind::Typing;
        // Keys come in runs, as the user types and deletes.
        const std::size_t choice = lastChoice < 56 && Below(2) == 0 ? lastChoice : Below(100);
        // Choices below 56 are the keys, and half the time the last one is repeated; without that,
        // runs long enough to share a step would be rare.
        lastChoice = choice;
        std::string op;
        if (choice < 30) {
            op = "type";
            put = Pick({"a", "b", " ", AnsiBytes("中"), AnsiBytes("丂")});
        } else if (choice < 38) {
            op = "enter";
            kind = EditKind::NewLine;
            put = Pick({"\n", "\r\n"});
        } else if (choice < 48) {
            op = "backspace";
            kind = EditKind::Backspace;
            from = m_model.Before(caret);
            ASSERT_EQ(m_layer.Before(at), m_model.PositionOf(from)) << where;
        } else if (choice < 56) {
            op = "delete";
            kind = EditKind::Delete;
            to = m_model.After(caret);
            ASSERT_EQ(m_layer.After(at), m_model.PositionOf(to)) << where;
        } else if (choice < 62) {
            op = "paste";
            kind = EditKind::Paste;
            from = Place();
            to = Below(2) ? from : Place();
            // Nine times in ten 1 to 12 pieces, otherwise up to 400.
            put = Text(1 + Below(Below(10) ? 12 : 400));
        } else if (choice < 66) {
            op = "remove a selection";
            kind = EditKind::Other;
            from = Place();
            // Three times in four the range is at most 11 bytes long. Its end may then fall past
            // the text or inside a double-byte character, hence the min here and the Clamp below.
            to = Below(4) == 0 ? Place() : std::min(m_model.text.size(), from + Below(12));
            if (to < m_model.text.size() && to > from)
                to = m_model.OffsetOf(m_model.Clamp(m_model.PositionOf(to)));
        } else if (choice < 67 && Below(6) == 0) {
            op = "select all and delete";
            kind = EditKind::Other;
            from = 0;
            to = m_model.text.size();
        } else if (choice < 75) {
            op = "undo";
        } else if (choice < 81) {
            op = "redo";
        } else if (choice < 86) {
            op = "move the caret";
        } else if (choice < 88) {
            op = "save";
        } else if (choice < 89) {
            op = "capacity";
        } else {
            op = "walk";
        }
        SCOPED_TRACE(where + " (" + op + ")");

        if (op == "undo" || op == "redo") {
            const std::optional<Selection> expected
                    = op == "undo" ? m_model.Undo() : m_model.Redo();
            const std::optional<Selection> got = op == "undo" ? m_layer.Undo() : m_layer.Redo();
            ASSERT_EQ(got.has_value(), expected.has_value()) << where;
            if (got) {
                ASSERT_EQ(got->anchor, expected->anchor) << where;
                ASSERT_EQ(got->cursor, expected->cursor) << where;
                m_caret = m_model.OffsetOf(got->cursor);
            }
        } else if (op == "move the caret") {
            // Often to the end, where the walk's lines come.
            m_caret = Below(2) == 0 ? Place()
                                    : m_model.text.size() - std::min(m_model.text.size(), Below(3));
            m_caret = m_model.OffsetOf(m_model.Clamp(m_model.PositionOf(m_caret)));
            m_layer.EndStep();
            m_model.open = false;
        } else if (op == "save") {
            m_layer.MarkSaved();
            m_model.saved = m_model.undo.size();
            // Saving ends the run. If typing went on in the same step, the text would differ from
            // the saved one at the same depth, and Modified would miss it.
            m_model.open = false;
        } else if (op == "capacity") {
            // Half the time there is no limit, otherwise 0 to 39 bytes of room, so that refusals
            // come soon.
            const std::uint64_t capacity
                    = Below(2) == 0 ? EditLayer::kNoCapacity : m_model.text.size() + Below(40);
            m_layer.SetCapacity(capacity);
            m_model.capacity = capacity;
        } else if (op == "walk") {
            for (std::size_t i = 1 + Below(Below(8) == 0 ? 60 : 3); i > 0; --i) {
                const std::string line = WalkLine();
                m_store.Append(Narrow(line));
                m_model.Walk(line);
            }
            m_layer.Catch();
        } else {
            // Worked out before the model's Replace, as both places refer to the text before the
            // edit; the expected position below is taken from the text after it.
            const TextPosition fromAt = m_model.PositionOf(from);
            const TextPosition toAt = m_model.PositionOf(to);
            const std::optional<std::size_t> expected
                    = m_model.Replace(from, to, put, kind, before);
            const std::optional<TextPosition> got
                    = m_layer.Replace(fromAt, toAt, Narrow(put), kind, before);
            ASSERT_EQ(got.has_value(), expected.has_value()) << where;
            if (got) {
                ASSERT_EQ(*got, m_model.PositionOf(*expected)) << where;
                m_caret = *expected;
            }
        }
        Check(where);
        // Stops at the first disagreement, since later steps would only compare texts that have
        // already drifted apart.
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, EditLayerRandomTest, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

} // namespace
} // namespace tresvane::testing
