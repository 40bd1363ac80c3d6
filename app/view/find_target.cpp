// What find and go to line work on: the output view's lines, or those of the editor in its place.

#include "app/view/find_target.h"

#include "app/view/output_view.h"
#include "text/find_steps.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace tresvane::app {
namespace {

using Ranges = std::vector<std::pair<std::size_t, std::size_t>>;

// The background of a match in the editor, as the view marks them.
const QColor kFoundColour(255, 214, 102);

Ranges MatchesIn(const text::SearchPattern &pattern, const QString &text)
{
    return pattern.MatchesIn(std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()),
                                                 static_cast<std::size_t>(text.size())));
}

bool Contains(const Ranges &ranges, std::size_t first, std::size_t last)
{
    return std::find(ranges.begin(), ranges.end(), std::pair {first, last}) != ranges.end();
}

// --- the view's lines

class ViewTarget final : public FindTarget
{
public:
    explicit ViewTarget(OutputView &view)
        : m_view(view)
    {
        connect(&view, &OutputView::TextChanged, this, &FindTarget::TextChanged);
        connect(&view, &OutputView::SelectionChanged, this, &FindTarget::SelectionChanged);
    }

    QWidget *Widget() const override { return &m_view; }

    std::optional<Found> Find(const text::SearchPattern &pattern, bool forward) override
    {
        const auto found
                = text::FindFrom(m_view.Text(), pattern, m_view.CurrentSelection(), forward);
        if (!found)
            return std::nullopt;
        m_view.ShowMatch(found->match);
        return Found {found->wrapped};
    }

    void Highlight(const text::SearchPattern &pattern) override
    {
        m_view.SetFoundHighlight(pattern);
    }

    void RestartCount(const text::SearchPattern &pattern) override { m_count.Restart(pattern); }
    bool CountSome(Clock::time_point until) override
    {
        return m_count.CountSome(m_view.Text(), until);
    }
    bool CountDone() const override { return m_count.Done(m_view.Text()); }
    std::uint64_t Count() const override { return m_count.Count(); }
    std::optional<std::uint64_t> SelectedMatchNumber() const override
    {
        return m_count.SelectedNumber(m_view.Text(), m_view.CurrentSelection());
    }

    QString SelectedLineText() const override
    {
        return text::WithinALine(m_view.CurrentSelection()) ? m_view.SelectedText() : QString();
    }

    std::size_t LineCount() const override { return m_view.Text().FileLineCount(); }

    void GoToLine(std::size_t line) override { m_view.ShowLine(line); }

private:
    OutputView &m_view;
    text::StoreMatchCount m_count;
};

// --- the editor's blocks

class EditorTarget final : public FindTarget
{
public:
    explicit EditorTarget(QPlainTextEdit &editor)
        : m_editor(&editor)
    {
        connect(editor.document(), &QTextDocument::contentsChange, this,
                [this](int position, int, int) {
                    TextChangedAt(position);
                    UpdateHighlight(true);
                    emit TextChanged();
                });
        connect(&editor, &QPlainTextEdit::cursorPositionChanged, this,
                &FindTarget::SelectionChanged);
        connect(&editor, &QPlainTextEdit::selectionChanged, this, &FindTarget::SelectionChanged);
        // A scroll (which the editor does not always tell through its scroll bar) asks for a
        // repaint; the marks follow once the editor has its new top block.
        m_highlightTimer.setSingleShot(true);
        m_highlightTimer.setInterval(0);
        connect(&m_highlightTimer, &QTimer::timeout, this, [this] { UpdateHighlight(); });
        connect(&editor, &QPlainTextEdit::updateRequest, &m_highlightTimer,
                qOverload<>(&QTimer::start));
        editor.viewport()->installEventFilter(this);
    }

    ~EditorTarget() override
    {
        if (m_editor && !m_editor->extraSelections().isEmpty())
            m_editor->setExtraSelections({});
    }

    QWidget *Widget() const override { return m_editor; }

    std::optional<Found> Find(const text::SearchPattern &pattern, bool forward) override
    {
        if (!m_editor || pattern.FindsNothing())
            return std::nullopt;
        const QTextCursor cursor = m_editor->textCursor();
        QTextDocument *document = m_editor->document();
        const int at = forward ? cursor.selectionEnd() : cursor.selectionStart();
        QTextBlock block = document->findBlock(at);
        const text::TextPosition from {static_cast<std::size_t>(block.blockNumber()),
                                       static_cast<std::size_t>(at - block.position())};
        // The steps go from block to block, next to the one before.
        const auto matchesIn = [&](std::size_t line) {
            const auto number = static_cast<int>(line);
            if (number == block.blockNumber() + 1)
                block = block.next();
            else if (number == block.blockNumber() - 1)
                block = block.previous();
            else if (number != block.blockNumber())
                block = document->findBlockByNumber(number);
            return MatchesIn(pattern, block.text());
        };
        const auto found = text::FindInLines(static_cast<std::size_t>(document->blockCount()),
                                             matchesIn, from, forward);
        if (!found)
            return std::nullopt;
        const text::TextMatch &match = found->match;
        return Select(document->findBlockByNumber(static_cast<int>(match.line)), match.first,
                      match.last, found->wrapped);
    }

    void Highlight(const text::SearchPattern &pattern) override
    {
        m_highlight = pattern;
        UpdateHighlight(true);
    }

    void RestartCount(const text::SearchPattern &pattern) override
    {
        m_pattern = pattern;
        RestartCount();
    }

    bool CountSome(Clock::time_point until) override
    {
        if (!m_editor)
            return true;
        QTextDocument *document = m_editor->document();
        for (QTextBlock block = document->findBlockByNumber(m_nextBlock); block.isValid();
             block = block.next()) {
            if (m_nextBlock % kCheckpointBlocks == 0
                && m_checkpoints.size()
                           == static_cast<std::size_t>(m_nextBlock / kCheckpointBlocks))
                m_checkpoints.push_back(m_count);
            m_lastBlockMatches = MatchesIn(m_pattern, block.text()).size();
            m_lastBlockStart = block.position();
            m_count += m_lastBlockMatches;
            ++m_nextBlock;
            if (m_nextBlock % 64 == 0 && Clock::now() >= until)
                return false;
        }
        m_done = true;
        return true;
    }

    bool CountDone() const override { return m_done || !m_editor; }
    std::uint64_t Count() const override { return m_count; }

    std::optional<std::uint64_t> SelectedMatchNumber() const override
    {
        if (!m_editor || m_pattern.FindsNothing())
            return std::nullopt;
        const QTextCursor cursor = m_editor->textCursor();
        const QTextBlock block = m_editor->document()->findBlock(cursor.selectionStart());
        const int number = block.blockNumber();
        if (!cursor.hasSelection() || !block.contains(cursor.selectionEnd())
            || number >= m_nextBlock)
            return std::nullopt;
        const auto first = static_cast<std::size_t>(cursor.selectionStart() - block.position());
        const auto last = static_cast<std::size_t>(cursor.selectionEnd() - block.position());
        const Ranges matches = MatchesIn(m_pattern, block.text());
        if (!Contains(matches, first, last))
            return std::nullopt;
        std::uint64_t before = m_checkpoints[static_cast<std::size_t>(number / kCheckpointBlocks)];
        for (QTextBlock b = m_editor->document()->findBlockByNumber(number / kCheckpointBlocks
                                                                    * kCheckpointBlocks);
             b.isValid() && b != block; b = b.next())
            before += MatchesIn(m_pattern, b.text()).size();
        for (const auto &match : matches) {
            if (match.first < first)
                ++before;
        }
        return before + 1;
    }

    QString SelectedLineText() const override
    {
        if (!m_editor)
            return {};
        const QString selected = m_editor->textCursor().selectedText();
        return selected.contains(QChar::ParagraphSeparator) ? QString() : selected;
    }

    std::size_t LineCount() const override
    {
        return m_editor ? static_cast<std::size_t>(m_editor->document()->blockCount()) : 0;
    }

    void GoToLine(std::size_t line) override
    {
        if (!m_editor)
            return;
        const QTextBlock block = m_editor->document()->findBlockByNumber(static_cast<int>(line));
        if (!block.isValid())
            return;
        BringNear(block);
        QTextCursor cursor(block);
        m_editor->setTextCursor(cursor);
        m_editor->ensureCursorVisible();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_editor && watched == m_editor->viewport() && event->type() == QEvent::Resize)
            m_highlightTimer.start();
        return FindTarget::eventFilter(watched, event);
    }

private:
    static constexpr int kCheckpointBlocks = 1024;

    Found Select(const QTextBlock &block, std::size_t first, std::size_t last, bool wrapped)
    {
        BringNear(block);
        QTextCursor cursor(m_editor->document());
        cursor.setPosition(block.position() + static_cast<int>(first));
        cursor.setPosition(block.position() + static_cast<int>(last), QTextCursor::KeepAnchor);
        m_editor->setTextCursor(cursor);
        m_editor->ensureCursorVisible();
        return Found {wrapped};
    }

    // Brings the lines around `block` into sight, where there are any, as the view shows a
    // place with rows of context.
    void BringNear(const QTextBlock &block)
    {
        const int number = block.blockNumber();
        QTextDocument *document = m_editor->document();
        const int context = static_cast<int>(text::Viewport::kContextRows);
        for (const int around : {number + context, number - context}) {
            const QTextBlock near = document->findBlockByNumber(
                    std::clamp(around, 0, document->blockCount() - 1));
            m_editor->setTextCursor(QTextCursor(near));
            m_editor->ensureCursorVisible();
        }
    }

    void RestartCount()
    {
        m_nextBlock = 0;
        m_count = 0;
        m_lastBlockMatches = 0;
        m_lastBlockStart = 0;
        m_checkpoints.clear();
        m_done = false;
    }

    // The blocks before the last one counted keep their count when the change lies after
    // them, as lines arriving at the end do; the last one is counted again.
    void TextChangedAt(int position)
    {
        m_done = false;
        if (m_nextBlock == 0)
            return;
        if (position < m_lastBlockStart) {
            RestartCount();
            return;
        }
        --m_nextBlock;
        m_count -= m_lastBlockMatches;
        m_lastBlockMatches = 0;
        m_checkpoints.resize(std::min(m_checkpoints.size(),
                                      static_cast<std::size_t>((m_nextBlock + kCheckpointBlocks - 1)
                                                               / kCheckpointBlocks)));
        // The block before is the last counted now; its start is at most the changed one's.
        const QTextBlock previous = m_editor->document()->findBlockByNumber(m_nextBlock - 1);
        if (previous.isValid()) {
            m_lastBlockStart = previous.position();
            m_lastBlockMatches = MatchesIn(m_pattern, previous.text()).size();
        }
    }

    // Marks the matches in the blocks on screen, as extra selections; nothing to do when the
    // same blocks are on screen and marked.
    void UpdateHighlight(bool changed = false)
    {
        if (!m_editor)
            return;
        const QRect area = m_editor->viewport()->rect();
        const QTextBlock top = m_editor->cursorForPosition(area.topLeft()).block();
        const int bottom = m_editor->cursorForPosition(area.bottomRight()).blockNumber();
        const std::pair marked {top.blockNumber(), bottom};
        if (!changed && marked == m_marked)
            return;
        m_marked = marked;
        QList<QTextEdit::ExtraSelection> marks;
        if (!m_highlight.FindsNothing()) {
            QTextCharFormat format;
            format.setBackground(kFoundColour);
            for (QTextBlock block = top; block.isValid() && block.blockNumber() <= bottom;
                 block = block.next()) {
                for (const auto &[first, last] : MatchesIn(m_highlight, block.text())) {
                    QTextCursor cursor(block);
                    cursor.setPosition(block.position() + static_cast<int>(first));
                    cursor.setPosition(block.position() + static_cast<int>(last),
                                       QTextCursor::KeepAnchor);
                    marks.append({cursor, format});
                }
            }
        }
        if (!marks.isEmpty() || !m_editor->extraSelections().isEmpty())
            m_editor->setExtraSelections(marks);
    }

    QPointer<QPlainTextEdit> m_editor;
    text::SearchPattern m_highlight;
    QTimer m_highlightTimer;
    std::pair<int, int> m_marked {-1, -1}; // the first and last blocks marked
    text::SearchPattern m_pattern;
    // The count: the blocks before m_nextBlock are counted; the count before every
    // kCheckpointBlocks-th block is kept, and what the last block counted held.
    int m_nextBlock = 0;
    std::uint64_t m_count = 0;
    std::uint64_t m_lastBlockMatches = 0;
    int m_lastBlockStart = 0;
    std::vector<std::uint64_t> m_checkpoints;
    bool m_done = false;
};

} // namespace

std::unique_ptr<FindTarget> MakeFindTarget(OutputView &view, QPlainTextEdit *editor)
{
    if (editor)
        return std::make_unique<EditorTarget>(*editor);
    return std::make_unique<ViewTarget>(view);
}

} // namespace tresvane::app
