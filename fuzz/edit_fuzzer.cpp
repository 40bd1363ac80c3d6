// Drives the view's text with the edit commands, undo and redo, selections and a walk's lines
// as the input spells them, and checks after each step that what follows the text by its change
// notices agrees with what is made afresh from the text as it is: the rows of every line, the
// character index, the match count; that every selection a command gives is a place in the text;
// that a refused edit changed nothing; and that the text's length is its lines and breaks.

#include "text/char_index.h"
#include "text/edit_commands.h"
#include "text/edit_layer.h"
#include "text/line_store.h"
#include "text/row_layout.h"
#include "text/search.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace tresvane;
using text::EditOutcome;
using text::EditResult;
using text::Selection;
using text::TextPosition;

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

// The input read a byte at a time, zeros once it runs out.
class Input
{
public:
    Input(const std::uint8_t *data, std::size_t size)
        : m_data(data)
        , m_size(size)
    { }
    bool More() const noexcept { return m_at < m_size; }
    unsigned Next() noexcept { return m_at < m_size ? m_data[m_at++] : 0; }

    // Text of a few characters from a small alphabet: letters of the pattern, a blank, each kind
    // of line break, a control character and double-byte characters (one with an ASCII trail).
    std::string Text()
    {
        static constexpr std::string_view kPieces[] {"a",   "b",        "c",       " ", "\r\n",
                                                     "\n",  "\r",       "\t",      "x", "\xD6\xD0",
                                                     "abc", "\x81\x40", "\xA9\xB8"};
        std::string text;
        for (unsigned count = Next() % 9; count > 0; --count)
            text += kPieces[Next() % std::size(kPieces)];
        return text;
    }
    TextPosition Place(const text::EditLayer &layer)
    {
        const std::size_t line = Next() * 256 + Next();
        return layer.Clamp({line % layer.LineCount(), Next()});
    }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

bool InText(const text::EditLayer &layer, TextPosition position)
{
    return position.line < layer.LineCount() && layer.Clamp(position) == position;
}

void CheckAgreement(text::RowLayout &layout, text::CharIndex &characters,
                    text::MatchCounter &counter, const text::SearchPattern &pattern)
{
    const text::EditLayer &layer = layout.Text();
    std::uint64_t bytes = 0;
    std::uint64_t matches = 0;
    for (std::size_t line = 0; line < layer.LineCount(); ++line) {
        bytes += layer.Line(line).Size();
        matches += pattern.MatchesIn(layer.Line(line).Bytes()).size();
    }
    Check(layer.Length() == bytes + layer.LineCount() - 1);

    // The rows, against a layout of the same text made afresh.
    text::RowMap fresh;
    fresh.SetWrap(layout.Rows().Wrapping(), layout.Rows().WrapWidth());
    fresh.Replace(layer, layout.Widths(), {0, 0, layer.LineCount()});
    Check(layout.Rows().LineCount() == layer.LineCount());
    for (std::size_t line = 0; line < layer.LineCount(); ++line) {
        Check(layout.Rows().Width(line) == fresh.Width(line));
        Check(layout.Rows().Rows(line) == fresh.Rows(line));
        Check(layout.Rows().FirstRow(line) == fresh.FirstRow(line));
    }

    // The character index, against one counted afresh.
    text::CharIndex counted;
    counted.Catch(layer);
    characters.Catch(layer); // nothing to do when every change was told
    Check(characters.LineCount() == counted.LineCount());
    for (std::size_t line = 0; line <= layer.LineCount(); ++line)
        Check(characters.LineStart(line) == counted.LineStart(line));

    // The count, told of every change, run to its end.
    while (!counter.Step(layer, 64)) { }
    Check(counter.Count() == matches);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > 4096)
        return 0;
    Input input(data, size);
    text::LineStore store;
    for (int i = 0; i < 3; ++i)
        store.Append(platform::NarrowView(std::string_view("abc \xD6\xD0 entry")));
    text::RowLayout layout(store, [](std::u16string_view c) { return c.size() == 1 ? 7.0 : 12.0; });
    layout.Rows().SetWrap(true, 60);
    layout.Settle(0, layout.Text().LineCount());
    const text::SearchPattern pattern(u"abc", false);
    text::CharIndex characters;
    characters.Catch(layout.Text());
    text::MatchCounter counter(pattern);
    layout.SetChangeListener([&](const text::LineChange &change) {
        characters.Changed(layout.Text(), change);
        counter.Changed(layout.Text(), change);
    });

    text::EditLayer &layer = layout.Text();
    Selection selection;
    while (input.More()) {
        const unsigned command = input.Next() % 16;
        const std::string before = [&] {
            std::string all;
            for (std::size_t line = 0; line < layer.LineCount(); ++line)
                all.append(layer.Line(line).Bytes()).push_back('\n');
            return all;
        }();
        const std::uint64_t length = layer.Length();
        EditResult result {EditOutcome::Nothing, selection};
        switch (command) {
        case 0:
        case 1: {
            const std::string typed = input.Text();
            result = text::TypeText(layer, selection, platform::NarrowView(typed));
            break;
        }
        case 2:
            result = text::NewLine(layer, selection);
            break;
        case 3:
            result = text::Backspace(layer, selection);
            break;
        case 4:
            result = text::Delete(layer, selection);
            break;
        case 5:
            result = text::DeleteWordBefore(layer, selection);
            break;
        case 6:
            result = text::DeleteWordAfter(layer, selection);
            break;
        case 7: {
            const std::string pasted = input.Text() + input.Text();
            result = text::Paste(layer, selection, platform::NarrowView(pasted));
            break;
        }
        case 8:
            result = text::RemoveSelection(layer, selection);
            break;
        case 9: {
            const TextPosition at = input.Place(layer);
            const std::string dropped = input.Text();
            result = text::Drop(layer, selection, at, platform::NarrowView(dropped));
            break;
        }
        case 10:
            result = text::Undo(layer, selection);
            break;
        case 11:
            result = text::Redo(layer, selection);
            break;
        case 12:
            selection = {input.Place(layer), input.Place(layer)};
            text::EndStep(layer);
            continue;
        case 13:
            for (unsigned lines = input.Next() % 4; lines > 0; --lines)
                store.Append(platform::NarrowView::Ascii("walk abc"));
            layout.Catch();
            selection = {layer.Clamp(selection.anchor), layer.Clamp(selection.cursor)};
            break;
        case 14:
            layer.MarkSaved();
            break;
        case 15:
            layer.SetCapacity(input.Next() % 2 ? text::EditLayer::kNoCapacity
                                               : layer.Length() + input.Next());
            break;
        }
        Check(InText(layer, result.selection.anchor) && InText(layer, result.selection.cursor));
        if (result.outcome != EditOutcome::Changed) {
            std::string after;
            for (std::size_t line = 0; line < layer.LineCount(); ++line)
                after.append(layer.Line(line).Bytes()).push_back('\n');
            Check(command == 13 || after == before);
        }
        if (command < 12)
            selection = result.selection;
        // An edit that makes the text longer keeps within the capacity (a walk's lines may pass
        // it: the walk stops at it on its own).
        Check(result.outcome != EditOutcome::Changed || layer.Length() <= length
              || layer.Length() <= layer.Capacity());
        CheckAgreement(layout, characters, counter, pattern);
    }
    return 0;
}
