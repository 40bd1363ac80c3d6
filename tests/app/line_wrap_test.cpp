// Word wrap is on by default and "自动换行" in the context menu of the view turns it off and on,
// before and after the text is edited.

#include "app/view/output_view.h"
#include "window_fixture.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

namespace tresvane::testing {
namespace {

// Compares the whole text, the "&W" mnemonic included, and returns null when no entry matches, so
// callers assert on the result before using it.
QAction *WrapAction(QMenu &menu)
{
    for (QAction *action : menu.actions()) {
        if (action->text() == QStringLiteral("自动换行(&W)"))
            return action;
    }
    return nullptr;
}

TEST_F(WindowTest, WordWrapTurnsOffAndOnFromTheViewsContextMenu)
{
    m_tree.File(std::string(200, 'x') + ".txt");
    Choose(m_tree.Root());
    Start()->click();
    app::OutputView *view = StoreView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->LineWrap());
    EXPECT_TRUE(m_window->LineWrap());

    // Wrap starts on, so the first pass turns it off and the second turns it on again; before each
    // trigger the check mark must still show !expected.
    for (const bool expected : {false, true}) {
        std::unique_ptr<QMenu> menu(view->CreateContextMenu(nullptr));
        QAction *wrap = WrapAction(*menu);
        ASSERT_NE(wrap, nullptr);
        EXPECT_TRUE(wrap->isCheckable());
        EXPECT_EQ(wrap->isChecked(), !expected);
        wrap->trigger();
        EXPECT_EQ(view->LineWrap(), expected);
        // Pending events run first, so that the scroll bar's range is read after the view has
        // handled the change.
        QApplication::processEvents();
        // Unwrapped, the long line needs the horizontal scroll bar.
        EXPECT_EQ(view->horizontalScrollBar()->maximum() > 0, !expected);
    }
}

TEST_F(WindowTest, WordWrapTurnsOffAndOnFromTheContextMenuOfAnEditedView)
{
    m_tree.File("a.txt");
    Choose(m_tree.Root());
    Start()->click();
    View()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(View(), Qt::Key_X);
    app::OutputView *view = StoreView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->Text().Modified()) << "the key did not go into the text";
    EXPECT_TRUE(view->LineWrap());

    for (const bool expected : {false, true}) {
        const QPoint at(20, 20);
        // sendEvent returns only once the handler has, so a handler that ran the menu in its own
        // event loop would block here.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &event);
        QMenu *menu = nullptr;
        // The assignment in the condition is meant: it keeps the popup for use below, and null,
        // from no popup or one that is no QMenu, keeps the wait going.
        ASSERT_TRUE(QTest::qWaitFor(
                [&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); },
                5000));
        QAction *wrap = WrapAction(*menu);
        ASSERT_NE(wrap, nullptr);
        EXPECT_EQ(wrap->isChecked(), !expected);
        wrap->trigger();
        // trigger() does not close the menu, and one left open could be taken for the next pass's
        // popup.
        menu->close();
        EXPECT_EQ(view->LineWrap(), expected);
        EXPECT_EQ(m_window->LineWrap(), expected);
    }
}

} // namespace
} // namespace tresvane::testing
