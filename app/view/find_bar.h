#pragma once

#include "text/search.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace tresvane::app {

class FindTarget;
class OutputView;

// The find bar under the output view: an edit for the text to look for, 上一个 and 下一个,
// 区分大小写 and a close button, and a line that tells the place of the selected match among all
// ("第 N 个， 共 M 个"). It searches the view's text as shown; the matches on screen are marked
// while it is open, and they are counted from idle time, a slice at a time, so that the window
// never waits for a count. Enter finds the next match, Shift+Enter the previous one, Esc closes the
// bar and gives the focus back to the text.
class FindBar : public QWidget
{
    Q_OBJECT

public:
    explicit FindBar(OutputView &view, QWidget *parent = nullptr);
    ~FindBar() override;

    // Shows the bar with the focus in its edit, which takes the selected text when it lies within
    // a line.
    void Open();
    // Hides the bar and gives the focus back to the text.
    void Close();
    // Selects the next (or previous) match, going round the end of the text; opens the bar first
    // when it is closed, and stays in the edit when it is empty.
    void FindNext();
    void FindPrevious();
    // The line about the matches, as shown.
    QString StatusText() const;

    // The window's commands, with their shortcuts (Ctrl+F, F3, Shift+F3), for its menus; they
    // take effect once added to the window.
    QAction *OpenAction() const { return m_openAction; }
    QAction *FindNextAction() const { return m_nextAction; }
    QAction *FindPreviousAction() const { return m_previousAction; }

    // How long one slice of the count may take, and how often it runs: at once when the event
    // loop is idle.
    static constexpr std::chrono::milliseconds kCountSlice {8};
    // How often the status tells the count while counting goes on.
    static constexpr std::chrono::milliseconds kCountStatusInterval {50};

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The target of the view's text, made when first needed.
    FindTarget &Target();
    void Find(bool forward);
    void PatternChanged();
    void CountSome();
    void UpdateStatus();

    OutputView &m_view;
    std::unique_ptr<FindTarget> m_target;

    QLineEdit *m_edit;
    QPushButton *m_previous;
    QPushButton *m_next;
    QCheckBox *m_caseSensitive;
    QToolButton *m_close;
    QLabel *m_status;
    QAction *m_openAction;
    QAction *m_nextAction;
    QAction *m_previousAction;

    text::SearchPattern m_pattern;
    QTimer m_countTimer;
    std::optional<bool> m_wrappedForward; // the last find went round the end, which way
    bool m_notFound = false; // the last find found nothing (the text holds no match)
    std::chrono::steady_clock::time_point m_statusTime; // when the status was last made
};

} // namespace tresvane::app
