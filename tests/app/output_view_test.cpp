// The output view on its own, on the offscreen display: following the end, wrapping, scrolling,
// selection by mouse and keyboard, the copied text, the context menu and which keys are changes.

#include "app/output_view.h"
#include "platform/codepage.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tresvane::testing {
namespace {

using app::OutputView;
using app::TextPosition;

class OutputViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_view.setFont(OutputView::DefaultFont());
        m_view.resize(300, 200);
        m_view.show();
        QApplication::processEvents();
    }

    void Append(const std::vector<std::string> &lines)
    {
        for (const std::string &line : lines)
            m_view.Store().Append(platform::ToAnsi(line));
        m_view.LinesAppended();
    }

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

    static constexpr std::chrono::hours kLongerThanAnyUptime {24 * 365 * 100};

    OutputView m_view;
};

TEST_F(OutputViewTest, FollowsTheEndOnlyWhileScrolledToTheBottom)
{
    Append(Numbered(0, 200));
    ASSERT_GT(Vertical()->maximum(), 0);
    EXPECT_EQ(Vertical()->value(), Vertical()->maximum());
    const int bottomRow
            = (m_view.viewport()->height() - OutputView::kMargin) / m_view.RowHeight() - 1;
    EXPECT_EQ(m_view.PositionAt(At(bottomRow, 0)).line, 199u);

    Append(Numbered(200, 300));
    EXPECT_EQ(Vertical()->value(), Vertical()->maximum());
    EXPECT_EQ(m_view.PositionAt(At(bottomRow, 0)).line, 299u);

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
    EXPECT_EQ(m_view.PositionAt(At(bottomRow, 0)).line, 400u);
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
    EXPECT_EQ(m_view.PositionAt(At(bottomRow, 0)).line, 99u);
    Append(Numbered(100, 200)); // held back until the interval is over
    EXPECT_EQ(Vertical()->maximum(), shown);
    EXPECT_EQ(m_view.PositionAt(At(bottomRow, 0)).line, 99u);
    // Lines held back are still the view's: the caret can go to them.
    QTest::keyClick(&m_view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(m_view.GetSelection().cursor.line, 199u);
    m_view.SetBusy(false); // the end of the walk shows them all
    EXPECT_EQ(Vertical()->value(), Vertical()->maximum());
    EXPECT_EQ(m_view.PositionAt(At(bottomRow, 0)).line, 199u);

    // Once the interval is over, the lines held back show without further lines coming.
    m_view.SetBusyRefreshInterval(std::chrono::milliseconds(30));
    m_view.SetBusy(true);
    Append(Numbered(200, 201));
    Append(Numbered(201, 300));
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_view.PositionAt(At(bottomRow, 0)).line == 299u; }));
    EXPECT_EQ(Vertical()->value(), Vertical()->maximum());
    m_view.SetBusy(false);
}

TEST_F(OutputViewTest, FirstLinesOfAWalkAndAfterAClearShowAtOnceHoweverLongTheInterval)
{
    m_view.SetBusyRefreshInterval(kLongerThanAnyUptime);
    m_view.SetBusy(true);
    Append(Numbered(0, 100));
    EXPECT_EQ(BottomLine(), 99u);
    Append(Numbered(100, 200));
    EXPECT_EQ(BottomLine(), 99u); // held back: the interval has only begun

    // The next listing, in the same walk, shows its first lines at once too.
    m_view.Clear();
    Append(Numbered(0, 50));
    EXPECT_EQ(BottomLine(), 49u);
    EXPECT_EQ(Vertical()->value(), Vertical()->maximum());
    Append(Numbered(50, 60));
    EXPECT_EQ(BottomLine(), 49u);
    m_view.SetBusy(false);
    EXPECT_EQ(BottomLine(), 59u);

    // So does the next walk, though the last refresh was a moment ago.
    m_view.SetBusy(true);
    Append(Numbered(60, 70));
    EXPECT_EQ(BottomLine(), 69u);
    Append(Numbered(70, 80));
    EXPECT_EQ(BottomLine(), 69u);
    m_view.SetBusy(false);
    EXPECT_EQ(BottomLine(), 79u);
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
    EXPECT_EQ(Vertical()->maximum(),
              100 * m_view.RowHeight() + 2 * OutputView::kMargin - m_view.viewport()->height());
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
    EXPECT_EQ(m_view.GetSelection().cursor, (TextPosition {499, 8}));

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
    EXPECT_EQ(copied(QKeySequence::Copy), QStringLiteral("root\n├─文件.txt\n|目录 name"));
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

TEST_F(OutputViewTest, ContextMenuCopiesAndSelectsAllAndCanBeExtended)
{
    Append({"one", "二"});
    m_view.SetContextMenuExtender([](QMenu &menu) { menu.addAction(QStringLiteral("extra")); });
    std::unique_ptr<QMenu> menu(m_view.CreateContextMenu(nullptr));
    QStringList texts;
    for (QAction *action : menu->actions())
        if (!action->isSeparator())
            texts << action->text();
    ASSERT_EQ(texts.size(), 3);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("复制")));
    EXPECT_TRUE(texts[1].startsWith(QStringLiteral("全选")));
    EXPECT_EQ(texts[2], QStringLiteral("extra"));
    QAction *copy = menu->findChild<QAction *>(QStringLiteral("copy"));
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->isEnabled());

    menu->findChild<QAction *>(QStringLiteral("selectAll"))->trigger();
    EXPECT_EQ(m_view.SelectedText(), QStringLiteral("one\n二"));
    menu.reset(m_view.CreateContextMenu(nullptr));
    copy = menu->findChild<QAction *>(QStringLiteral("copy"));
    ASSERT_TRUE(copy->isEnabled());
    QGuiApplication::clipboard()->clear();
    copy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("one\n二"));
}

TEST_F(OutputViewTest, OnlyChangesGoToTheEditHandler)
{
    Append({"one", "two"});
    std::vector<QEvent::Type> changes;
    m_view.SetEditHandler([&](QEvent &change) { changes.push_back(change.type()); });
    m_view.setFocus();
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    struct Key
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool change;
    };
    const Key keys[] = {
            {Qt::Key_Home, Qt::ControlModifier, false}, // the caret at the very start
            {Qt::Key_Backspace, {}, false}, // nothing before the caret
            {Qt::Key_X, Qt::ControlModifier, false}, // cut with nothing selected
            {Qt::Key_Right, Qt::ShiftModifier, false},
            {Qt::Key_C, Qt::ControlModifier, false},
            {Qt::Key_Insert, Qt::ControlModifier, false},
            {Qt::Key_PageDown, {}, false},
            {Qt::Key_A, Qt::ControlModifier, false},
            {Qt::Key_Escape, {}, false},
            {Qt::Key_F5, {}, false},
            {Qt::Key_A, {}, true},
            {Qt::Key_Return, {}, true},
            {Qt::Key_Delete, {}, true}, // the whole text is selected
            {Qt::Key_Backspace, {}, true},
            {Qt::Key_V, Qt::ControlModifier, true},
            {Qt::Key_Insert, Qt::ShiftModifier, true},
            {Qt::Key_X, Qt::ControlModifier, true}, // cut of the selection
    };
    for (const Key &key : keys) {
        SCOPED_TRACE(QKeySequence(key.key | key.modifiers).toString().toStdString());
        changes.clear();
        QTest::keyClick(&m_view, key.key, key.modifiers);
        EXPECT_EQ(changes.size(), key.change ? 1u : 0u);
    }
    changes.clear();
    QInputMethodEvent compose(QString(), {});
    compose.setCommitString(QStringLiteral("输入"));
    QApplication::sendEvent(&m_view, &compose);
    EXPECT_EQ(changes, std::vector<QEvent::Type> {QEvent::InputMethod});
}

} // namespace
} // namespace tresvane::testing
