// Find and go to line in the window, driven by keys as a user drives them: Ctrl+F opens the find
// bar, Enter, F3 and Shift+F3 select the matches round the end of the text, Esc gives the focus
// back, the bar counts the matches, the matches on screen are marked, the text edited in place is
// searched the same way, and Ctrl+G moves the caret to a line.

#include "app/view/find_bar.h"
#include "app/view/go_to_line.h"
#include "text/viewport.h"
#include "window_fixture.h"

#include <QContextMenuEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <optional>

namespace tresvane::testing {
namespace {

using text::Selection;
using text::TextPosition;
using Span = std::pair<TextPosition, TextPosition>;

// The lines of the tests: numbered file lines, with "needle" on the lines in kNeedles.
constexpr std::size_t kLines = 2000;
const std::vector<std::size_t> kNeedles {500, 1200, 1900};

std::string LineText(std::size_t i)
{
    const bool needle = std::find(kNeedles.begin(), kNeedles.end(), i) != kNeedles.end();
    return "|    ├──" + std::string(needle ? "a_needle_" : "file_") + std::to_string(i) + ".txt";
}

// Where "needle" is in such a line.
constexpr std::size_t kNeedleAt = 13;

class FindTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get(), 5000));
        app::OutputView *view = StoreView();
        for (std::size_t i = 0; i < kLines; ++i)
            view->Store().Append(platform::ToAnsi(LineText(i)));
        view->LinesAppended();
        view->setFocus();
        QApplication::processEvents();
    }

    app::FindBar *Bar() const { return Get<app::FindBar>("FindBar"); }
    QLineEdit *BarEdit() const { return Get<QLineEdit>("findEdit"); }
    QString Status() const { return Get<QLabel>("findStatus")->text(); }

    // Waits (at most a few seconds) for the bar to say `status`.
    bool StatusBecomes(const QString &status) const
    {
        return QTest::qWaitFor([&] { return Status() == status; }, 5000);
    }

    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    // The match of "needle" in line `line`.
    static Span Needle(std::size_t line) { return {{line, kNeedleAt}, {line, kNeedleAt + 6}}; }

    // The view's selection: its anchor and its caret.
    Span Selected() const
    {
        const Selection selection = StoreView()->CurrentSelection();
        return {selection.anchor, selection.cursor};
    }

    // True when the caret of the view is on screen.
    bool CaretInSight() const
    {
        return StoreView()->viewport()->rect().contains(StoreView()->CursorRect());
    }
};

TEST_F(FindTest, CtrlFOpensTheBarWithTheSelectedTextAndEscGivesTheFocusBack)
{
    StoreView()->SetSelection({Needle(1200).first, Needle(1200).second});
    Press(Qt::Key_F, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_TRUE(Bar()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), BarEdit());
    EXPECT_EQ(BarEdit()->text(), QStringLiteral("needle"));
    EXPECT_EQ(BarEdit()->selectedText(), QStringLiteral("needle")); // typing replaces it
    // The bar lies under the view, as wide as it is.
    EXPECT_EQ(Bar()->geometry().top(), View()->geometry().bottom() + 1);
    EXPECT_EQ(Bar()->width(), View()->width());

    Press(Qt::Key_Escape);
    EXPECT_FALSE(Bar()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), View());
    EXPECT_EQ(Selected(), Needle(1200));
}

TEST_F(FindTest, EnterAndF3FindTheNextMatchAndShiftF3ThePreviousRoundTheEnd)
{
    Press(Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(BarEdit(), QStringLiteral("NEEDLE"));
    Press(Qt::Key_Return);
    EXPECT_EQ(Selected(), Needle(500));
    EXPECT_TRUE(CaretInSight());
    EXPECT_EQ(QApplication::focusWidget(), BarEdit()); // the next Enter finds on

    struct Step
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::size_t line;
        const char *status;
    };
    const std::vector<Step> steps {
            {Qt::Key_F3, {}, 1200, "第 2 个，共 3 个"},
            {Qt::Key_Return, {}, 1900, "第 3 个，共 3 个"},
            {Qt::Key_F3, {}, 500, "第 1 个，共 3 个（已从头开始）"},
            {Qt::Key_F3, Qt::ShiftModifier, 1900, "第 3 个，共 3 个（已从末尾开始）"},
            {Qt::Key_Return, Qt::ShiftModifier, 1200, "第 2 个，共 3 个"},
    };
    for (const Step &step : steps) {
        Press(step.key, step.modifiers);
        EXPECT_EQ(Selected(), Needle(step.line)) << step.line;
        EXPECT_TRUE(CaretInSight()) << step.line;
        EXPECT_TRUE(StatusBecomes(QString::fromUtf8(step.status))) << Status().toStdString();
    }

    // F3 from the view itself goes on from its selection, the focus staying there.
    StoreView()->setFocus();
    Press(Qt::Key_F3);
    EXPECT_EQ(Selected(), Needle(1900));
    EXPECT_EQ(QApplication::focusWidget(), View());
}

TEST_F(FindTest, TheBarTellsThePlaceOfTheMatchAmongAllAndCountsLinesThatArrive)
{
    Press(Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(BarEdit(), QStringLiteral("needle"));
    EXPECT_TRUE(StatusBecomes(QStringLiteral("共 3 个"))) << Status().toStdString();
    Press(Qt::Key_Return);
    Press(Qt::Key_Return);
    EXPECT_EQ(Status(), QStringLiteral("第 2 个，共 3 个"));

    // Lines that arrive (as in a walk) are counted on.
    app::OutputView *view = StoreView();
    view->Store().Append(platform::ToAnsi("|    ├──needle_last"));
    view->Store().Append(platform::ToAnsi("|    ├──NEEDLE again, needle"));
    view->LinesAppended();
    EXPECT_TRUE(StatusBecomes(QStringLiteral("第 2 个，共 6 个"))) << Status().toStdString();

    // Only the same case, with 区分大小写.
    Get<QCheckBox>("findCaseSensitive")->click();
    EXPECT_TRUE(StatusBecomes(QStringLiteral("第 2 个，共 5 个"))) << Status().toStdString();
    Get<QCheckBox>("findCaseSensitive")->click();

    struct Case
    {
        QString typed;
        QString status;
    };
    const std::vector<Case> cases {
            {QStringLiteral("no such name"), QStringLiteral("找不到")},
            {QStringLiteral("needle\U0001F600"), QStringLiteral("找不到（有 GBK 中没有的字符）")},
            {QStringLiteral("├──a_"), QStringLiteral("共 3 个")},
            {QString(), QString()},
    };
    for (const Case &c : cases) {
        BarEdit()->selectAll();
        if (c.typed.isEmpty())
            Press(Qt::Key_Delete);
        else if (c.typed.toLatin1() != c.typed.toUtf8()) // QTest types Latin-1 only
            BarEdit()->insert(c.typed);
        else
            QTest::keyClicks(BarEdit(), c.typed);
        EXPECT_TRUE(StatusBecomes(c.status)) << Status().toStdString();
    }
    // A find that finds nothing says so at once and leaves the selection.
    QTest::keyClicks(BarEdit(), QStringLiteral("nothing like it"));
    const Span before = Selected();
    Press(Qt::Key_Return);
    EXPECT_EQ(Status(), QStringLiteral("找不到"));
    EXPECT_EQ(Selected(), before);
}

TEST_F(FindTest, GoingRoundTheEndReachesTheMatchOnTheCaretsOwnLineBeforeAndAfterAnEdit)
{
    // "needle_1200" is on line 1200 alone: next from after it and previous from before it go
    // round the end of the text to come back to it.
    const std::size_t line = 1200;
    const std::size_t bytes = platform::ToAnsi(LineText(line)).Size();
    const Span only {{line, kNeedleAt}, {line, kNeedleAt + 11}};
    Press(Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(BarEdit(), QStringLiteral("needle_1200"));
    ASSERT_TRUE(StatusBecomes(QStringLiteral("共 1 个"))) << Status().toStdString();
    StoreView()->SetSelection({{line, bytes}, {line, bytes}});
    Press(Qt::Key_F3);
    EXPECT_EQ(Selected(), only);
    EXPECT_EQ(Status(), QStringLiteral("第 1 个，共 1 个（已从头开始）"));
    StoreView()->SetSelection({{line, 0}, {line, 0}});
    Press(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), only);
    EXPECT_EQ(Status(), QStringLiteral("第 1 个，共 1 个（已从末尾开始）"));

    // The same after a change at the start of the text.
    StoreView()->SetSelection({});
    StoreView()->setFocus();
    Press(Qt::Key_X);
    ASSERT_TRUE(StoreView()->Text().Modified());
    ASSERT_EQ(platform::FromAnsi(StoreView()->Text().Line(line)), LineText(line));
    struct Step
    {
        std::size_t caret;
        Qt::KeyboardModifiers modifiers;
        const char *status;
    };
    for (const Step &step : {Step {bytes, {}, "第 1 个，共 1 个（已从头开始）"},
                             Step {0, Qt::ShiftModifier, "第 1 个，共 1 个（已从末尾开始）"}}) {
        SCOPED_TRACE(step.status);
        StoreView()->SetSelection({{line, step.caret}, {line, step.caret}});
        Press(Qt::Key_F3, step.modifiers);
        EXPECT_EQ(Selected(), only);
        EXPECT_TRUE(StatusBecomes(QString::fromUtf8(step.status))) << Status().toStdString();
    }
}

TEST_F(FindTest, AnAtSignIsNotFoundInACharacterWhoseTrailByteLooksLikeOne)
{
    // 丂 is 0x81 0x40, its trail byte that of "@".
    app::OutputView *view = StoreView();
    for (const char *line : {"|    ├──丂丂.txt", "|    ├──mail@host.txt", "|    ├──丂.txt"})
        view->Store().Append(platform::ToAnsi(line));
    view->LinesAppended();
    ASSERT_EQ(view->Store().Line(kLines).Bytes().substr(11, 4), "\x81\x40\x81\x40");
    const Span at {{kLines + 1, 15}, {kLines + 1, 16}};
    Press(Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(BarEdit(), QStringLiteral("@"));
    EXPECT_TRUE(StatusBecomes(QStringLiteral("共 1 个"))) << Status().toStdString();
    Press(Qt::Key_Return);
    EXPECT_EQ(Selected(), at);
    EXPECT_EQ(Status(), QStringLiteral("第 1 个，共 1 个"));
    Press(Qt::Key_Return);
    EXPECT_EQ(Selected(), at);
    EXPECT_EQ(Status(), QStringLiteral("第 1 个，共 1 个（已从头开始）"));
    Press(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), at);
}

TEST_F(FindTest, TheCountOfTheNextListingIsItsOwn)
{
    // A listing of long lines, counted a slice of lines at a time, then Start lists a small tree
    // whose matches lie past the first of those slices.
    app::OutputView *view = StoreView();
    view->Clear();
    for (int i = 0; i < 100; ++i)
        view->Store().Append(platform::ToAnsi("needle needle " + std::string(20000, '-')));
    view->LinesAppended();
    Press(Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(BarEdit(), QStringLiteral("needle"));
    ASSERT_TRUE(StatusBecomes(QStringLiteral("共 200 个"))) << Status().toStdString();
    Press(Qt::Key_F3, Qt::ShiftModifier);
    ASSERT_TRUE(StatusBecomes(QStringLiteral("第 200 个，共 200 个（已从末尾开始）")))
            << Status().toStdString();

    for (int i = 0; i < 40; ++i)
        m_tree.File("file_" + std::to_string(i) + ".txt");
    m_tree.File("sub/needle_1.txt");
    m_tree.File("sub/needle_2.txt");
    Choose(m_tree.Root());
    Start()->click();
    ASSERT_EQ(StoreView(), view);
    ASSERT_EQ(view->Store().LineCount(), 44u);
    EXPECT_TRUE(StatusBecomes(QStringLiteral("共 2 个"))) << Status().toStdString();
    for (const char *status : {"第 1 个，共 2 个", "第 2 个，共 2 个"}) {
        Press(Qt::Key_F3);
        EXPECT_GE(Selected().first.line, 42u);
        EXPECT_TRUE(StatusBecomes(QString::fromUtf8(status))) << Status().toStdString();
    }
}

// True when some pixel of `area` of the view's picture has the colour of a match.
bool Marked(const QImage &picture, const QRect &area)
{
    const QColor found(255, 214, 102);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (picture.pixelColor(x, y) == found)
                return true;
        }
    }
    return false;
}

TEST_F(FindTest, MarksTheMatchesOnScreenWhileTheBarIsOpen)
{
    app::OutputView *view = StoreView();
    view->ScrollToRow(495);
    const auto rowOf = [&](std::size_t line) {
        const int top = app::OutputView::kMargin
                        + static_cast<int>(line - view->TopRow().first) * view->RowHeight();
        return QRect(0, top, view->viewport()->width(), view->RowHeight());
    };
    const QRect needleRow = rowOf(500);
    const QRect otherRow = rowOf(498);
    ASSERT_TRUE(view->viewport()->rect().contains(needleRow));
    EXPECT_FALSE(Marked(view->viewport()->grab().toImage(), needleRow));

    Press(Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(BarEdit(), QStringLiteral("needle"));
    QApplication::processEvents();
    ASSERT_EQ(view->TopRow().first, 495u);
    const QImage marked = view->viewport()->grab().toImage();
    EXPECT_TRUE(Marked(marked, needleRow));
    EXPECT_FALSE(Marked(marked, otherRow));

    Press(Qt::Key_Escape);
    EXPECT_FALSE(Marked(view->viewport()->grab().toImage(), needleRow));
}

TEST_F(FindTest, AFoundMatchComesIntoSightWithRowsOfContextAroundIt)
{
    app::OutputView *view = StoreView();
    const int context = static_cast<int>(text::Viewport::kContextRows);
    // The rows in full sight above and below the caret's row.
    const auto rowsAbove = [&](const QRect &caret) { return caret.top() / caret.height(); };
    const auto rowsBelow = [&](const QRect &caret, int height) {
        return (height - caret.bottom() - 1) / caret.height();
    };
    Press(Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(BarEdit(), QStringLiteral("needle"));
    Press(Qt::Key_Return); // down to line 500
    ASSERT_EQ(Selected(), Needle(500));
    EXPECT_GE(rowsBelow(view->CursorRect(), view->viewport()->height()), context);
    Press(Qt::Key_Return);
    Press(Qt::Key_Return);
    Press(Qt::Key_F3, Qt::ShiftModifier); // up from line 1900 to 1200
    ASSERT_EQ(Selected(), Needle(1200));
    EXPECT_GE(rowsAbove(view->CursorRect()), context);
    EXPECT_GE(rowsBelow(view->CursorRect(), view->viewport()->height()), context);

    // The same after an edit of the text.
    Press(Qt::Key_Escape);
    view->setFocus();
    view->SetSelection({});
    Press(Qt::Key_X); // at the start, away from the matches
    ASSERT_TRUE(view->Text().Modified());
    view->SetSelection({});
    Press(Qt::Key_F, Qt::ControlModifier);
    Press(Qt::Key_Return);
    ASSERT_EQ(Selected(), Needle(500));
    EXPECT_GE(rowsBelow(view->CursorRect(), view->viewport()->height()), context);
    view->SetSelection({view->Text().End(), view->Text().End()});
    Press(Qt::Key_F3, Qt::ShiftModifier);
    Press(Qt::Key_F3, Qt::ShiftModifier);
    ASSERT_EQ(Selected(), Needle(1200));
    EXPECT_GE(rowsAbove(view->CursorRect()), context);
}

TEST_F(FindTest, FindsInTheTextEditedInPlace)
{
    // A character typed at the start: the view keeps the focus and edits its own text.
    Press(Qt::Key_X);
    app::OutputView *view = StoreView();
    ASSERT_TRUE(view->Text().Modified());
    ASSERT_EQ(QApplication::focusWidget(), view);
    view->SetSelection({});

    Press(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(Bar()->isVisible());
    QTest::keyClicks(BarEdit(), QStringLiteral("Needle"));
    EXPECT_TRUE(StatusBecomes(QStringLiteral("共 3 个"))) << Status().toStdString();
    Press(Qt::Key_Return);
    EXPECT_EQ(Selected(), Needle(500));
    EXPECT_EQ(Status(), QStringLiteral("第 1 个，共 3 个"));
    Press(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), Needle(1900));
    EXPECT_TRUE(CaretInSight());
    EXPECT_EQ(Status(), QStringLiteral("第 3 个，共 3 个（已从末尾开始）"));
    // The matches on screen are marked there too.
    EXPECT_FALSE(view->FoundHighlight().FindsNothing());

    // An edit that adds a match is counted.
    view->SetSelection({});
    view->setFocus();
    QTest::keyClicks(view, QStringLiteral("needle "));
    EXPECT_TRUE(StatusBecomes(QStringLiteral("共 4 个"))) << Status().toStdString();
    // And one that takes a match away.
    view->SetSelection({{500, 0}, {501, 0}});
    Press(Qt::Key_Delete);
    EXPECT_TRUE(StatusBecomes(QStringLiteral("共 3 个"))) << Status().toStdString();

    BarEdit()->setFocus();
    Press(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), view);
    EXPECT_TRUE(view->FoundHighlight().FindsNothing());
}

TEST_F(FindTest, CtrlGMovesTheCaretToTheStartOfALineAndRefusesWhatIsNotOne)
{
    Press(Qt::Key_G, Qt::ControlModifier);
    auto *dialog = m_window->findChild<app::GoToLineDialog *>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->isVisible(); }, 5000));
    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("lineNumber"));
    auto *error = dialog->findChild<QLabel *>(QStringLiteral("lineNumberError"));
    ASSERT_TRUE(edit && error);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == edit; }, 5000));

    for (const char *bad : {"abc", "0", "2001", "-3", "1.5"}) {
        edit->clear();
        QTest::keyClicks(edit, QString::fromLatin1(bad));
        Press(Qt::Key_Return);
        EXPECT_TRUE(dialog->isVisible()) << bad;
        EXPECT_TRUE(error->isVisible()) << bad;
        EXPECT_EQ(error->text(), QStringLiteral("请输入 1 到 2000 之间的行号。")) << bad;
    }
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("1500"));
    EXPECT_FALSE(error->isVisible()); // a changed number clears the refusal
    Press(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor(
            [&] { return m_window->findChild<app::GoToLineDialog *>() == nullptr; }, 5000));
    EXPECT_EQ(Selected(), (Span {{1499, 0}, {1499, 0}}));
    EXPECT_TRUE(CaretInSight());
    // The window manager gives the window back its activation; the focus is the view's there.
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get(), 5000));
    EXPECT_EQ(QApplication::focusWidget(), View());

    // The same after an edit, which makes the first line two.
    Press(Qt::Key_Return);
    ASSERT_TRUE(StoreView()->Text().Modified());
    Press(Qt::Key_G, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor(
            [&] { return m_window->findChild<app::GoToLineDialog *>() != nullptr; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return QApplication::focusWidget()
                       && QApplication::focusWidget()->objectName() == "lineNumber";
            },
            5000));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2001"));
    Press(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor(
            [&] { return m_window->findChild<app::GoToLineDialog *>() == nullptr; }, 5000));
    EXPECT_EQ(Selected(), (Span {{2000, 0}, {2000, 0}}));
}

TEST_F(FindTest, GoToLinePlacesTheLineWithRowsOfContextBeforeAndAfterAnEdit)
{
    const int context = static_cast<int>(text::Viewport::kContextRows);
    const auto goTo = [this](const QString &number) {
        Press(Qt::Key_G, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    return QApplication::focusWidget()
                           && QApplication::focusWidget()->objectName() == "lineNumber";
                },
                5000));
        QTest::keyClicks(QApplication::focusWidget(), number);
        Press(Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor(
                [&] { return m_window->findChild<app::GoToLineDialog *>() == nullptr; }, 5000));
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get(), 5000));
    };
    app::OutputView *view = StoreView();
    goTo(QStringLiteral("1500")); // down: rows below it
    ASSERT_EQ(Selected(), (Span {{1499, 0}, {1499, 0}}));
    const QRect below = view->CursorRect();
    EXPECT_GE((view->viewport()->height() - below.bottom() - 1) / below.height(), context);
    goTo(QStringLiteral("1000")); // up: rows above it
    EXPECT_GE(view->CursorRect().top() / view->RowHeight(), context);

    view->SetSelection({});
    Press(Qt::Key_X);
    ASSERT_TRUE(view->Text().Modified());
    goTo(QStringLiteral("1500"));
    ASSERT_EQ(Selected(), (Span {{1499, 0}, {1499, 0}}));
    const QRect editedBelow = view->CursorRect();
    EXPECT_GE((view->viewport()->height() - editedBelow.bottom() - 1) / editedBelow.height(),
              context);
    goTo(QStringLiteral("1000"));
    ASSERT_EQ(Selected(), (Span {{999, 0}, {999, 0}}));
    EXPECT_GE(view->CursorRect().top() / view->RowHeight(), context);
}

TEST(GoToLineDialogTest, TakesEveryLineFromTheFirstToTheLastAndNoOther)
{
    // The count of lines is asked again at the confirmation: a walk may have added some.
    std::size_t lines = 0;
    struct Case
    {
        std::size_t linesWhenOpened, linesWhenConfirmed;
        const char *typed;
        std::optional<std::size_t> chosen; // none: refused
    };
    const Case cases[] = {
            {2000, 2000, "1", 0},
            {2000, 2000, "2000", 1999},
            {2000, 2000, " 2000 ", 1999},
            {1, 1, "1", 0},
            {2000, 2001, "2001", 2000},
            {2000, 2000, "2001", std::nullopt},
            {2000, 2000, "0", std::nullopt},
            {0, 0, "1", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " of " + std::to_string(c.linesWhenConfirmed));
        lines = c.linesWhenOpened;
        app::GoToLineDialog dialog([&] { return lines; });
        auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("lineNumber"));
        auto *error = dialog.findChild<QLabel *>(QStringLiteral("lineNumberError"));
        ASSERT_TRUE(edit && error);
        std::optional<std::size_t> chosen;
        QObject::connect(&dialog, &app::GoToLineDialog::LineChosen,
                         [&](std::size_t line) { chosen = line; });
        dialog.open();
        edit->setText(QString::fromLatin1(c.typed));
        lines = c.linesWhenConfirmed;
        dialog.accept();
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(dialog.isVisible(), !c.chosen);
        EXPECT_EQ(error->isVisible(), !c.chosen);
        EXPECT_EQ(dialog.result(), c.chosen ? QDialog::Accepted : QDialog::Rejected);
    }
}

TEST_F(FindTest, TheContextMenusOfferFindAndGoToLineWithTheirShortcuts)
{
    const auto check = [](QMenu *menu, const char *where) {
        struct Item
        {
            const char *name;
            QKeySequence keys;
        };
        for (const Item &item : {Item {"findAction", QKeySequence(Qt::CTRL | Qt::Key_F)},
                                 Item {"findNextAction", QKeySequence(Qt::Key_F3)},
                                 Item {"findPreviousAction", QKeySequence(Qt::SHIFT | Qt::Key_F3)},
                                 Item {"goToLineAction", QKeySequence(Qt::CTRL | Qt::Key_G)}}) {
            QAction *action = nullptr;
            for (QAction *a : menu->actions()) {
                if (a->objectName() == QLatin1String(item.name))
                    action = a;
            }
            ASSERT_NE(action, nullptr) << where << " " << item.name;
            EXPECT_EQ(action->shortcut(), item.keys) << where << " " << item.name;
        }
    };
    std::unique_ptr<QMenu> viewMenu(StoreView()->CreateContextMenu(nullptr));
    check(viewMenu.get(), "view");

    Press(Qt::Key_X);
    ASSERT_TRUE(StoreView()->Text().Modified());
    const QPoint at(10, 10);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, StoreView()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(StoreView()->viewport(), &event);
    QMenu *editedMenu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return (editedMenu = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
                       != nullptr;
            },
            5000));
    check(editedMenu, "edited view");
    editedMenu->close();
}

} // namespace
} // namespace tresvane::testing
