#pragma once

// The output view for UI Automation clients (screen readers): a document named "输出" with the
// text pattern over the view's lines. Offsets in the text count the characters shown (the lines
// decoded to UTF-16, one line separator between two lines) through a character index that is
// filled only once a client asks, a line at a time as lines arrive, so that a question costs a
// binary search and one line's decoding however long the listing is.

#include <functional>
#include <ole2.h>
#include <uiautomationcore.h>
#include <windows.h>

namespace tresvane::text {
struct LineChange;
}

namespace tresvane::winapp {

class OutputView;
class ViewProvider;

class ViewAutomation
{
public:
    explicit ViewAutomation(OutputView &view);
    ~ViewAutomation();
    ViewAutomation(const ViewAutomation &) = delete;
    ViewAutomation &operator=(const ViewAutomation &) = delete;

    // The answer to WM_GETOBJECT for UI Automation's root object id.
    LRESULT Answer(WPARAM wParam, LPARAM lParam);
    // The view's provider, with a reference the caller releases.
    IRawElementProviderSimple *Provider();

    // What the view tells: lines came into the text, the text was cleared, the caret or the
    // selection may have moved, the window goes.
    void LinesShown();
    void Cleared();
    void SelectionChanged();
    void Disconnect();
    // The text changed by `change` (told right after it was made, edits and the walk's lines
    // alike): the offsets follow it.
    void TextChanged(const text::LineChange &change);
    // The user changed the text in place (typed, deleted, pasted, dropped, undid): clients are
    // told that the text changed (UI Automation's text-changed event) and, when the caret or
    // the selection moved with it, that the selection changed.
    void TextEdited();

    // Where the view's events go: by default to UI Automation, and only while a client listens.
    using EventSink = std::function<void(EVENTID)>;
    void SetEventSink(EventSink sink);

private:
    HWND m_window;
    ViewProvider *m_provider;
};

} // namespace tresvane::winapp
