// Edits the user typed are not thrown away without a question: Start and closing the window ask
// whether to save them first, and go on only as the answer says.

#include "session/messages.h"
#include "support/narrow.h"
#include "window_fixture.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <filesystem>

namespace tresvane::testing {
namespace {

using Answer = app::UnsavedEditsAnswer;

const QString kQuestion = QStringLiteral("输出已被修改。是否保存？");

class UnsavedEditsTest : public WindowTest
{
protected:
    // Lists the tree and types "typed" at the start of the view's text.
    void ListAndType()
    {
        m_tree.File("a");
        Choose(m_tree.Root());
        Start()->click();
        Type();
    }

    void Type()
    {
        QTest::keyClicks(View(), QStringLiteral("typed"));
        ASSERT_TRUE(StoreView()->Text().Modified());
    }

    // The typed text is still in the view.
    bool TypedTextShown() const
    {
        const auto lines = Lines();
        return !lines.empty() && lines.front() == "typed" + m_tree.Root();
    }
};

TEST_F(UnsavedEditsTest, StartAsksFirstAndGoesOnOnlyAsTheAnswerSays)
{
    struct Case
    {
        const char *what;
        Answer answer;
        const char *saveAs; // the save dialog's answer; null: not asked, empty: cancelled
        bool started;
        bool saved;
    };
    const Case cases[] = {
            {"cancel", Answer::Cancel, nullptr, false, false},
            {"do not save", Answer::Discard, nullptr, true, false},
            {"save", Answer::Save, "saved.txt", true, true},
            {"save, then the save dialog cancelled", Answer::Save, "", false, false},
            {"save to a folder that does not exist", Answer::Save, "missing/saved.txt", false,
             false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m_recorder.unsavedEditsAnswers = {Answer::Discard}; // the edits of the case before
        ListAndType();
        m_recorder = {};
        m_recorder.Install();
        const std::string file = c.saveAs && *c.saveAs ? m_tree.Path(c.saveAs) : std::string();
        std::filesystem::remove(m_tree.Path("saved.txt"));
        m_recorder.unsavedEditsAnswers = {c.answer};
        if (c.saveAs)
            m_recorder.saveAnswers = {QString::fromStdString(file)};

        Start()->click();
        EXPECT_EQ(m_recorder.unsavedEditsQuestions, std::vector<QString> {kQuestion});
        EXPECT_EQ(m_recorder.saveInitialPaths.size(), c.saveAs ? 1u : 0u);
        EXPECT_EQ(TypedTextShown(), !c.started);
        // A new listing has neither the edits nor their history.
        EXPECT_EQ(StoreView()->Text().Modified(), !c.started);
        EXPECT_EQ(StoreView()->Text().CanUndo(), !c.started);
        EXPECT_EQ(std::filesystem::exists(m_tree.Path("saved.txt")), c.saved);
        if (c.saved) {
            EXPECT_EQ(ReadFile(file).substr(0, 5 + m_tree.Root().size()), "typed" + m_tree.Root());
        }
        // A failed save is reported and keeps the edits.
        EXPECT_EQ(m_recorder.errors.size(), c.saveAs && *c.saveAs && !c.saved ? 1u : 0u);
    }
}

TEST_F(UnsavedEditsTest, AListingNotEditedOrSavedSinceIsReplacedWithoutAQuestion)
{
    m_tree.File("a");
    Choose(m_tree.Root());
    Start()->click();
    Start()->click(); // the view's own listing
    EXPECT_TRUE(m_recorder.unsavedEditsQuestions.empty());

    Type();
    m_recorder.saveAnswers = {QString::fromStdString(m_tree.Path("saved.txt"))};
    Save()->click();
    Start()->click(); // saved edits
    EXPECT_TRUE(m_recorder.unsavedEditsQuestions.empty());
    EXPECT_FALSE(StoreView()->Text().CanUndo());
    EXPECT_EQ(Lines().front(), m_tree.Root());
}

TEST_F(UnsavedEditsTest, LinesAWalkAddsAfterTheEditsWereSavedAreNoEdit)
{
    for (int d = 0; d < 20; ++d) {
        m_tree.Dir("d" + std::to_string(d));
        for (int f = 0; f < 20; ++f)
            m_tree.File("d" + std::to_string(d) + "/f" + std::to_string(f));
    }
    Choose(m_tree.Root());
    // During the walk: an edit, saved at once; the walk's lines then follow it.
    std::size_t linesWhenSaved = 0;
    AtFirstPump([&] {
        Type();
        m_recorder.saveAnswers = {QString::fromStdString(m_tree.Path("saved.txt"))};
        Save()->click();
        linesWhenSaved = Lines().size();
    });
    Start()->click();
    ASSERT_TRUE(StoreView()->Text().CanUndo());
    ASSERT_LT(linesWhenSaved, Lines().size());
    EXPECT_FALSE(StoreView()->Text().Modified());

    Start()->click();
    EXPECT_TRUE(m_recorder.unsavedEditsQuestions.empty());
    EXPECT_FALSE(StoreView()->Text().CanUndo());
}

TEST_F(UnsavedEditsTest, ClosingTheWindowAsksFirstAndClosesOnlyAsTheAnswerSays)
{
    struct Case
    {
        const char *what;
        bool typed;
        Answer answer;
        bool closed;
    };
    const Case cases[] = {
            {"nothing typed", false, Answer::Cancel, true},
            {"cancel", true, Answer::Cancel, false},
            {"do not save", true, Answer::Discard, true},
            {"save", true, Answer::Save, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m_window->show();
        Choose(m_tree.Root());
        m_recorder.unsavedEditsAnswers = {Answer::Discard}; // the edits of the case before
        Start()->click();
        if (c.typed)
            Type();
        m_recorder = {};
        m_recorder.Install();
        m_recorder.unsavedEditsAnswers = {c.answer};
        const std::string file = m_tree.Path(std::string("closed ") + c.what + ".txt");
        m_recorder.saveAnswers = {QString::fromStdString(file)};

        m_window->close();
        EXPECT_EQ(m_recorder.unsavedEditsQuestions.size(), c.typed ? 1u : 0u);
        EXPECT_EQ(m_window->isVisible(), !c.closed);
        EXPECT_EQ(std::filesystem::exists(file), c.answer == Answer::Save);
        if (c.typed && !c.closed) {
            EXPECT_TRUE(TypedTextShown());
        }
    }
}

// The question follows the text: an edit undone back to the text last saved (or listed) leaves
// nothing to ask about, and an edit after a Save asks again.
TEST_F(UnsavedEditsTest, StartAsksOnlyWhileTheTextDiffersFromTheOneLastSaved)
{
    ListAndType();
    QTest::keyClick(View(), Qt::Key_Z, Qt::ControlModifier); // back to the listing
    ASSERT_FALSE(TypedTextShown());
    Start()->click();
    EXPECT_TRUE(m_recorder.unsavedEditsQuestions.empty());

    Type();
    m_recorder.saveAnswers = {QString::fromStdString(m_tree.Path("saved.txt"))};
    Save()->click();
    QTest::keyClicks(View(), QStringLiteral("more"));
    QTest::keyClick(View(), Qt::Key_Z, Qt::ControlModifier); // back to the text saved
    ASSERT_TRUE(TypedTextShown());
    m_recorder.unsavedEditsAnswers = {Answer::Cancel};
    Start()->click();
    EXPECT_TRUE(m_recorder.unsavedEditsQuestions.empty());
    EXPECT_FALSE(TypedTextShown()); // listed anew

    Type();
    m_recorder.saveAnswers = {QString::fromStdString(m_tree.Path("saved.txt"))};
    m_recorder.replaceAnswers = {true};
    Save()->click();
    QTest::keyClick(View(), Qt::Key_Z, Qt::ControlModifier); // away from the text saved
    m_recorder.unsavedEditsAnswers = {Answer::Cancel};
    Start()->click();
    EXPECT_EQ(m_recorder.unsavedEditsQuestions, std::vector<QString> {kQuestion});
}

TEST_F(UnsavedEditsTest, ClosingDuringAWalkAsksOnceAndClosesWhenTheWalkEnds)
{
    for (int d = 0; d < 20; ++d)
        m_tree.Dir("d" + std::to_string(d));
    Choose(m_tree.Root());
    m_recorder.unsavedEditsAnswers = {Answer::Discard};
    AtFirstPump([this] {
        Type();
        m_window->close();
    });
    Start()->click();
    QApplication::processEvents(); // the close that waited for the walk
    EXPECT_FALSE(m_window->Walking());
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_EQ(m_recorder.unsavedEditsQuestions.size(), 1u);
}

// The question as the user sees it: a message box with the three answers in Chinese, each
// giving its own answer; Escape cancels.
TEST(UnsavedEditsQuestion, BoxOffersSaveDoNotSaveAndCancel)
{
    const app::Dialogs real = app::RealDialogs();
    struct Case
    {
        QString button; // empty: Escape
        Answer answer;
    };
    const Case cases[] = {
            {QStringLiteral("保存(&S)"), Answer::Save},
            {QStringLiteral("不保存(&N)"), Answer::Discard},
            {QStringLiteral("取消"), Answer::Cancel},
            {QString(), Answer::Cancel},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button.toStdString());
        QStringList shown;
        QString text;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            text = box->text();
            QPushButton *chosen = nullptr;
            for (QAbstractButton *button : box->buttons()) {
                shown.append(button->text());
                if (button->text() == c.button)
                    chosen = qobject_cast<QPushButton *>(button);
            }
            if (chosen)
                chosen->click();
            else
                QTest::keyClick(box, Qt::Key_Escape);
        });
        EXPECT_EQ(real.askUnsavedEdits(nullptr, kQuestion), c.answer);
        EXPECT_EQ(text, kQuestion);
        shown.sort(); // in the order of the platform's button layout
        QStringList offered {QStringLiteral("保存(&S)"), QStringLiteral("不保存(&N)"),
                             QStringLiteral("取消")};
        offered.sort();
        EXPECT_EQ(shown, offered);
    }
}

} // namespace
} // namespace tresvane::testing
