// The output view's selection offered as the primary selection, decoded only when its text is
// asked for.

#include "app/view/selection_offer.h"

#include "app/view/output_view.h"
#include "app/view/qt_text.h"

namespace tresvane::app {
namespace {

// Offers one captured selection to Qt as MIME data. Every read goes through Text(), which decodes
// on the first request and caches the result, so Keep() only has to force that decode before it
// lets go of the view.
const QString kPlainText = QStringLiteral("text/plain");
const QString kUtf8Text = QStringLiteral("text/plain;charset=utf-8");

} // namespace

SelectionOffer::SelectionOffer(const OutputView &view, const text::Selection &selection)
    : m_view(&view)
    , m_selection(selection)
{ }

void SelectionOffer::Keep()
{
    (void)Text();
    // Cleared only after the decode: with no view and nothing cached, Text() would store an empty
    // string for good.
    m_view = nullptr;
}

const QString &SelectionOffer::Text() const
{
    if (!m_text)
        m_text = m_view ? ToQString(m_selection.Text(m_view->Text())) : QString();
    return *m_text;
}

QStringList SelectionOffer::formats() const
{
    return {kPlainText, kUtf8Text};
}

bool SelectionOffer::hasFormat(const QString &mimeType) const
{
    return mimeType == kPlainText || mimeType == kUtf8Text;
}

QVariant SelectionOffer::retrieveData(const QString &mimeType, QMetaType type) const
{
    if (!hasFormat(mimeType))
        return {};
    if (type.id() == QMetaType::QString)
        return Text();
    return Text().toUtf8();
}

} // namespace tresvane::app
