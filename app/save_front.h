#pragma once

#include "session/save_flow.h"

class QFileDialog;
class QWidget;

namespace tresvane::app {

class OutputView;
class ViewSink;

// The window's side of Save (session::SaveFlow): the Qt dialogs, the file system's view of the
// chosen path, and the text of the view as shown (its edit layer).
class SaveFront final : public session::SaveFront
{
public:
    SaveFront(QWidget &window, QFileDialog &dialog, OutputView &view, ViewSink &sink);

    std::string AskFileName(const std::string &offered) override;
    std::string FullPath(const std::string &chosen) override;
    bool Exists(const std::string &path) override;
    bool ConfirmReplace(const std::string &path) override;
    std::string HomeFolder() override;
    void Flush() override;
    void ForEachShownLine(
            const std::function<void(platform::NarrowView line, bool last)> &take) override;
    void TextSaved() override;
    void Writing(const std::function<void()> &write) override;

private:
    QWidget &m_window;
    QFileDialog &m_dialog;
    OutputView &m_view;
    ViewSink &m_sink;
};

} // namespace tresvane::app
