#pragma once

#include "session/save_flow.h"

#include <string>
#include <windows.h>

namespace tresvane::winapp {

class OutputView;
class ViewSink;

// The window's side of Save (session::SaveFlow): the dialogs, the system's view of the chosen
// path, and the text of the view or of the editor in its place.
class SaveFront final : public session::SaveFront
{
public:
    SaveFront(HWND owner, OutputView &view, ViewSink &sink);

    std::string AskFileName(const std::string &offered) override;
    std::string FullPath(const std::string &chosen) override;
    bool Exists(const std::string &path) override;
    bool ConfirmReplace(const std::string &path) override;
    bool ConfirmLossySave(const std::string &question) override;
    std::string HomeFolder() override;
    void Flush() override;
    bool Edited() override;
    void ForEachEditedLine(
            const std::function<void(std::u16string_view line, bool last)> &take) override;
    void ForEachListingLine(const std::function<void(platform::NarrowView line)> &take) override;
    void EditsSaved() override;
    void Writing(const std::function<void()> &write) override;

private:
    HWND m_owner;
    OutputView &m_view;
    ViewSink &m_sink;
    // The editor's text, read once for a Save's question and its writing.
    std::u16string m_editedText;
    bool m_editedTextRead = false;
};

} // namespace tresvane::winapp
