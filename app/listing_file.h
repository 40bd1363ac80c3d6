#pragma once

#include <QString>
#include <functional>
#include <string>
#include <string_view>

class QTextDocument;

namespace tresvane::text {
class LineStore;
} // namespace tresvane::text

namespace tresvane::app {

// Hands each line of `document` to `take` as UTF-16, without its line break, `last` true for the
// last one (the empty line after a final line break included).
void ForEachLine(const QTextDocument &document,
                 const std::function<void(std::u16string_view line, bool last)> &take);

// The characters of a text that the narrow code page lacks (Save writes each as "?").
struct LackingCharacters
{
    qsizetype count = 0;
    QString first; // the first of them, empty when there is none
};

// The characters of `document` that the narrow code page lacks, counted as Save would write them.
LackingCharacters CharactersTheCodePageLacks(const QTextDocument &document);

// Writes the lines of `document` to the file at the native path `path` in the narrow code page,
// each line followed by CR LF except the last one (the empty line after a final line break gives
// nothing), so an empty document gives an empty file. The file is written as platform::AtomicFile
// writes a file whose replacing the user confirmed: beside the target, replacing it only when
// complete (in place where only the file itself may be written; a device or FIFO directly). Raises
// platform::FileError "Cannot create file ..." when the file cannot be created, and
// std::runtime_error "Failed to Save Stream. "PATH": REASON" when writing or replacing it fails; an
// existing file is then left as it was.
void SaveListing(const QTextDocument &document, const std::string &path);

// Writes the lines of `store` as they are, each followed by CR LF; errors as above.
void SaveListing(const text::LineStore &store, const std::string &path);

} // namespace tresvane::app
