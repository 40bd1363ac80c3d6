// The edit layer at 1,000,001 lines beside the line store's own append of the same listing:
// keystrokes, a paste of 100,000 lines, Ctrl+A and Delete and its undo, reading every line
// through the layer against the store, and the memory a keystroke takes. Not a test.

#include "platform/narrow_string.h"
#include "text/char_index.h"
#include "text/edit_layer.h"
#include "text/line_store.h"
#include "text/row_layout.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using tresvane::platform::NarrowView;
using tresvane::text::EditKind;
using tresvane::text::EditLayer;
using tresvane::text::TextPosition;
using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// The process's resident memory in KiB (0 where it cannot be read).
std::uint64_t ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == "VmRSS:") {
            std::uint64_t kib = 0;
            status >> kib;
            return kib;
        }
    return 0;
}

// A line as a listing of a million entries has it (GBK marks are two bytes each).
std::string ListingLine(std::size_t i)
{
    if (i == 0)
        return "/data/tree";
    if (i % 10 == 1)
        return "|         |dir" + std::to_string(i);
    return "|         |    \xA9\xC0\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xA4"
           "file"
           + std::to_string(i) + ".txt";
}

} // namespace

int main()
{
    constexpr std::size_t kLines = 1000001;
    std::vector<std::string> lines(kLines);
    for (std::size_t i = 0; i < kLines; ++i)
        lines[i] = ListingLine(i);

    tresvane::text::LineStore store;
    auto start = Clock::now();
    for (const std::string &line : lines)
        store.Append(NarrowView(line));
    std::printf("line store: append of %zu lines          %8.1f ms (%.1f MiB)\n", kLines, Ms(start),
                static_cast<double>(store.ByteCount()) / (1 << 20));

    start = Clock::now();
    EditLayer layer(store);
    std::printf("edit layer: made over the store           %8.3f ms\n", Ms(start));

    // One keystroke in the middle, the first and then a run of them.
    const std::size_t middle = kLines / 2;
    TextPosition caret {middle, 10};
    start = Clock::now();
    caret = *layer.Replace(caret, caret, NarrowView::Ascii("x"), EditKind::Typing, {caret, caret});
    std::printf("keystroke in the middle, first            %8.3f ms\n", Ms(start));
    double longest = 0;
    start = Clock::now();
    constexpr int kRun = 1000;
    for (int i = 0; i < kRun; ++i) {
        const auto one = Clock::now();
        caret = *layer.Replace(caret, caret, NarrowView::Ascii("y"), EditKind::Typing,
                               {caret, caret});
        longest = std::max(longest, Ms(one));
    }
    std::printf("keystroke in the middle, later (a run)    %8.4f ms each, longest %.3f ms\n",
                Ms(start) / kRun, longest);

    // Keystrokes each a step of its own at lines all over the listing (the caret moved between).
    const std::uint64_t residentBefore = ResidentKiB();
    const std::uint64_t usedBefore = layer.MemoryUse();
    longest = 0;
    start = Clock::now();
    constexpr int kScattered = 10000;
    for (int i = 0; i < kScattered; ++i) {
        layer.EndStep();
        const TextPosition at {(static_cast<std::size_t>(i) * 7919 * 97) % (kLines - 1), 3};
        const auto one = Clock::now();
        layer.Replace(at, at, NarrowView::Ascii("z"), EditKind::Typing, {at, at});
        longest = std::max(longest, Ms(one));
    }
    std::printf(
            "keystroke elsewhere each time (%d)     %8.4f ms each, longest %.3f ms, %zu pieces\n",
            kScattered, Ms(start) / kScattered, longest, layer.PieceCount());
    const std::uint64_t resident = ResidentKiB();
    std::printf("memory per keystroke elsewhere            %8.0f bytes (layer)",
                static_cast<double>(layer.MemoryUse() - usedBefore) / kScattered);
    if (resident > 0 && residentBefore > 0)
        std::printf(", %.0f bytes (process)",
                    static_cast<double>(resident - residentBefore) * 1024 / kScattered);
    std::printf("\n");
    const std::uint64_t usedRun = layer.MemoryUse();
    caret = {middle + 1, 5};
    layer.EndStep();
    for (int i = 0; i < kScattered; ++i)
        caret = *layer.Replace(caret, caret, NarrowView::Ascii("w"), EditKind::Typing,
                               {caret, caret});
    std::printf("memory per keystroke in a run             %8.1f bytes (layer)\n",
                static_cast<double>(layer.MemoryUse() - usedRun) / kScattered);

    // Paste of 100,000 lines.
    std::string pasted;
    for (std::size_t i = 0; i < 100000; ++i)
        pasted += lines[i + 1] + "\r\n";
    const TextPosition at {middle + 2, 0};
    start = Clock::now();
    layer.Replace(at, at, NarrowView(pasted), EditKind::Paste, {at, at});
    std::printf("paste of 100,000 lines                    %8.2f ms\n", Ms(start));

    // Reading every line through the layer after the edits, against the store.
    std::uint64_t bytes = 0;
    start = Clock::now();
    for (std::size_t i = 0; i < store.LineCount(); ++i)
        bytes += store.Line(i).Size();
    const double fromStore = Ms(start);
    start = Clock::now();
    for (std::size_t i = 0; i < layer.LineCount(); ++i)
        bytes += layer.Line(i).Size();
    std::printf("every line read: store %.1f ms (%zu lines), layer %.1f ms (%zu lines) [%llu]\n",
                fromStore, store.LineCount(), Ms(start), layer.LineCount(),
                static_cast<unsigned long long>(bytes % 10));

    // Ctrl+A and Delete, and its undo.
    start = Clock::now();
    layer.Replace({0, 0}, layer.End(), {}, EditKind::Other, {});
    std::printf("Ctrl+A and Delete                         %8.3f ms (%zu line left)\n", Ms(start),
                layer.LineCount());
    start = Clock::now();
    layer.Undo();
    std::printf("its undo                                  %8.3f ms (%zu lines)\n", Ms(start),
                layer.LineCount());
    std::printf("edit layer memory at the end              %8.2f MiB, %zu pieces\n",
                static_cast<double>(layer.MemoryUse()) / (1 << 20), layer.PieceCount());

    // The same through the view's layout, whose rows follow every change, with the character
    // index of assistive tools told of each change too once it is counted.
    tresvane::text::RowLayout layout(store, [](std::u16string_view character) {
        return character.size() == 1 && character[0] < 0x80 ? 7.0 : 14.0;
    });
    layout.Rows().SetWrap(true, 800);
    tresvane::text::CharIndex characters;
    layout.SetChangeListener([&](const tresvane::text::LineChange &change) {
        characters.Changed(layout.Text(), change);
    });
    EditLayer &text = layout.Text();
    const TextPosition there {middle, 10};
    start = Clock::now();
    text.Replace(there, there, NarrowView::Ascii("x"), EditKind::Typing, {there, there});
    std::printf("with the rows: keystroke in the middle    %8.3f ms\n", Ms(start));
    start = Clock::now();
    text.Replace({0, 0}, text.End(), {}, EditKind::Other, {});
    std::printf("with the rows: Ctrl+A and Delete          %8.3f ms\n", Ms(start));
    start = Clock::now();
    text.Undo();
    std::printf("with the rows: its undo                   %8.3f ms (%zu lines)\n", Ms(start),
                text.LineCount());
    start = Clock::now();
    characters.Catch(text);
    std::printf("character index: counted                  %8.3f ms\n", Ms(start));
    start = Clock::now();
    text.Replace({0, 0}, text.End(), {}, EditKind::Other, {});
    std::printf("with the index too: Ctrl+A and Delete     %8.3f ms\n", Ms(start));
    start = Clock::now();
    text.Undo();
    std::printf("with the index too: its undo              %8.3f ms\n", Ms(start));
    return 0;
}
