#pragma once

// A main window on the offscreen display with the dialogs replaced by recorders, and helpers to
// build expected listing lines and to act as an unprivileged user.

#include "app/directory_list_box.h"
#include "app/error_report.h"
#include "app/tfmain.h"
#include "app/view/output_view.h"
#include "platform/codepage.h"
#include "support/temp_tree.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tresvane::testing {

// What the replaced dialogs were asked, and the answers they give.
struct DialogRecorder
{
    std::vector<QString> errorCaptions;
    std::vector<QString> errors;
    std::vector<QString> saveInitialPaths;
    std::deque<QString> saveAnswers; // empty answer: cancelled
    std::vector<QString> replaceQuestions;
    std::deque<bool> replaceAnswers;
    std::vector<QString> pasteQuestions;
    std::deque<bool> pasteAnswers; // none left: no
    std::vector<QString> unsavedEditsQuestions;
    std::deque<app::UnsavedEditsAnswer> unsavedEditsAnswers; // none left: cancel

    app::Dialogs Install()
    {
        app::Dialogs previous = app::CurrentDialogs();
        app::CurrentDialogs().showError
                = [this](QWidget *, const QString &caption, const QString &message) {
                      errorCaptions.push_back(caption);
                      errors.push_back(message);
                  };
        app::CurrentDialogs().askSaveFileName = [this](QFileDialog &, const QString &initial) {
            saveInitialPaths.push_back(initial);
            if (saveAnswers.empty())
                return QString();
            QString answer = saveAnswers.front();
            saveAnswers.pop_front();
            return answer;
        };
        app::CurrentDialogs().confirmReplace = [this](QWidget *, const QString &path) {
            replaceQuestions.push_back(path);
            if (replaceAnswers.empty())
                return false;
            const bool answer = replaceAnswers.front();
            replaceAnswers.pop_front();
            return answer;
        };
        app::CurrentDialogs().confirmLossyPaste = [this](QWidget *, const QString &question) {
            pasteQuestions.push_back(question);
            if (pasteAnswers.empty())
                return false;
            const bool answer = pasteAnswers.front();
            pasteAnswers.pop_front();
            return answer;
        };
        app::CurrentDialogs().askUnsavedEdits = [this](QWidget *, const QString &question) {
            unsavedEditsQuestions.push_back(question);
            if (unsavedEditsAnswers.empty())
                return app::UnsavedEditsAnswer::Cancel;
            const app::UnsavedEditsAnswer answer = unsavedEditsAnswers.front();
            unsavedEditsAnswers.pop_front();
            return answer;
        };
        return previous;
    }
};

// Acts with the permissions of the user "nobody" while it lives, when the tests run as root
// (root's reads are not stopped by permission bits); otherwise changes nothing.
class AsUnprivileged
{
public:
    AsUnprivileged()
    {
        if (::geteuid() == 0) {
            m_active = ::setegid(65534) == 0 && ::seteuid(65534) == 0;
            EXPECT_TRUE(m_active) << "cannot act as an unprivileged user";
        }
    }
    ~AsUnprivileged()
    {
        if (m_active) {
            EXPECT_EQ(::seteuid(0), 0);
            EXPECT_EQ(::setegid(0), 0);
        }
    }
    AsUnprivileged(const AsUnprivileged &) = delete;
    AsUnprivileged &operator=(const AsUnprivileged &) = delete;

private:
    bool m_active = false;
};

// The marks under a path with the default marks: a vertical bar under every "/", a space under
// every other byte (ASCII paths only).
inline std::string Under(const std::string &path)
{
    std::string marks;
    for (char c : path)
        marks += c == '/' ? "|" : " ";
    return marks;
}

// The line of a file in the directory `dir` with the default marks.
inline std::string FileLine(const std::string &dir, const std::string &name)
{
    const std::string last = dir.substr(dir.rfind('/') + 1);
    std::string line = Under(dir) + " ├";
    for (std::size_t i = 0; i <= last.size(); ++i)
        line += "─";
    return line + name;
}

// The line of a subdirectory of `dir` with the default marks.
inline std::string DirLine(const std::string &dir, const std::string &name)
{
    return Under(dir) + "|" + name;
}

class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedCwd = ::get_current_dir_name();
        m_previousDialogs = m_recorder.Install();
        // The browser pane loads a local blank page: no test reaches for the network.
        m_window = std::make_unique<app::TFMain>(nullptr, QUrl(QStringLiteral("about:blank")));
        m_window->show();
        ::chmod(m_tree.Root().c_str(), 0755);
    }

    void TearDown() override
    {
        m_window.reset();
        app::CurrentDialogs() = m_previousDialogs;
        if (m_savedCwd) {
            EXPECT_EQ(::chdir(m_savedCwd), 0);
            ::free(m_savedCwd);
        }
    }

    template<typename T> T *Get(const char *name) const
    {
        T *child = m_window->findChild<T *>(QString::fromLatin1(name));
        if (!child)
            ADD_FAILURE() << "no control " << name;
        return child;
    }

    QPushButton *Start() const { return Get<QPushButton>("Button2"); }
    QPushButton *Stop() const { return Get<QPushButton>("stop"); }
    QPushButton *Save() const { return Get<QPushButton>("Button1"); }
    // The output view, which the user edits in place.
    QWidget *View() const { return Get<QWidget>("RichEdit1"); }
    app::OutputView *StoreView() const { return qobject_cast<app::OutputView *>(View()); }

    // Opens `path` in the directory chooser.
    void Choose(const std::string &path)
    {
        Get<app::DirectoryListBox>("DirectoryListBox1")->SetDirectory(path);
    }

    // The lines of the view's text as shown, without the empty line after the last line break.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        const text::EditLayer &shown = StoreView()->Text();
        if (shown.Empty())
            return lines;
        for (std::size_t i = 0; i < shown.FileLineCount(); ++i)
            lines.push_back(platform::FromAnsi(shown.Line(i)));
        return lines;
    }

    // Runs `action` in the first message pump of the next walk.
    void AtFirstPump(std::function<void()> action)
    {
        QTimer::singleShot(0, m_window.get(), std::move(action));
    }

    TempTree m_tree;
    DialogRecorder m_recorder;
    std::unique_ptr<app::TFMain> m_window;

private:
    app::Dialogs m_previousDialogs;
    char *m_savedCwd = nullptr;
};

} // namespace tresvane::testing
