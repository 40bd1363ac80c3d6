#include "app/listing_file.h"

#include "app/line_store.h"
#include "platform/atomic_file.h"
#include "platform/codepage.h"

#include <QTextBlock>
#include <QTextDocument>
#include <stdexcept>

namespace tresvane::app {

void SaveListing(const QTextDocument &document, const std::string &path)
{
    constexpr std::size_t kChunk = 1 << 20;
    // The window asks before an existing file is replaced, so the file may be written in place
    // where the folder takes no temporary file.
    platform::AtomicFile file(path, true);
    try {
        std::string chunk;
        chunk.reserve(kChunk + 4096);
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            // A line break typed inside a line (Shift+Enter) is a line break of the file too.
            const QStringList lines = block.text().split(QChar::LineSeparator);
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (i > 0)
                    chunk.append("\r\n");
                platform::AppendAnsi(chunk, lines[i].toStdString());
            }
            if (block.next().isValid())
                chunk.append("\r\n");
            if (chunk.size() >= kChunk) {
                file.Write(chunk);
                chunk.clear();
            }
        }
        file.Write(chunk);
        file.Commit();
    } catch (const platform::FileError &) {
        throw std::runtime_error("Failed to Save Stream");
    }
}

void SaveListing(const LineStore &store, const std::string &path)
{
    constexpr std::size_t kChunk = 1 << 20;
    platform::AtomicFile file(path, true); // in place where needed, as above
    try {
        std::string chunk;
        chunk.reserve(kChunk + 4096);
        for (std::size_t i = 0; i < store.LineCount(); ++i) {
            chunk.append(store.Line(i));
            chunk.append("\r\n");
            if (chunk.size() >= kChunk) {
                file.Write(chunk);
                chunk.clear();
            }
        }
        file.Write(chunk);
        file.Commit();
    } catch (const platform::FileError &) {
        throw std::runtime_error("Failed to Save Stream");
    }
}

} // namespace tresvane::app
