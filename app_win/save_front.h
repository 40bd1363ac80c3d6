#pragma once

#include "session/save_flow.h"

#include <string>
#include <windows.h>

namespace tresvane::winapp {

class OutputView;
class ViewSink;

// The window's side of Save (session::SaveFlow): the dialogs, the system's view of the chosen
// path, and the view's text as shown, which a written file marks saved.
class SaveFront final : public session::SaveFront
{
public:
    SaveFront(HWND owner, OutputView &view, ViewSink &sink);

    std::string AskFileName(const std::string &offered) override;
    std::string FullPath(const std::string &chosen) override;
    bool Exists(const std::string &path) override;
    bool ConfirmReplace(const std::string &path) override;
    std::string HomeFolder() override;
    void Flush() override;
    void ForEachShownLine(
            const std::function<void(platform::NarrowView line, bool last)> &take) override;
    void TextSaved() override;

private:
    HWND m_owner;
    OutputView &m_view;
    ViewSink &m_sink;
};

} // namespace tresvane::winapp
