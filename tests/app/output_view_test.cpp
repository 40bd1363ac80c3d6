// The output view on its own, on the offscreen display: following the end, wrapping, scrolling,
// selection by mouse and keyboard, the copied text, the context menu and which keys are changes.

#include "app/view/output_view.h"
#include "app/view/qt_text.h"
#include "platform/codepage.h"
#include "text/row_map.h"
#include "text/width_table.h"
#include "view_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tresvane::testing {
namespace {

using app::OutputView;
using text::TextPosition;

class OutputViewTest : public ViewFixture
{
protected:
    OutputViewTest()
        : ViewFixture(300)
    { }

    static std::vector<std::string> Numbered(int from, int to)
    {
        std::vector<std::string> lines;
        for (int i = from; i < to; ++i)
            lines.push_back("line " + std::to_string(i));
        return lines;
    }

    // The middle of the viewport's row `row`, `x` pixels into the text.
    QPoint At(int row, double x) const
    {
        return {OutputView::kMargin + static_cast<int>(x),
                OutputView::kMargin + row * m_view.RowHeight() + m_view.RowHeight() / 2};
    }

    double Advance(const char *utf8) const
    {
        return QFontMetricsF(m_view.font()).horizontalAdvance(QString::fromUtf8(utf8));
    }

    QScrollBar *Vertical() const { return m_view.verticalScrollBar(); }

    // The line shown in the viewport's last whole row.
    std::size_t BottomLine() const
    {
        const int bottomRow
                = (m_view.viewport()->height() - OutputView::kMargin) / m_view.RowHeight() - 1;
        return m_view.PositionAt(At(bottomRow, 0)).line;
    }

    // The rows `lines` take wrapped to the view's width, every one settled.
    std::uint64_t WrappedRows(const std::vector<std::string> &lines) const
    {
        text::WidthTable widths(app::MeasureFont(m_view.font()));
        const double width = m_view.viewport()->width() - 2 * OutputView::kMargin;
        std::uint64_t rows = 0;
        for (const std::string &line : lines)
            rows += text::CountRows(platform::ToAnsi(line).Bytes(), widths, width);
        return rows;
    }

    // The vertical scroll range of a text of `rows` rows.
    int RangeOfRows(std::uint64_t rows) const
    {
        return static_cast<int>(rows) * m_view.RowHeight() + 2 * OutputView::kMargin
               - m_view.viewport()->height();
    }

    static constexpr std::chrono::hours kLongerThanAnyUptime {24 * 365 * 100};

    // Quick clicks of the left button at `point` as the platform delivers them: every press
    // and release, the second press followed by a double click, each a millisecond after the
    // one before; `pause` more milliseconds pass before the last press, which `hold` keeps
    // down for a drag.
    void Clicks(QPoint point, int count, std::uint64_t pause = 0, bool hold = false)
    {
        const auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
            QMouseEvent event(type, point, m_view.viewport()->mapToGlobal(point), Qt::LeftButton,
                              buttons, Qt::NoModifier, QPointingDevice::primaryPointingDevice());
            event.setTimestamp(m_clickTime);
            QApplication::sendEvent(m_view.viewport(), &event);
        };
        for (int i = 0; i < count; ++i) {
            m_clickTime += 1 + (i + 1 == count ? pause : 0u);
            send(QEvent::MouseButtonPress, Qt::LeftButton);
            if (i == 1)
                send(QEvent::MouseButtonDblClick, Qt::LeftButton);
            if (!hold || i + 1 < count)
                send(QEvent::MouseButtonRelease, Qt::NoButton);
        }
        // Clicks that follow are not taken for more of these.
        m_clickTime += 10 * DoubleClickInterval();
    }

    static std::uint64_t DoubleClickInterval()
    {
        return static_cast<std::uint64_t>(
                QGuiApplication::styleHints()->mouseDoubleClickInterval());
    }

    // Moves the mouse with the left button held, as a drag after the last press; `release`
    // lets the button go there.
    void DragTo(QPoint point, bool release = false)
    {
        const auto send = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons) {
            QMouseEvent event(type, point, m_view.viewport()->mapToGlobal(point), button, buttons,
                              Qt::NoModifier, QPointingDevice::primaryPointingDevice());
            event.setTimestamp(++m_clickTime);
            QApplication::sendEvent(m_view.viewport(), &event);
        };
        send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
        if (release)
            send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    }

    std::uint64_t m_clickTime = 1000;
};

TEST_F(OutputViewTest, FollowsTheEndOnlyWhileScrolledToTheBottom)
{
    Append(Numbered(0, 200));
    ASSERT_GT(Vertical()->maximum(), 0);
    EXPECT_EQ(Vertical()->value(), Vertical()->maximum());
    const int bottomRow
            = (m_view.viewport()->height() - OutputView::kMargin) / m_view.RowHeight() - 1;
    EXPECT_EQ(m_view.PositionAt(At(bottomRow, 0)).line, 200u);

    Append(Numbered(200, 300));
    EXPECT_EQ(Vertical()->value(), Vertical()->maximum());
    EXPECT_EQ(m_view.PositionAt(At(bottomRow, 0)).line, 300u);

    // Scrolled up, the view stays where the user put it.
    Vertical()->setValue(Vertical()->maximum() / 2);
    const int kept = Vertical()->value();
    const auto top = m_view.TopRow();
    Append(Numbered(300, 400));
    EXPECT_EQ(Vertical()->value(), kept);
    EXPECT_EQ(m_view.TopRow(), top);

    // Back at the bottom it follows again.
    Vertical()->setValue(Vertical()->maximum());
    Append(Numbered(400, 401));
    EXPECT_EQ(Vertical()->value(), Vertical()->maximum());
    EXPECT_EQ(m_view.PositionAt(At(bottomRow, 0)).line, 401u);
}

TEST_F(OutputViewTest, WhileBusyNewLinesReachTheScrollRangeOncePerIntervalAndAllAtTheEnd)
{
    const int bottomRow
            = (m_view.viewport()->height() - OutputView::kMargin) / m_view.RowHeight() - 1;
    m_view.SetBusyRefreshInterval(kLongerThanAnyUptime);
    m_view.SetBusy(true);
    Append(Numbered(0, 100)); // the first lines show at once
    const int shown = Vertical()->maximum();
    ASSERT_GT(shown, 0);
    EXPECT_EQ(m_view.PositionAt(At(bottomRow, 0)).line, 100u);
    Append(Numbered(100, 200)); // held back until the interval is over
    EXPECT_EQ(Vertical()->maximum(), shown);
    EXPECT_EQ(m_view.PositionAt(At(bottomRow, 0)).line, 100u);
    // Lines held back are still the view's: the caret can go to them.
    QTest::keyClick(&m_view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(m_view.CurrentSelection().cursor.line, 200u);
    m_view.SetBusy(false); // the end of the walk shows them all
    EXPECT_EQ(Vertical()->value(), Vertical()->maximum());
    EXPECT_EQ(m_view.PositionAt(At(bottomRow, 0)).line, 200u);

    // Once the interval is over, the lines held back show without further lines coming.
    m_view.SetBusyRefreshInterval(std::chrono::milliseconds(30));
    m_view.SetBusy(true);
    Append(Numbered(200, 201));
    Append(Numbered(201, 300));
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_view.PositionAt(At(bottomRow, 0)).line == 300u; }));
    EXPECT_EQ(Vertical()->value(), Vertical()->maximum());
    m_view.SetBusy(false);
}

TEST_F(OutputViewTest, FirstLinesOfAWalkAndAfterAClearShowAtOnceHoweverLongTheInterval)
{
    m_view.SetBusyRefreshInterval(kLongerThanAnyUptime);
    m_view.SetBusy(true);
    Append(Numbered(0, 100));
    EXPECT_EQ(BottomLine(), 100u);
    Append(Numbered(100, 200));
    EXPECT_EQ(BottomLine(), 100u); // held back: the interval has only begun

    // The next listing, in the same walk, shows its first lines at once too.
    m_view.Clear();
    Append(Numbered(0, 50));
    EXPECT_EQ(BottomLine(), 50u);
    EXPECT_EQ(Vertical()->value(), Vertical()->maximum());
    Append(Numbered(50, 60));
    EXPECT_EQ(BottomLine(), 50u);
    m_view.SetBusy(false);
    EXPECT_EQ(BottomLine(), 60u);

    // So does the next walk, though the last refresh was a moment ago.
    m_view.SetBusy(true);
    Append(Numbered(60, 70));
    EXPECT_EQ(BottomLine(), 70u);
    Append(Numbered(70, 80));
    EXPECT_EQ(BottomLine(), 70u);
    m_view.SetBusy(false);
    EXPECT_EQ(BottomLine(), 80u);
}

TEST_F(OutputViewTest, WrapsToTheViewWidthAndKeepsTheTopLineWhenResized)
{
    std::string wide;
    for (int i = 0; i < 40; ++i)
        wide += "word ";
    std::vector<std::string> lines = Numbered(0, 100);
    lines[60] = wide;
    Append(lines);
    EXPECT_EQ(m_view.horizontalScrollBar()->maximum(), 0);
    const int wrappedRange = Vertical()->maximum();
    // 200 characters of six pixels on about 290 pixels: four or five rows.
    EXPECT_GE(wrappedRange, (100 + 3) * m_view.RowHeight() - m_view.viewport()->height());

    m_view.ScrollToRow(50);
    m_view.resize(150, 200);
    QApplication::processEvents();
    EXPECT_EQ(m_view.TopRow().first, 50u);
    EXPECT_GT(Vertical()->maximum(), wrappedRange);
    // The long line's rows, read back by position, hold it all, in order.
    std::size_t offset = 0;
    m_view.ScrollToRow(60);
    for (int row = 0; m_view.PositionAt(At(row, 0)).line == 60; ++row) {
        const TextPosition start = m_view.PositionAt(At(row, 0));
        EXPECT_EQ(start.offset, offset) << "row " << row;
        offset = m_view.PositionAt(At(row, 1000)).offset + 1;
    }
    EXPECT_GE(offset, wide.size() - 1);

    m_view.SetLineWrap(false);
    EXPECT_GT(m_view.horizontalScrollBar()->maximum(), 0);
    // The 100 lines and the empty one after the last line break.
    EXPECT_EQ(Vertical()->maximum(),
              101 * m_view.RowHeight() + 2 * OutputView::kMargin - m_view.viewport()->height());
}

TEST_F(OutputViewTest, ScrollsByWheelAndKeys)
{
    Append(Numbered(0, 500));
    m_view.setFocus();
    QTest::keyClick(&m_view, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(Vertical()->value(), 0);
    QTest::keyClick(&m_view, Qt::Key_PageDown);
    EXPECT_GT(Vertical()->value(), m_view.viewport()->height() / 2);
    QTest::keyClick(&m_view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Vertical()->value(), Vertical()->maximum());
    // The end of the text: the empty line after the last line break.
    EXPECT_EQ(m_view.CurrentSelection().cursor, (TextPosition {500, 0}));

    QTest::keyClick(&m_view, Qt::Key_Home, Qt::ControlModifier);
    const QPointF inside(50, 50);
    QWheelEvent wheel(inside, m_view.viewport()->mapToGlobal(inside), {}, {0, -120}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_view.viewport(), &wheel);
    EXPECT_EQ(Vertical()->value(), QApplication::wheelScrollLines() * m_view.RowHeight());
}

TEST_F(OutputViewTest, MouseAndKeyboardSelectTextThatIsCopiedAsUnicode)
{
    Append({"root", "├─文件.txt", "|目录 name"});
    QClipboard *clipboard = QGuiApplication::clipboard();
    const auto copied = [&](QKeySequence::StandardKey key) {
        clipboard->clear();
        if (key == QKeySequence::UnknownKey)
            QTest::keyClick(&m_view, Qt::Key_Insert, Qt::ControlModifier);
        else
            QTest::keySequence(&m_view, key);
        return clipboard->text();
    };

    // A drag from the start of the first line to just after "├─文".
    QTest::mousePress(m_view.viewport(), Qt::LeftButton, {}, At(0, 0));
    QTest::mouseMove(m_view.viewport(), At(1, Advance("├─文") + 1));
    QTest::mouseRelease(m_view.viewport(), Qt::LeftButton, {}, At(1, Advance("├─文") + 1));
    EXPECT_EQ(copied(QKeySequence::Copy), QStringLiteral("root\n├─文"));

    // Shift+click extends it to the end of the last line.
    QTest::mouseClick(m_view.viewport(), Qt::LeftButton, Qt::ShiftModifier, At(2, 500));
    EXPECT_EQ(copied(QKeySequence::Copy), QStringLiteral("root\n├─文件.txt\n|目录 name"));

    // Shift+arrows from the start; down keeps the caret's column.
    QTest::keyClick(&m_view, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&m_view, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&m_view, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(copied(QKeySequence::Copy), QStringLiteral("ro"));
    QTest::keyClick(&m_view, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(copied(QKeySequence::UnknownKey), QStringLiteral("root\n├"));
    QTest::keyClick(&m_view, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(copied(QKeySequence::UnknownKey), QStringLiteral("root\n├─文件.txt"));

    // A double click takes the word under the mouse.
    QTest::mouseDClick(m_view.viewport(), Qt::LeftButton, {}, At(2, Advance("|目") + 1));
    EXPECT_EQ(copied(QKeySequence::Copy), QStringLiteral("目录"));

    QTest::keyClick(&m_view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(copied(QKeySequence::Copy), QStringLiteral("root\n├─文件.txt\n|目录 name\n"));
}

TEST_F(OutputViewTest, PaintsTheSelectionInTheHighlightColour)
{
    Append({"          ", "text"});
    const QColor highlight = m_view.palette().color(QPalette::Highlight);
    const QColor base = m_view.palette().color(QPalette::Base);
    const QPoint blank = At(0, Advance("  "));
    EXPECT_EQ(m_view.viewport()->grab().toImage().pixelColor(blank), base);
    m_view.SetSelection({{0, 0}, {1, 0}});
    const QImage image = m_view.viewport()->grab().toImage();
    EXPECT_EQ(image.pixelColor(blank), highlight);
    // The unselected line shows its text.
    bool inked = false;
    for (int x = 0; x < Advance("text"); ++x)
        for (int y = -m_view.RowHeight() / 2; y < m_view.RowHeight() / 2; ++y)
            inked = inked || image.pixelColor(At(1, x) + QPoint(0, y)) != base;
    EXPECT_TRUE(inked);
}

TEST_F(OutputViewTest, ContextMenuEditsCopiesAndSelectsAllAndCanBeExtended)
{
    Append({"one", "二"});
    m_view.SetContextMenuExtender([](QMenu &menu) { menu.addAction(QStringLiteral("extra")); });
    QGuiApplication::clipboard()->clear();
    std::unique_ptr<QMenu> menu(m_view.CreateContextMenu(nullptr));
    QStringList texts;
    for (QAction *action : menu->actions())
        if (!action->isSeparator())
            texts << action->text();
    EXPECT_EQ(texts, (QStringList {QStringLiteral("撤消(&U)"), QStringLiteral("重做(&R)"),
                                   QStringLiteral("剪切(&T)"), QStringLiteral("复制(&C)"),
                                   QStringLiteral("粘贴(&P)"), QStringLiteral("删除(&D)"),
                                   QStringLiteral("全选(&A)"), QStringLiteral("extra")}));
    // Each is enabled only when it can act: nothing selected, nothing to undo or paste.
    const auto enabled = [&menu] {
        std::vector<std::string> names;
        for (const char *name : {"undo", "redo", "cut", "copy", "paste", "delete", "selectAll"}) {
            const QAction *action = menu->findChild<QAction *>(QLatin1String(name));
            if (!action)
                ADD_FAILURE() << "no action " << name;
            else if (action->isEnabled())
                names.push_back(name);
        }
        return names;
    };
    EXPECT_EQ(enabled(), (std::vector<std::string> {"selectAll"}));

    menu->findChild<QAction *>(QStringLiteral("selectAll"))->trigger();
    EXPECT_EQ(m_view.SelectedText(), QStringLiteral("one\n二\n"));
    menu.reset(m_view.CreateContextMenu(nullptr));
    EXPECT_EQ(enabled(), (std::vector<std::string> {"cut", "copy", "delete", "selectAll"}));
    menu->findChild<QAction *>(QStringLiteral("copy"))->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("one\n二\n"));

    // Delete, then undo and redo from the menu.
    menu.reset(m_view.CreateContextMenu(nullptr));
    EXPECT_EQ(enabled(),
              (std::vector<std::string> {"cut", "copy", "paste", "delete", "selectAll"}));
    menu->findChild<QAction *>(QStringLiteral("delete"))->trigger();
    EXPECT_TRUE(m_view.Text().Empty());
    menu.reset(m_view.CreateContextMenu(nullptr));
    EXPECT_EQ(enabled(), (std::vector<std::string> {"undo", "paste"}));
    menu->findChild<QAction *>(QStringLiteral("undo"))->trigger();
    EXPECT_EQ(platform::FromAnsi(m_view.Text().Line(1)), "二");
    menu.reset(m_view.CreateContextMenu(nullptr));
    EXPECT_EQ(enabled(),
              (std::vector<std::string> {"redo", "cut", "copy", "paste", "delete", "selectAll"}));
    menu->findChild<QAction *>(QStringLiteral("redo"))->trigger();
    EXPECT_TRUE(m_view.Text().Empty());

    // Paste and cut.
    menu.reset(m_view.CreateContextMenu(nullptr));
    QGuiApplication::clipboard()->setText(QStringLiteral("剪贴"));
    menu->findChild<QAction *>(QStringLiteral("paste"))->trigger();
    EXPECT_EQ(platform::FromAnsi(m_view.Text().Line(0)), "剪贴");
    m_view.SetSelection({{0, 0}, {0, 2}});
    menu.reset(m_view.CreateContextMenu(nullptr));
    menu->findChild<QAction *>(QStringLiteral("cut"))->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("剪"));
    EXPECT_EQ(platform::FromAnsi(m_view.Text().Line(0)), "贴");
}

TEST_F(OutputViewTest, OnlyEditKeysChangeTheText)
{
    m_view.setFocus();
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    const text::Selection caretAtStart {{0, 0}, {0, 0}};
    const text::Selection all {{0, 0}, {2, 0}};
    struct Key
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        text::Selection before;
        bool change;
    };
    const Key keys[] = {
            {Qt::Key_Home, Qt::ControlModifier, caretAtStart, false}, // the caret at the very start
            {Qt::Key_Backspace, {}, caretAtStart, false}, // nothing before the caret
            {Qt::Key_X, Qt::ControlModifier, caretAtStart, false}, // cut with nothing selected
            {Qt::Key_Right, Qt::ShiftModifier, caretAtStart, false},
            {Qt::Key_C, Qt::ControlModifier, all, false},
            {Qt::Key_Insert, Qt::ControlModifier, all, false},
            {Qt::Key_PageDown, {}, caretAtStart, false},
            {Qt::Key_A, Qt::ControlModifier, caretAtStart, false},
            {Qt::Key_Escape, {}, caretAtStart, false},
            {Qt::Key_F5, {}, caretAtStart, false},
            {Qt::Key_Z, Qt::ControlModifier, caretAtStart, false}, // nothing to undo
            {Qt::Key_Y, Qt::ControlModifier, caretAtStart, false}, // nothing to redo
            {Qt::Key_A, {}, caretAtStart, true},
            {Qt::Key_Return, {}, caretAtStart, true},
            {Qt::Key_Delete, {}, all, true}, // the whole text is selected
            {Qt::Key_Backspace, {}, {{1, 1}, {1, 1}}, true},
            {Qt::Key_V, Qt::ControlModifier, caretAtStart, true},
            {Qt::Key_Insert, Qt::ShiftModifier, caretAtStart, true},
            {Qt::Key_X, Qt::ControlModifier, all, true}, // cut of the selection
            {Qt::Key_Delete, Qt::ShiftModifier, all, true}, // cut of the selection
    };
    for (const Key &key : keys) {
        SCOPED_TRACE(QKeySequence(key.key | key.modifiers).toString().toStdString());
        m_view.Clear();
        Append({"one", "two"});
        m_view.SetSelection(key.before);
        QSignalSpy edited(&m_view, &OutputView::Edited);
        QTest::keyClick(&m_view, key.key, key.modifiers);
        EXPECT_EQ(edited.size(), key.change ? 1 : 0);
        EXPECT_EQ(m_view.Text().Modified(), key.change);
        if (!key.change) {
            EXPECT_EQ(m_view.Text().Line(0).Bytes(), "one");
            EXPECT_EQ(m_view.Text().LineCount(), 3u);
        }
    }
    m_view.Clear();
    Append({"one", "two"});
    QSignalSpy edited(&m_view, &OutputView::Edited);
    QInputMethodEvent compose(QString(), {});
    compose.setCommitString(QStringLiteral("输入"));
    QApplication::sendEvent(&m_view, &compose);
    EXPECT_EQ(edited.size(), 1);
    EXPECT_EQ(platform::FromAnsi(m_view.Text().Line(0)), "输入one");
}

TEST_F(OutputViewTest, ASelectionOutsideTheTextIsBroughtIntoIt)
{
    Append({"abc", "文字"});
    m_view.SetSelection({{0, 9}, {5, 0}});
    EXPECT_EQ(m_view.CurrentSelection().anchor, (text::TextPosition {0, 3}));
    // A line past the last: the empty line after the last line break.
    EXPECT_EQ(m_view.CurrentSelection().cursor, (text::TextPosition {2, 0}));
    m_view.SetSelection({{1, 9}, {1, 9}});
    EXPECT_EQ(m_view.CurrentSelection().cursor, (text::TextPosition {1, 4}));
    m_view.SetSelection({{1, 3}, {1, 3}}); // inside 字
    EXPECT_EQ(m_view.CurrentSelection().cursor, (text::TextPosition {1, 2}));
}

TEST_F(OutputViewTest, ClearForgetsTheLinesAndTheWidestOfThem)
{
    m_view.SetLineWrap(false);
    Append({std::string(300, 'w'), "short", "lines"});
    m_view.SetSelection({{0, 10}, {2, 2}});
    ASSERT_GT(m_view.horizontalScrollBar()->maximum(), 0);

    m_view.Clear();
    EXPECT_TRUE(m_view.Store().Empty());
    EXPECT_TRUE(m_view.CurrentSelection().Empty());
    EXPECT_EQ(m_view.horizontalScrollBar()->maximum(), 0);
    // The next listing's horizontal range is that of its own lines.
    Append({"short", "lines"});
    EXPECT_EQ(m_view.horizontalScrollBar()->maximum(), 0);
    const std::string wide(100, 'x');
    Append({wide});
    EXPECT_EQ(m_view.horizontalScrollBar()->maximum(),
              static_cast<int>(std::ceil(Advance(wide.c_str()))) + 2 * OutputView::kMargin
                      - m_view.viewport()->width());
}

TEST_F(OutputViewTest, DeleteAndControlCharactersTakeTheRoomOfTheBlankTheyAreDrawnAs)
{
    Append({"a b"});
    const QImage blank = m_view.viewport()->grab().toImage();
    // Each of them between two letters is painted as "a b" is, and the caret after it, and a
    // click on the last letter, land where they do in "a b".
    for (const char *control : {"\x7F", "\x01", "\t", "\x1F"}) {
        SCOPED_TRACE(static_cast<int>(*control));
        m_view.Clear();
        Append({std::string("a") + control + "b"});
        EXPECT_EQ(m_view.viewport()->grab().toImage(), blank);
        m_view.SetSelection({{0, 2}, {0, 2}});
        EXPECT_EQ(m_view.CursorRect().left(),
                  OutputView::kMargin + static_cast<int>(std::floor(Advance("a "))));
        const TextPosition onB = m_view.PositionAt(At(0, Advance("a ") + 1));
        EXPECT_EQ(onB, (TextPosition {0, 2}));
    }
}

TEST_F(OutputViewTest, SettlingTheRowsOfWrappedLinesAfterAWalkKeepsFollowingTheEnd)
{
    // Words a little over half the view's width take a row each, where the estimate from the
    // line's width gives them about half a row: settled, the text grows.
    const std::string word(28, 'w');
    std::vector<std::string> lines;
    for (int i = 0; i < 200; ++i) {
        std::string line = "line " + std::to_string(i);
        if (i % 2 == 0) {
            for (int k = 0; k < 10; ++k)
                line += " " + word;
        }
        lines.push_back(line);
    }
    m_view.SetBusy(true);
    Append(lines);
    m_view.SetBusy(false);
    ASSERT_EQ(Vertical()->value(), Vertical()->maximum());
    const int settled = RangeOfRows(WrappedRows(lines) + 1); // and the empty last line
    // The text's lines may be counted exactly as they come, or estimated and settled later:
    // either way the range never passes the settled one, and ends at it.
    ASSERT_LE(Vertical()->maximum(), settled);

    EXPECT_TRUE(QTest::qWaitFor([&] { return Vertical()->maximum() == settled; }));
    EXPECT_EQ(Vertical()->value(), Vertical()->maximum());
    EXPECT_EQ(BottomLine(), 200u);
}

TEST_F(OutputViewTest, AResizeKeepsTheRowWithinAWrappedTopLine)
{
    std::vector<std::string> lines = Numbered(0, 100);
    lines[40].clear();
    for (int i = 0; i < 60; ++i)
        lines[40] += "word ";
    Append(lines);
    QApplication::processEvents();
    m_view.ScrollToRow(40, 3);
    using Row = std::pair<std::size_t, std::size_t>;
    ASSERT_EQ(m_view.TopRow(), (Row {40, 3}));
    // Narrower and wider again: the line keeps more than four rows.
    for (const int width : {150, 300, 220}) {
        SCOPED_TRACE(width);
        m_view.resize(width, 200);
        QApplication::processEvents();
        EXPECT_EQ(m_view.TopRow(), (Row {40, 3}));
    }
}

TEST_F(OutputViewTest, LeftAndRightWithoutShiftCollapseASelectionToItsStartAndEnd)
{
    Append({"first line", "second line"});
    m_view.setFocus();
    struct Case
    {
        text::Selection selection;
        Qt::Key key;
        TextPosition caret;
    };
    const Case cases[] = {
            {{{0, 2}, {0, 6}}, Qt::Key_Right, {0, 6}},
            {{{0, 6}, {0, 2}}, Qt::Key_Right, {0, 6}},
            {{{1, 3}, {0, 2}}, Qt::Key_Right, {1, 3}},
            {{{0, 0}, {0, 10}}, Qt::Key_Right, {0, 10}}, // stays on the line it ends in
            {{{0, 2}, {0, 6}}, Qt::Key_Left, {0, 2}},
            {{{0, 6}, {0, 2}}, Qt::Key_Left, {0, 2}},
            {{{0, 2}, {1, 3}}, Qt::Key_Left, {0, 2}},
            {{{1, 0}, {1, 5}}, Qt::Key_Left, {1, 0}}, // stays on the line it starts in
            // Without a selection they move by one character.
            {{{0, 2}, {0, 2}}, Qt::Key_Right, {0, 3}},
            {{{1, 0}, {1, 0}}, Qt::Key_Left, {0, 10}},
    };
    for (const Case &c : cases) {
        const auto place = [](TextPosition at) {
            return std::to_string(at.line) + ":" + std::to_string(at.offset);
        };
        SCOPED_TRACE(place(c.selection.anchor) + " to " + place(c.selection.cursor)
                     + (c.key == Qt::Key_Right ? ", Right" : ", Left"));
        m_view.SetSelection(c.selection);
        QTest::keyClick(&m_view, c.key);
        EXPECT_EQ(m_view.CurrentSelection().cursor, c.caret);
        EXPECT_TRUE(m_view.CurrentSelection().Empty());
    }
}

TEST_F(OutputViewTest, AClickPutsTheCaretBeforeOrAfterACharacterByTheHalfItHits)
{
    Append({"ab文c"});
    struct Case
    {
        const char *before, *character;
        bool rightHalf;
        std::size_t offset;
    };
    const Case cases[] = {
            {"", "a", false, 0},     {"", "a", true, 1},
            {"a", "b", false, 1},    {"a", "b", true, 2},
            {"ab", "文", false, 2},  {"ab", "文", true, 4}, // the double-byte one, twice as wide
            {"ab文", "c", false, 4}, {"ab文", "c", true, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.character) + (c.rightHalf ? " right" : " left"));
        const double width = Advance(c.character);
        const double x = Advance(c.before) + (c.rightHalf ? width * 3 / 4 : width / 4);
        QTest::mouseClick(m_view.viewport(), Qt::LeftButton, {}, At(0, x));
        EXPECT_EQ(m_view.CurrentSelection().cursor, (TextPosition {0, c.offset}));
        EXPECT_TRUE(m_view.CurrentSelection().Empty());
    }
}

TEST_F(OutputViewTest, TripleClickSelectsTheLineWithItsBreakAndADragGoesOnByLines)
{
    Append({"root", "├─文件.txt", "|目录 name"});
    const std::uint64_t interval = DoubleClickInterval();
    const int near = QGuiApplication::styleHints()->startDragDistance() - 1;
    struct Case
    {
        const char *what;
        int row, count;
        std::uint64_t pause;
        QPoint moved; // where the last click is, from the first
        QString selected;
    };
    const Case cases[] = {
            {"double click", 2, 2, 0, {}, QStringLiteral("目录")},
            {"triple click", 1, 3, 0, {}, QStringLiteral("├─文件.txt\n")},
            {"triple click on the last listed line", 2, 3, 0, {}, QStringLiteral("|目录 name\n")},
            {"third click a little off", 1, 3, 0, {near, 0}, QStringLiteral("├─文件.txt\n")},
            {"third click too late", 1, 3, interval, {}, QString()},
            {"third click too far", 1, 3, 0, {0, m_view.RowHeight()}, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QPoint first = At(c.row, Advance("|目") + 1);
        // The last click lands where `moved` puts it; the ones before on `first`.
        if (c.moved.isNull()) {
            Clicks(first, c.count, c.pause);
        } else {
            Clicks(first, c.count - 1);
            m_clickTime -= 10 * interval; // the double click just ended
            Clicks(first + c.moved, 1, c.pause);
        }
        EXPECT_EQ(m_view.SelectedText(), c.selected);
    }

    // A drag after the triple click takes whole lines, down and up, and keeps the first line.
    Clicks(At(1, 5), 3, 0, true);
    DragTo(At(2, 3));
    EXPECT_EQ(m_view.SelectedText(), QStringLiteral("├─文件.txt\n|目录 name\n"));
    DragTo(At(0, 30));
    EXPECT_EQ(m_view.SelectedText(), QStringLiteral("root\n├─文件.txt\n"));
    EXPECT_EQ(m_view.CurrentSelection().cursor, (TextPosition {0, 0}));
    DragTo(At(1, 1), true);
    EXPECT_EQ(m_view.SelectedText(), QStringLiteral("├─文件.txt\n"));
}

TEST_F(OutputViewTest, ADragWithinTheTripleClickedLineKeepsItSelectedForwards)
{
    Append({"root", "├─文件.txt", "|目录 name"});
    struct Case
    {
        const char *what;
        int row;
        double from, to; // the x of the clicks and of the drag
        text::Selection selected;
    };
    const Case cases[] = {
            {"rightwards", 1, 5, Advance("├─文件"), {{1, 0}, {2, 0}}},
            {"leftwards", 1, Advance("├─文件"), 1, {{1, 0}, {2, 0}}},
            {"past the line's end", 1, 5, 200, {{1, 0}, {2, 0}}},
            {"on the last listed line", 2, Advance("|目录"), 2, {{2, 0}, {3, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Clicks(At(c.row, c.from), 3, 0, true);
        DragTo(At(c.row, c.to));
        EXPECT_EQ(m_view.CurrentSelection().anchor, c.selected.anchor);
        EXPECT_EQ(m_view.CurrentSelection().cursor, c.selected.cursor);
        DragTo(At(c.row, (c.from + c.to) / 2), true);
        EXPECT_EQ(m_view.CurrentSelection().anchor, c.selected.anchor);
        EXPECT_EQ(m_view.CurrentSelection().cursor, c.selected.cursor);
    }
}

TEST_F(OutputViewTest, SelectionsByKeyboardAndSelectAllAreOfferedAsThePrimarySelection)
{
    Append({"root", "├─文件.txt", "|目录 name"});
    std::vector<std::unique_ptr<QMimeData>> offers;
    m_view.SetPrimarySelectionTarget(
            [&](std::unique_ptr<QMimeData> offer) { offers.push_back(std::move(offer)); });
    const auto lastOffer = [&] { return offers.empty() ? QString() : offers.back()->text(); };

    QTest::keyClick(&m_view, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&m_view, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&m_view, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(lastOffer(), QStringLiteral("ro"));
    QTest::keyClick(&m_view, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(lastOffer(), QStringLiteral("root\n├"));

    // Moves that only move the caret offer nothing: the last selection stays offered.
    const std::size_t offered = offers.size();
    QTest::keyClick(&m_view, Qt::Key_Right);
    QTest::keyClick(&m_view, Qt::Key_End);
    EXPECT_EQ(offers.size(), offered);

    QTest::keyClick(&m_view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(lastOffer(), QStringLiteral("root\n├─文件.txt\n|目录 name\n"));
    EXPECT_TRUE(offers.back()->hasText());

    // A drag is offered as before.
    QTest::mousePress(m_view.viewport(), Qt::LeftButton, {}, At(2, 0));
    QTest::mouseMove(m_view.viewport(), At(2, Advance("|目录")));
    QTest::mouseRelease(m_view.viewport(), Qt::LeftButton, {}, At(2, Advance("|目录")));
    EXPECT_EQ(lastOffer(), QStringLiteral("|目录"));

    // The text offered last stays when the view is cleared for the next listing; it was not
    // decoded before anyone asked for it.
    QTest::keyClick(&m_view, Qt::Key_End, Qt::ShiftModifier);
    m_view.Clear();
    Append({"next"});
    EXPECT_EQ(lastOffer(), QStringLiteral("|目录 name"));
}

} // namespace
} // namespace tresvane::testing
