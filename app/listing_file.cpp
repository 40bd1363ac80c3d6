// The Qt text of the editor as Save reads it: its lines, the characters the code page lacks.

#include "app/listing_file.h"

#include "session/listing_file.h"
#include "session/save_text.h"
#include "text/line_store.h"

#include <QTextBlock>
#include <QTextDocument>

namespace tresvane::app {
namespace {

std::u16string_view Utf16(QStringView text)
{
    return {text.utf16(), static_cast<std::size_t>(text.size())};
}

} // namespace

void ForEachLine(const QTextDocument &document,
                 const std::function<void(std::u16string_view line, bool last)> &take)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        take(Utf16(block.text()), !block.next().isValid());
}

LackingCharacters CharactersTheCodePageLacks(const QTextDocument &document)
{
    session::LackingCharacters lacking;
    ForEachLine(document, [&lacking](std::u16string_view line, bool) { lacking.CountIn(line); });
    return {static_cast<qsizetype>(lacking.count),
            QString::fromUtf16(lacking.first.data(), static_cast<qsizetype>(lacking.first.size()))};
}

void SaveListing(const QTextDocument &document, const std::string &path)
{
    // The window asks before an existing file is replaced, so the file may be written in place
    // where the folder takes no temporary file.
    session::ListingFile file(path);
    ForEachLine(document,
                [&file](std::u16string_view line, bool last) { file.AddEditedLine(line, last); });
    file.Commit();
}

void SaveListing(const text::LineStore &store, const std::string &path)
{
    session::ListingFile file(path);
    for (std::size_t i = 0; i < store.LineCount(); ++i)
        file.AddLine(store.Line(i));
    file.Commit();
}

} // namespace tresvane::app
