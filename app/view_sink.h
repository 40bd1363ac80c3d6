#pragma once

#include "platform/narrow_string.h"
#include "session/listing_session.h"

#include <QString>
#include <cstdint>

class QPlainTextEdit;

namespace tresvane::app {

class OutputView;

// The window's output view as the place a walk's lines go: the view's line store, or the editor
// that takes the view's place once the user changes the text. Lines for the editor are held back
// and go in together at each Flush.
class ViewSink final : public session::LineSink
{
public:
    explicit ViewSink(OutputView &view);

    // session::LineSink. The length counts narrow bytes in the store, characters in the editor.
    std::uint64_t Length() const override;
    void Append(platform::NarrowView line) override;
    void Flush() override;
    // Puts the view back in the editor's place (deleting the editor) and empties it.
    void Clear() override;

    // The editor in the view's place once the user changed the text; null before.
    QPlainTextEdit *Editor() const { return m_editor; }
    // Moves the text into an editor that takes the view's place (see edit_switch.h); the lines
    // that follow go there.
    QPlainTextEdit &SwitchToEditor();

private:
    OutputView &m_view;
    QPlainTextEdit *m_editor = nullptr;
    platform::NarrowString m_pending; // lines not yet in the editor, each ended by '\n'
    QString m_flushText; // the lines of a flush on their way into the editor
    qsizetype m_editorLength = 0; // characters in the editor at the last flush
};

} // namespace tresvane::app
