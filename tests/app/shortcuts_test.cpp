// The keyboard: Tab goes round every control in the layout's order, the buttons have shortcuts,
// and the buttons and the mark edits explain themselves in tooltips.

#include "maker_page/maker_page_view.h"
#include "window_fixture.h"

#include <QKeySequence>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace tresvane::testing {
namespace {

class KeyboardTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The pane's page is loaded and checked, so it can take and give back the focus.
        QSignalSpy checks(m_window->MakerPage(), &maker::MakerPageView::CheckFinished);
        // wait() needs a signal emitted after it is called. If something before this line ran the
        // event loop long enough for the check to finish, this would wait for a further one.
        ASSERT_TRUE(checks.wait(20000));
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get(), 5000));
    }

    // The control that has the focus, by name; the pane's own widgets count as the pane.
    std::string Focused() const
    {
        // Null when no widget of the application has the focus, for example while its window is
        // inactive.
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            return {};
        QWidget *pane = m_window->MakerPage();
        // The web view may hand its focus to an inner widget with a name of its own, so everything
        // inside the pane is reported under one fixed name.
        if (focus == pane || pane->isAncestorOf(focus))
            return "WebBrowser1";
        return focus->objectName().toStdString();
    }

    // Presses `key` in the focused control and returns the control that has the focus next.
    // Inside the pane a Tab may first move among the page's links: it is pressed again until the
    // focus leaves the pane.
    std::string Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        const std::string before = Focused();
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(QApplication::focusWidget(), key, modifiers);
            // The focus may leave the page only after events have gone round, so the change is
            // waited for and not read right after the key.
            if (QTest::qWaitFor([&] { return Focused() != before; }, 1000))
                return Focused();
            // Elsewhere a single press must move the focus. Pressing again would hide a control
            // that swallows Tab, so the unchanged name is returned and the order comparison fails.
            if (before != "WebBrowser1")
                break;
        }
        return Focused();
    }
};

// Written as a ring of 14 controls that starts at the Start button; the test adds that button
// again at the end.
const std::vector<std::string> kTabOrder {
        "Button2",           "stop",     "Button1", "DriveComboBox1", "cbPath",    "eFileType",
        "cbSpace",           "EditS",    "EditG",   "EditH",          "editSpace", "WebBrowser1",
        "DirectoryListBox1", "RichEdit1"};

TEST_F(KeyboardTest, TabGoesRoundEveryControlAndBackToStart)
{
    Start()->setFocus(Qt::TabFocusReason);
    std::vector<std::string> order {Focused()};
    // 14 presses after the starting entry give 15 names, the last of them "Button2" again.
    for (std::size_t i = 0; i < kTabOrder.size(); ++i)
        order.push_back(Press(Qt::Key_Tab));
    std::vector<std::string> expected = kTabOrder;
    expected.push_back("Button2");
    EXPECT_EQ(order, expected);

    // Shift+Tab goes the same way back.
    std::vector<std::string> back {Focused()};
    for (std::size_t i = 0; i < kTabOrder.size(); ++i)
        back.push_back(Press(Qt::Key_Backtab, Qt::ShiftModifier));
    // The ring has "Button2" at both ends, so reversed it still starts where the focus now stands
    // and goes on with "RichEdit1".
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(back, expected);
}

TEST_F(KeyboardTest, ShortcutsPressTheButtonsFromAnyControl)
{
    m_tree.File("a.txt");
    m_tree.Dir("sub");
    Choose(m_tree.Root());
    for (const char *control : {"eFileType", "DirectoryListBox1", "RichEdit1", "Button1"}) {
        SCOPED_TRACE(control);
        Get<QWidget>(control)->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(Focused(), control);
        const struct
        {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
        } starts[] = {{Qt::Key_F5, {}},
                      {Qt::Key_Return, Qt::ControlModifier},
                      {Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier}};
        for (const auto &start : starts) {
            // Without this the flag could be false simply because no one had asked for a stop. Set
            // beforehand, it shows that the shortcut really started a walk.
            m_window->stopClick(); // a request the next Start clears
            QTest::keyClick(QApplication::focusWidget(), start.key, start.modifiers);
            EXPECT_FALSE(m_window->StopRequested()) << start.key;
            // The folder, a.txt and sub. The number stays 3 through all the starts, so each one
            // replaces the listing instead of adding to it.
            EXPECT_EQ(Lines().size(), 3u) << start.key;
            EXPECT_TRUE(Start()->isEnabled());
        }
        // The recorder counts over the whole test, so only the difference tells whether Ctrl+S
        // opened the dialog this time.
        const std::size_t asked = m_recorder.saveInitialPaths.size();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(m_recorder.saveInitialPaths.size(), asked + 1);
    }
}

TEST_F(KeyboardTest, EscapeStopsAWalkAndDoesNothingOutsideOne)
{
    // 40 folders with one file each, plus the line of the root, would make 81 lines. Fewer than
    // that at the end means the walk was cut short.
    for (int i = 0; i < 40; ++i)
        m_tree.File("d" + std::to_string(i) + "/f.txt");
    Choose(m_tree.Root());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(m_window->StopRequested());

    // Set only from inside the walk, so the test also fails if the callback never ran.
    bool walking = false;
    AtFirstPump([&] {
        walking = m_window->Walking();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    Start()->click();
    EXPECT_TRUE(walking);
    EXPECT_TRUE(m_window->StopRequested());
    EXPECT_LT(Lines().size(), 81u);
    EXPECT_TRUE(m_recorder.errors.empty());
}

TEST_F(KeyboardTest, CtrlQClosesTheWindowAskingFirstAboutUnsavedEdits)
{
    m_tree.File("a.txt");
    Choose(m_tree.Root());
    // In the first case Cancel is queued although no question is expected: if one came up after
    // all, the window would stay open and the case would fail.
    const struct
    {
        const char *what;
        bool typed;
        app::UnsavedEditsAnswer answer;
        bool closed;
    } cases[] = {
            {"nothing typed", false, app::UnsavedEditsAnswer::Cancel, true},
            {"edits kept", true, app::UnsavedEditsAnswer::Cancel, false},
            {"edits let go", true, app::UnsavedEditsAnswer::Discard, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A case that closed the window leaves it hidden, and shortcuts need an active window, so
        // it is shown and activated anew each time.
        m_window->show();
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get(), 5000));
        // After "edits kept" the typed text is still in the view, and the Start below may ask
        // about it. This answer lets the new listing replace it.
        m_recorder.unsavedEditsAnswers = {app::UnsavedEditsAnswer::Discard}; // the case before's
        Start()->click();
        if (c.typed) {
            QTest::keyClicks(View(), QStringLiteral("typed"));
            ASSERT_TRUE(StoreView()->Text().Modified());
        }
        View()->setFocus(Qt::OtherFocusReason);
        // Drops whatever Start asked, so the count below holds only the questions of Ctrl+Q. The
        // answers are replaced for the same reason, as an unused Discard would otherwise come
        // first.
        m_recorder.unsavedEditsQuestions.clear();
        m_recorder.unsavedEditsAnswers = {c.answer};
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
        EXPECT_EQ(m_recorder.unsavedEditsQuestions.size(), c.typed ? 1u : 0u);
        EXPECT_EQ(m_window->isVisible(), !c.closed);
    }
}

TEST_F(KeyboardTest, ButtonTipsNameTheirShortcutsAndMarkTipsTheirMark)
{
    const struct
    {
        const char *button;
        std::vector<QKeySequence> keys;
    } buttons[] = {
            {"Button2", {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_Return)}},
            {"stop", {QKeySequence(Qt::Key_Escape)}},
            {"Button1", {QKeySequence(Qt::CTRL | Qt::Key_S)}},
    };
    for (const auto &b : buttons) {
        const QString tip = Get<QWidget>(b.button)->toolTip();
        EXPECT_TRUE(tip.contains(QRegularExpression(QStringLiteral("\\p{Han}"))))
                << tip.toStdString();
        // The native text is what the user sees on this platform, so the tip is compared with that
        // and not with a fixed spelling.
        for (const QKeySequence &key : b.keys)
            EXPECT_TRUE(tip.contains(key.toString(QKeySequence::NativeText))) << tip.toStdString();
    }

    const struct
    {
        const char *edit;
        const char *mark;
    } edits[]
            = {{"EditS", "竖线"}, {"EditG", "分支符"}, {"EditH", "横线"}, {"editSpace", "空白符"}};
    for (const auto &e : edits) {
        auto *edit = Get<QLineEdit>(e.edit);
        EXPECT_TRUE(edit->toolTip().startsWith(QString::fromUtf8(e.mark))) << e.edit;
        // The tip quotes the mark now in the edit, so it has to follow each change. The new text
        // set below must appear in it at once.
        EXPECT_TRUE(edit->toolTip().contains(edit->text())) << e.edit;
        edit->setText(QStringLiteral("├┤"));
        EXPECT_TRUE(edit->toolTip().contains(QStringLiteral("“├┤”")))
                << edit->toolTip().toStdString();
    }
}

} // namespace
} // namespace tresvane::testing
