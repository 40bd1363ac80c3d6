#pragma once

#include "platform/narrow_string.h"
#include "session/listing_session.h"

#include <functional>
#include <memory>
#include <windows.h>

namespace tresvane::winapp {

class OutputView;
class RichEditor;

// The output view as the place a walk's lines go: its line store, shown at each Flush, or the
// editor that takes the view's place once the user changes the text (rich_editor.h), whose lines
// are held back until the next Flush.
class ViewSink final : public session::LineSink
{
public:
    // `placeChanged` is told the window that shows the text when the editor takes the view's
    // place or gives it back.
    explicit ViewSink(OutputView &view, std::function<void(HWND shown)> placeChanged = {});
    ~ViewSink() override;
    ViewSink(const ViewSink &) = delete;
    ViewSink &operator=(const ViewSink &) = delete;

    // The store's bytes and one for each line break; in the editor its characters.
    std::uint64_t Length() const override;
    void Append(platform::NarrowView line) override;
    void Flush() override;
    // Puts the view back in the editor's place (the editor goes) and empties it.
    void Clear() override;

    // The editor in the view's place once the user changed the text; null before.
    RichEditor *Editor() const noexcept { return m_editor.get(); }
    // Moves the text into an editor that takes the view's place.
    RichEditor &SwitchToEditor();

private:
    OutputView &m_view;
    std::function<void(HWND shown)> m_placeChanged;
    std::unique_ptr<RichEditor> m_editor;
    platform::NarrowString m_pending; // lines not yet in the editor, each ended by '\n'
    std::uint64_t m_editorLength = 0; // characters in the editor at the last flush
};

} // namespace tresvane::winapp
