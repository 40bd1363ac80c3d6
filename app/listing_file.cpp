#include "app/listing_file.h"

#include "platform/atomic_file.h"
#include "platform/codepage.h"
#include "text/line_store.h"

#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace tresvane::app {
namespace {

// "Failed to Save Stream", with the file and the system's reason for the failure.
[[noreturn]] void SaveStreamFailed(const std::string &path, const platform::FileError &error)
{
    std::string message = "Failed to Save Stream. \"" + path + "\"";
    if (error.SystemCode() != 0)
        message += std::string(": ") + std::strerror(error.SystemCode());
    throw std::runtime_error(message);
}

constexpr platform::NarrowView kLineBreak = platform::NarrowView::Ascii("\r\n");

// Writes the listing that `fill` appends to a chunk to the file at `path`, a chunk of about a
// mebibyte at a time: `fill` calls the spill it is given after each line, which writes the chunk
// out once it is that large. The file is replaced (or rewritten in place where the folder takes
// no temporary file) only when all is written; a failure raises "Failed to Save Stream".
template<typename Fill> void WriteInChunks(const std::string &path, Fill fill)
{
    constexpr std::size_t kChunk = 1 << 20;
    platform::AtomicFile file(path, true);
    try {
        platform::NarrowString chunk;
        chunk.Reserve(kChunk + 4096);
        const auto spill = [&] {
            if (chunk.Size() >= kChunk) {
                file.Write(chunk.Bytes());
                chunk.Clear();
            }
        };
        fill(chunk, spill);
        file.Write(chunk.Bytes());
        file.Commit();
    } catch (const platform::FileError &error) {
        SaveStreamFailed(path, error);
    }
}

// A character written as "?" that is not itself "?": the code page lacks it.
bool Lacks(QStringView character)
{
    if (character.size() == 1 && character[0].unicode() < 0x80)
        return false;
    return platform::ToAnsi(character.toString().toStdString()) == platform::NarrowView::Ascii("?");
}

} // namespace

LackingCharacters CharactersTheCodePageLacks(const QTextDocument &document)
{
    LackingCharacters lacking;
    platform::NarrowString narrow;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        // Most lines are plain ASCII and box marks: a line converts to exactly as many "?" as
        // it holds unless it holds a character the code page lacks.
        narrow.Clear();
        platform::AppendAnsi(narrow, text.toStdString());
        const auto questionMarks = std::ranges::count(narrow.Bytes(), '?');
        if (questionMarks == text.count(QLatin1Char('?')))
            continue;
        for (qsizetype i = 0; i < text.size();) {
            const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const QStringView character = QStringView(text).mid(i, length);
            // A line break typed inside a line is a line break of the file, not a character.
            if (character != QChar(QChar::LineSeparator) && Lacks(character)) {
                if (lacking.count++ == 0)
                    lacking.first = character.toString();
            }
            i += length;
        }
    }
    return lacking;
}

void SaveListing(const QTextDocument &document, const std::string &path)
{
    // The window asks before an existing file is replaced, so the file may be written in place
    // where the folder takes no temporary file.
    WriteInChunks(path, [&](platform::NarrowString &chunk, const auto &spill) {
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            // A line break typed inside a line (Shift+Enter) is a line break of the file too.
            const QStringList lines = block.text().split(QChar::LineSeparator);
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (i > 0)
                    chunk.Append(kLineBreak);
                platform::AppendAnsi(chunk, lines[i].toStdString());
            }
            if (block.next().isValid())
                chunk.Append(kLineBreak);
            spill();
        }
    });
}

void SaveListing(const text::LineStore &store, const std::string &path)
{
    WriteInChunks(path, [&](platform::NarrowString &chunk, const auto &spill) {
        for (std::size_t i = 0; i < store.LineCount(); ++i) {
            chunk.Append(store.Line(i));
            chunk.Append(kLineBreak);
            spill();
        }
    });
}

} // namespace tresvane::app
