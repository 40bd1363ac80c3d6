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

LackingCharacters CharactersTheCodePageLacks(const QTextDocument &document)
{
    session::LackingCharacters lacking;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        lacking.CountIn(Utf16(block.text()));
    return {static_cast<qsizetype>(lacking.count),
            QString::fromUtf16(lacking.first.data(), static_cast<qsizetype>(lacking.first.size()))};
}

void SaveListing(const QTextDocument &document, const std::string &path)
{
    // The window asks before an existing file is replaced, so the file may be written in place
    // where the folder takes no temporary file.
    session::ListingFile file(path);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        file.AddEditedLine(Utf16(block.text()), !block.next().isValid());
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
