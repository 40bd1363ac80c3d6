// The window's controls against the layout, its fonts and icon, and the settings' handlers.

#include "app/splitter_bar.h"
#include "maker_page/maker_page_view.h"
#include "maker_page/maker_settings.h"
#include "platform/codepage.h"
#include "support/narrow.h"
#include "window_fixture.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMouseEvent>
#include <QTest>
#include <optional>

namespace tresvane::testing {
namespace {

// Checks the main window from outside: the tests find controls by object name in the window that
// the fixture builds anew for each test, act on them, and read back geometry, fonts, focus or
// marks. The layout test runs through a table of these rows, and the sizes in it are the starting
// point for the arithmetic of the panel and splitter tests. Drags are synthetic mouse events sent
// straight to the bar, and resizes and drags are followed by a run of the event loop so that the
// layout has settled before it is measured. Tests that move the keyboard focus first wait for the
// window to be active.
struct ControlRow
{
    const char *name;
    const char *kind; // Qt class the control is or derives from
    const char *parent;
    QRect geometry; // within the parent, at the designed window size
    // Without a value the text is not compared at all. An empty string would be a real
    // expectation, so the two must stay distinct.
    std::optional<QString> text;
};

TEST_F(WindowTest, ControlsMatchTheLayout)
{
    const QString none;
    const ControlRow rows[] = {
            {"Panel1", "QFrame", "FMain", {0, 0, 928, 81}, {}},
            {"Label1", "QLabel", "Panel1", {8, 51, 47, 13}, QStringLiteral("分隔线")},
            {"Button2", "QPushButton", "Panel1", {208, 6, 75, 25}, QStringLiteral("开始")},
            {"stop", "QPushButton", "Panel1", {300, 6, 75, 25}, QStringLiteral("停止")},
            {"Button1", "QPushButton", "Panel1", {392, 6, 75, 25}, QStringLiteral("保存")},
            {"DriveComboBox1", "QComboBox", "Panel1", {8, 9, 145, 19}, {}},
            {"cbPath", "QCheckBox", "Panel1", {208, 47, 97, 17}, QStringLiteral("不显示文件")},
            {"eFileType", "QLineEdit", "Panel1", {160, 8, 33, 21}, QStringLiteral("*.*")},
            {"cbSpace", "QCheckBox", "Panel1", {312, 47, 145, 17}, QStringLiteral("目录线用空格")},
            {"EditS", "QLineEdit", "Panel1", {62, 43, 17, 21}, QStringLiteral("|")},
            {"EditG", "QLineEdit", "Panel1", {94, 43, 17, 21}, QStringLiteral("├")},
            {"EditH", "QLineEdit", "Panel1", {128, 43, 17, 21}, QStringLiteral("─")},
            {"editSpace", "QLineEdit", "Panel1", {168, 43, 17, 21}, QStringLiteral(" ")},
            {"Panel4", "QFrame", "Panel1", {488, 1, 440, 79}, {}},
            {"WebBrowser1", "QWebEngineView", "Panel4", {1, 1, 438, 77}, {}},
            {"Panel3", "QFrame", "FMain", {0, 81, 928, 531}, {}},
            {"Panel2", "QFrame", "Panel3", {1, 1, 185, 529}, {}},
            {"DirectoryListBox1", "QListWidget", "Panel2", {1, 1, 183, 527}, {}},
            {"Splitter1", "QWidget", "Panel3", {186, 1, 3, 529}, {}},
            {"RichEdit1", "tresvane::app::OutputView", "Panel3", {189, 1, 738, 529}, {}},
    };
    EXPECT_EQ(m_window->objectName(), QStringLiteral("FMain"));
    // The table's numbers add up to this size: Panel1 and Panel3 stack to 81 + 531 = 612, and
    // inside Panel3 the row is 1 + 185 + 3 + 738 + 1 = 928, with one pixel of frame at either
    // side. A change to one width has to be balanced in its neighbours.
    EXPECT_EQ(m_window->geometry(), QRect(150, 105, 928, 612));
    for (const ControlRow &row : rows) {
        SCOPED_TRACE(row.name);
        auto *control = m_window->findChild<QWidget *>(QString::fromLatin1(row.name));
        // An assertion rather than an expectation, because the checks below dereference the
        // control.
        ASSERT_NE(control, nullptr);
        // inherits() accepts base classes, so the pane's own view class passes as a
        // QWebEngineView. The name is compared as a string, which is why OutputView is written
        // with its namespaces.
        EXPECT_TRUE(control->inherits(row.kind));
        EXPECT_EQ(control->parentWidget()->objectName(), QString::fromLatin1(row.parent));
        EXPECT_EQ(control->geometry(), row.geometry);
        if (!row.text)
            continue;
        QString text;
        // QAbstractButton covers the push buttons and the check boxes alike. A control of some
        // other kind leaves the text empty, so a row that expects words for it fails instead of
        // passing unnoticed.
        if (auto *button = qobject_cast<QAbstractButton *>(control))
            text = button->text();
        else if (auto *edit = qobject_cast<QLineEdit *>(control))
            text = edit->text();
        else if (auto *label = qobject_cast<QLabel *>(control))
            text = label->text();
        EXPECT_EQ(text, *row.text);
    }
    EXPECT_TRUE(StoreView()->Store().Empty());
    EXPECT_FALSE(Get<QCheckBox>("cbPath")->isChecked());
    EXPECT_FALSE(Get<QCheckBox>("cbSpace")->isChecked());
    EXPECT_TRUE(Start()->isEnabled());
    EXPECT_GT(Get<QComboBox>("DriveComboBox1")->count(), 0);
    // With no margins the browser pane fills Panel4 up to its frame: 440 x 79 less one pixel on
    // every side gives the 438 x 77 in the table.
    EXPECT_EQ(Get<QWidget>("Panel4")->layout()->contentsMargins(), QMargins());
    EXPECT_EQ(m_window->MakerPanel(), Get<QWidget>("Panel4"));

    auto *dialog = Get<QFileDialog>("SaveDialog1");
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_TRUE(dialog->defaultSuffix().isEmpty());
    // Qt's own overwrite prompt is off. The question about replacing a file has its own hook,
    // confirmReplace, among the dialogs that the fixture replaces.
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_LE(dialog->nameFilters().size(), 1);
}

TEST_F(WindowTest, TabOrderFollowsTheLayout)
{
    const std::vector<QString> expected {"Button2",
                                         "stop",
                                         "Button1",
                                         "DriveComboBox1",
                                         "cbPath",
                                         "eFileType",
                                         "cbSpace",
                                         "EditS",
                                         "EditG",
                                         "EditH",
                                         "editSpace",
                                         "WebBrowser1",
                                         "DirectoryListBox1",
                                         "RichEdit1"};
    // The browser pane takes the focus through a widget of its own inside it.
    const auto name = [this](QWidget *w) {
        // A widget inside the pane is reported under the pane's name, so the inner widgets the
        // browser brings along do not appear as separate stops.
        QWidget *pane = m_window->MakerPage();
        return w == pane || pane->isAncestorOf(w) ? QStringLiteral("WebBrowser1") : w->objectName();
    };
    std::vector<QString> order;
    QWidget *widget = Start();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        order.push_back(name(widget));
        do {
            // The focus chain is a ring that also holds widgets Tab does not stop at. The loop
            // passes over those without Tab focus, without a name or hidden, and over a repeat of
            // the last name, which folds the pane and its inner widgets into one stop.
            widget = widget->nextInFocusChain();
        } while (!(widget->focusPolicy() & Qt::TabFocus) || name(widget).isEmpty()
                 || name(widget) == order.back()
                 || !widget->isVisibleTo(m_window.get())); // as Tab passes the closed find bar
    }
    EXPECT_EQ(order, expected);
    // The last round has already stepped past RichEdit1, so being back at the first button shows
    // that the ring closes with no further stop in between.
    EXPECT_EQ(widget, Start());

    // Tab in the view moves on to another control instead of typing.
    m_window->activateWindow();
    // hasFocus() is true only in the active window, so the focus checks below would fail without
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get(), 5000));
    View()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(View()->hasFocus());
    QTest::keyClick(View(), Qt::Key_Tab);
    EXPECT_FALSE(View()->hasFocus());
    // An edit would have put a plain text editor in the view's place and made this null, so a view
    // still here shows that the Tab was not typed.
    EXPECT_NE(StoreView(), nullptr);
}

TEST_F(WindowTest, CaptionFontsAndIcon)
{
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Tresvane %1 %2")
                                               .arg(QString::fromUtf8(maker::kCaptionAddress),
                                                    QString::fromUtf8(maker::kCaptionName)));
    EXPECT_EQ(m_window->font().pixelSize(), 11);
    // This is the family asked for, not the one the system found, so the font need not be
    // installed. value(0) gives an empty string for an empty list, where indexing would be out of
    // range.
    EXPECT_EQ(m_window->font().families().value(0), QStringLiteral("MS Sans Serif"));
    EXPECT_TRUE(m_window->windowIcon().availableSizes().contains(QSize(16, 16)));

    // In the view a Chinese character and a box-drawing mark take two Latin columns.
    EXPECT_EQ(View()->font().pixelSize(), 12);
    EXPECT_TRUE(StoreView()->LineWrap());
    const QFontMetrics metrics(View()->font());
    // One Latin advance is the unit. The wide characters must measure exactly twice that, or marks
    // and names in successive lines would not stand under each other.
    const int column = metrics.horizontalAdvance(QLatin1Char('a'));
    EXPECT_EQ(metrics.horizontalAdvance(QLatin1Char('|')), column);
    for (const char *wide : {"文", "├", "─", "│"})
        EXPECT_EQ(metrics.horizontalAdvance(QString::fromUtf8(wide)), 2 * column) << wide;
}

TEST_F(WindowTest, Panel4KeepsItsLeftEdgeAndStaysFlushWithTheRightEdge)
{
    // The designed width, a wider one and a narrower one: Panel4 should be 440, 640 and 212 pixels
    // wide, since only its right edge moves. The height of 700 also differs from the designed 612,
    // to show that Panel1 does not grow with it.
    for (const int width : {928, 1128, 700}) {
        SCOPED_TRACE(width);
        m_window->resize(width, 700);
        QApplication::processEvents();
        auto *panel = Get<QWidget>("Panel4");
        EXPECT_EQ(panel->geometry(), QRect(488, 1, width - 488, 79));
        // The point at x = width() lies just past the panel's last pixel, so in window coordinates
        // it equals the window's width when the two edges meet.
        EXPECT_EQ(panel->mapTo(m_window.get(), QPoint(panel->width(), 0)).x(), m_window->width());
        EXPECT_EQ(Get<QWidget>("Panel1")->height(), 81);
    }
}

TEST_F(WindowTest, SplitterSetsThePanelWidthAndClosesItAt30OrLess)
{
    auto *splitter = Get<app::SplitterBar>("Splitter1");
    auto *panel = Get<QWidget>("Panel2");
    auto drag = [&](int dx) {
        // The bar is 3 pixels wide, so x = 1 is its middle column.
        const QPointF start(1, 100);
        // Taken once, before the press. The bar may move under the pointer during the drag, and
        // the later global positions must still count from where the drag began.
        const QPointF global = splitter->mapToGlobal(start);
        QMouseEvent press(QEvent::MouseButtonPress, start, global, Qt::LeftButton, Qt::LeftButton,
                          {});
        QApplication::sendEvent(splitter, &press);
        const QPointF end = start + QPointF(dx, 0);
        // A move has no button of its own but reports the left one as held. The release below is
        // the other way round: it names the left button and reports none held.
        QMouseEvent move(QEvent::MouseMove, end, global + QPointF(dx, 0), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(splitter, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, end, global + QPointF(dx, 0),
                            Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(splitter, &release);
        QApplication::processEvents();
    };
    // The panel starts at 185 pixels, so the drags lead to 185 - 85 = 100, then 31, then 30, which
    // closes it.
    drag(-85);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->width(), 100);
    drag(-69);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->width(), 31);
    drag(-1);
    EXPECT_FALSE(panel->isVisible());
    // A closed panel counts as 0 wide, not as the 30 it was closed at, so this drag opens it at
    // exactly 150.
    drag(150);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->width(), 150);
}

// Drags `splitter` by `dx` pixels with the mouse.
void DragBy(app::SplitterBar *splitter, int dx)
{
    const QPointF start(1, 100);
    // Mapped anew for every call, so a second drag starts from wherever the first one left the
    // bar.
    const QPointF global = splitter->mapToGlobal(start);
    QMouseEvent press(QEvent::MouseButtonPress, start, global, Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(splitter, &press);
    const QPointF end = start + QPointF(dx, 0);
    QMouseEvent move(QEvent::MouseMove, end, global + QPointF(dx, 0), Qt::NoButton, Qt::LeftButton,
                     {});
    QApplication::sendEvent(splitter, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, end, global + QPointF(dx, 0), Qt::LeftButton,
                        Qt::NoButton, {});
    QApplication::sendEvent(splitter, &release);
    QApplication::processEvents();
}

TEST_F(WindowTest, SplitterDragNeverChangesTheWindowSize)
{
    auto *splitter = Get<app::SplitterBar>("Splitter1");
    auto *panel = Get<QWidget>("Panel2");
    auto *view = Get<QWidget>("RichEdit1");
    auto *area = Get<QWidget>("Panel3");
    const QSize size = m_window->size();
    const QSize minimum = m_window->minimumSize();
    // The view's own minimum width, as its layout sees it: the item of the view's column, which
    // holds the find bar (closed) under the view.
    QLayoutItem *column = nullptr;
    for (int i = 0; i < area->layout()->count(); ++i) {
        QLayoutItem *item = area->layout()->itemAt(i);
        // The view may sit in the row directly or inside a nested layout. indexOf() gives -1 when
        // it is not there, and an item that is neither widget nor layout matches neither test.
        if (item->widget() == view || (item->layout() && item->layout()->indexOf(view) >= 0))
            column = item;
    }
    ASSERT_NE(column, nullptr);
    const int viewMinimum = column->minimumSize().width();

    // Far more than the window's 928 pixels, so the drag has to stop at the view's minimum width
    // instead of pushing the window wider.
    DragBy(splitter, 2000);
    EXPECT_EQ(m_window->size(), size);
    EXPECT_EQ(m_window->minimumSize(), minimum);
    EXPECT_EQ(view->width(), viewMinimum);
    // The three widths must fill the frame's inside with no gap or overlap, 926 pixels at the
    // designed size.
    EXPECT_EQ(panel->width() + splitter->width() + view->width(), area->contentsRect().width());

    // The window can still be made smaller; the directory list gives up the width.
    m_window->resize(minimum.width(), size.height());
    QApplication::processEvents();
    EXPECT_EQ(m_window->width(), minimum.width());
    EXPECT_GE(view->width(), viewMinimum);
    EXPECT_EQ(view->geometry().right(), area->contentsRect().right());
    // Made wide again, it gets back the width the drag gave it, and no more.
    const int dragged = size.width() - 2 - splitter->width() - viewMinimum;
    m_window->resize(size.width() + 200, size.height());
    QApplication::processEvents();
    // The 2 in this sum is Panel3's frame, so at the designed size the width is 928 - 2 - 3 = 923
    // less the view's minimum. The 200 added pixels all go to the view.
    EXPECT_EQ(panel->width(), dragged);
    EXPECT_EQ(view->width(), viewMinimum + 200);
}

TEST_F(WindowTest, LineMarkFollowsSpaceModeAndStart)
{
    EXPECT_EQ(m_window->LineMark().Bytes(), "|");
    Get<QLineEdit>("EditS")->setText(QStringLiteral("│"));
    Get<QLineEdit>("editSpace")->setText(QStringLiteral("."));
    // Typing in the edits does not change the mark by itself. It is taken over when the check box
    // is switched: from editSpace when switched on, from EditS when switched off.
    EXPECT_EQ(m_window->LineMark().Bytes(), "|");
    Get<QCheckBox>("cbSpace")->setChecked(true);
    EXPECT_EQ(m_window->LineMark().Bytes(), ".");
    Get<QCheckBox>("cbSpace")->setChecked(false);
    EXPECT_EQ(m_window->LineMark(), platform::ToAnsi("│"));
    // The blank mark is the text of editSpace even with space mode off again.
    EXPECT_EQ(m_window->BlankMark().Bytes(), ".");
    EXPECT_EQ(m_window->BranchMark().Bytes(), "\xA9\xC0"); // "├" in the narrow code page
}

TEST_F(WindowTest, MarkEditsGetTheirDefaultsBackWhenLeftEmpty)
{
    m_window->activateWindow();
    // Leaving an edit is noticed through the focus, and setFocus() moves that only in an active
    // window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get(), 5000));
    const struct
    {
        const char *edit;
        const char *defaultText;
    } edits[] = {{"EditS", "|"}, {"EditG", "├"}, {"EditH", "─"}, {"editSpace", " "}};
    // None of the four edits under test, so giving it the focus always takes the focus away from
    // the one being checked.
    auto *elsewhere = Get<QLineEdit>("eFileType");
    for (const auto &e : edits) {
        SCOPED_TRACE(e.edit);
        auto *edit = Get<QLineEdit>(e.edit);
        edit->setFocus(Qt::TabFocusReason);
        edit->clear();
        elsewhere->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(edit->text(), QString::fromUtf8(e.defaultText));

        edit->setFocus(Qt::TabFocusReason);
        // Text that is not empty must survive leaving the edit unchanged. Two characters also show
        // that a mark may be longer than one.
        edit->setText(QStringLiteral("ab"));
        elsewhere->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(edit->text(), QStringLiteral("ab"));
    }
}

} // namespace
} // namespace tresvane::testing
