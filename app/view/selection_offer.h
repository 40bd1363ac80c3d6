#pragma once

#include "text/selection.h"

#include <QMimeData>
#include <QPointer>
#include <optional>

namespace tresvane::app {

class OutputView;

// A selection of the output view offered as plain text (the primary selection), decoded only
// when someone asks for its text: a selection of a whole listing is hundreds of megabytes of
// text. The view's lines are only ever appended to until it is cleared, so the selected range
// stays valid until then; the view calls Keep before it clears. Once the view is gone without
// that, the text is empty.
class SelectionOffer final : public QMimeData
{
    Q_OBJECT

public:
    SelectionOffer(const OutputView &view, const text::Selection &selection);

    // Decodes the text now, for the lines are about to leave the view.
    void Keep();

    QStringList formats() const override;
    bool hasFormat(const QString &mimeType) const override;

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    const QString &Text() const;

    QPointer<const OutputView> m_view;
    text::Selection m_selection;
    mutable std::optional<QString> m_text;
};

} // namespace tresvane::app
