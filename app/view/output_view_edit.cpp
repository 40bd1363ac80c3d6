// Editing in the output view: the edit keys, the clipboard and drops turned into the edit
// commands, what each did shown, and assistive tools told of each change.

#include "app/error_report.h"
#include "app/view/output_view.h"
#include "app/view/qt_text.h"
#include "session/messages.h"
#include "text/narrow_text.h"
#include "text/typed_text.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>
#include <algorithm>
#include <limits>

namespace tresvane::app {
namespace {

// The lines kept before an edit for assistive tools; an edit of more is told without them.
constexpr std::size_t kMostLinesKept = 256;

int ToInt(std::uint64_t offset)
{
    return static_cast<int>(std::min<std::uint64_t>(
            offset, static_cast<std::uint64_t>(std::numeric_limits<int>::max())));
}

std::u16string_view Utf16(const QString &text)
{
    return {reinterpret_cast<const char16_t *>(text.utf16()),
            static_cast<std::size_t>(text.size())};
}

bool IsRedo(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return event->matches(QKeySequence::Redo)
           || (event->key() == Qt::Key_Y && modifiers == Qt::ControlModifier)
           || (event->key() == Qt::Key_Z && modifiers == (Qt::ControlModifier | Qt::ShiftModifier));
}

bool IsCut(const QKeyEvent *event)
{
    return event->matches(QKeySequence::Cut)
           || (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ShiftModifier);
}

bool IsPaste(const QKeyEvent *event)
{
    return event->matches(QKeySequence::Paste)
           || (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ShiftModifier);
}

// Enter and Return, also with Shift (Control with them starts a listing).
bool IsNewLine(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers
            = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
           && modifiers == Qt::NoModifier;
}

// The text a key types: none for a key with Control (but AltGr, which is Control with Alt on
// some keyboards) or Meta, for control characters and for Tab, which moves the focus on.
QString TypedText(const QKeyEvent *event)
{
    const QString text = event->text();
    if (text.isEmpty())
        return {};
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier))
        return {};
    if (modifiers & Qt::MetaModifier)
        return {};
    const QChar c = text.at(0);
    return c.isPrint() || c.isSurrogate() ? text : QString();
}

// What a drop gives: the local paths of files, one a line, or else its text.
QString DroppedText(const QMimeData &data)
{
    if (data.hasUrls()) {
        QStringList paths;
        for (const QUrl &url : data.urls()) {
            if (url.isLocalFile())
                paths.append(url.toLocalFile());
        }
        if (!paths.isEmpty())
            return paths.join(QLatin1Char('\n'));
    }
    return data.hasText() ? data.text() : QString();
}

bool Droppable(const QMimeData *data)
{
    return data && !DroppedText(*data).isEmpty();
}

} // namespace

// --- keys

bool OutputView::IsEditKey(QKeyEvent *event) const
{
    return IsCut(event) || IsPaste(event) || event->matches(QKeySequence::Undo) || IsRedo(event)
           || event->matches(QKeySequence::DeleteStartOfWord)
           || event->matches(QKeySequence::DeleteEndOfWord) || event->matches(QKeySequence::Delete)
           || (event->key() == Qt::Key_Backspace
               && !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)))
           || IsNewLine(event) || !TypedText(event).isEmpty();
}

bool OutputView::IsEditShortcut(QKeyEvent *event) const
{
    // Text typed with Alt or Control (AltGr) is the view's only when no shortcut wants the key:
    // Alt with a letter is a button's mnemonic first, as in Qt's own editors.
    const bool typedOnly = !TypedText(event).isEmpty() && !IsCut(event) && !IsPaste(event)
                           && !IsRedo(event) && !event->matches(QKeySequence::Undo);
    if (typedOnly && (event->modifiers() & (Qt::AltModifier | Qt::ControlModifier)))
        return false;
    return IsEditKey(event);
}

bool OutputView::EditKey(QKeyEvent *event)
{
    if (!IsEditKey(event))
        return false;
    // What an edit throws (a converter that cannot be opened) is reported; the text stays.
    Guarded([&] { DoEditKey(event); });
    return true;
}

void OutputView::DoEditKey(QKeyEvent *event)
{
    if (IsCut(event)) {
        Cut();
    } else if (IsPaste(event)) {
        Paste();
    } else if (event->matches(QKeySequence::Undo)) {
        Undo();
    } else if (IsRedo(event)) {
        Redo();
    } else if (event->matches(QKeySequence::DeleteStartOfWord)) {
        KeepBefore(m_selection);
        ApplyEdit(text::DeleteWordBefore(Text(), m_selection));
    } else if (event->matches(QKeySequence::DeleteEndOfWord)) {
        KeepBefore(m_selection);
        ApplyEdit(text::DeleteWordAfter(Text(), m_selection));
    } else if (event->matches(QKeySequence::Delete)) {
        KeepBefore(m_selection);
        ApplyEdit(text::Delete(Text(), m_selection));
    } else if (event->key() == Qt::Key_Backspace) {
        KeepBefore(m_selection);
        ApplyEdit(text::Backspace(Text(), m_selection));
    } else if (IsNewLine(event)) {
        KeepBefore(m_selection);
        ApplyEdit(text::NewLine(Text(), m_selection));
    } else {
        TypeIn(TypedText(event));
    }
}

// --- the commands

bool OutputView::ApplyEdit(const text::EditResult &result)
{
    m_before.clear();
    if (result.outcome == text::EditOutcome::Refused) {
        Beep();
        return false;
    }
    if (result.outcome == text::EditOutcome::Nothing)
        return false;
    m_selection = result.selection;
    m_goalX = -1;
    if (!m_layout.Rows().Settled())
        m_settleTimer.start();
    m_viewport.UpdateExtent();
    EnsureCursorVisible();
    emit SelectionChanged();
    emit Edited();
    return true;
}

void OutputView::Undo()
{
    KeepBefore(m_selection);
    ApplyEdit(text::Undo(Text(), m_selection));
}

void OutputView::Redo()
{
    KeepBefore(m_selection);
    ApplyEdit(text::Redo(Text(), m_selection));
}

void OutputView::Cut()
{
    if (m_selection.Empty())
        return;
    Copy();
    DeleteSelection();
}

void OutputView::DeleteSelection()
{
    KeepBefore(m_selection);
    ApplyEdit(text::RemoveSelection(Text(), m_selection));
}

bool OutputView::CanPaste() const
{
    const QMimeData *clip = QGuiApplication::clipboard()->mimeData();
    return clip && clip->hasText() && !clip->text().isEmpty();
}

void OutputView::Paste()
{
    const QString clip = QGuiApplication::clipboard()->text();
    if (!clip.isEmpty())
        PasteText(clip);
}

bool OutputView::ReplaceText(const Selection &range, const QString &text)
{
    const Selection clamped {m_layout.Clamp(range.anchor), m_layout.Clamp(range.cursor)};
    if (text.isEmpty()) {
        KeepBefore(clamped);
        return ApplyEdit(text::RemoveSelection(Text(), clamped));
    }
    const std::optional<platform::NarrowString> bytes = Incoming(text);
    if (!bytes)
        return false;
    KeepBefore(clamped);
    return ApplyEdit(text::Paste(Text(), clamped, *bytes));
}

void OutputView::TypeIn(const QString &typed, std::optional<Selection> range)
{
    const Selection where = range.value_or(m_selection);
    const text::IncomingText incoming = text::FromUtf16(Utf16(typed));
    if (incoming.lacking > 0) {
        Beep();
        return;
    }
    KeepBefore(where);
    ApplyEdit(text::TypeText(Text(), where, incoming.bytes));
}

void OutputView::Beep()
{
    if (m_beep)
        m_beep();
    else
        QApplication::beep();
}

std::optional<platform::NarrowString> OutputView::Incoming(const QString &text)
{
    text::IncomingText incoming = text::PastedFromUtf16(Utf16(text));
    if (incoming.lacking > 0) {
        const QString question = QString::fromStdString(
                session::LossyPasteQuestion(incoming.lacking, incoming.firstLacking));
        const bool yes = m_askLossyPaste ? m_askLossyPaste(question)
                                         : QMessageBox::question(this, QString(), question,
                                                                 QMessageBox::Yes | QMessageBox::No,
                                                                 QMessageBox::No)
                                                   == QMessageBox::Yes;
        if (!yes)
            return std::nullopt;
    }
    return std::move(incoming.bytes);
}

void OutputView::PasteText(const QString &text, std::optional<TextPosition> at)
{
    const std::optional<platform::NarrowString> bytes = Incoming(text);
    if (!bytes || bytes->Empty())
        return;
    Selection where = m_selection;
    if (at) {
        const TextPosition place = m_layout.Clamp(*at);
        where = {place, place};
    }
    KeepBefore(where);
    ApplyEdit(text::Paste(Text(), where, *bytes));
}

// --- drops

void OutputView::dragEnterEvent(QDragEnterEvent *event)
{
    dragMoveEvent(event);
}

void OutputView::dragMoveEvent(QDragMoveEvent *event)
{
    if (!Droppable(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The caret follows the drag: it shows where the text would go.
    const TextPosition at = PositionAt(event->position());
    if (m_dropCaret != at) {
        m_dropCaret = at;
        viewport()->update();
    }
}

void OutputView::dragLeaveEvent(QDragLeaveEvent *event)
{
    QAbstractScrollArea::dragLeaveEvent(event);
    m_dropCaret.reset();
    viewport()->update();
}

void OutputView::dropEvent(QDropEvent *event)
{
    m_dropCaret.reset();
    viewport()->update();
    if (!Droppable(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    Guarded([&] {
        const std::optional<platform::NarrowString> bytes
                = Incoming(DroppedText(*event->mimeData()));
        if (!bytes)
            return;
        const TextPosition at = m_layout.Clamp(PositionAt(event->position()));
        KeepBefore({at, at});
        if (ApplyEdit(text::Drop(Text(), m_selection, at, *bytes)))
            setFocus(Qt::MouseFocusReason);
    });
}

// --- assistive tools

void OutputView::KeepBefore(const Selection &range)
{
    m_before.clear();
    if (!QAccessible::isActive())
        return;
    CharacterIndex(); // in step with the text before the edit
    const std::size_t first = range.Start().line > 0 ? range.Start().line - 1 : 0;
    const std::size_t last = std::min(range.End().line + 1, Text().LineCount() - 1);
    if (last - first >= kMostLinesKept)
        return;
    m_beforeFirst = first;
    for (std::size_t line = first; line <= last; ++line)
        m_before.push_back(DecodeToQString(Text().Line(line).Bytes()));
}

void OutputView::TextChangedBy(const text::LineChange &change)
{
    // Where the changed lines stood, in the character index as it was (when it counted them).
    std::uint64_t oldStart = 0;
    std::uint64_t oldEnd = 0;
    if (m_characters.LineCount() >= change.first + change.removed
        && m_characters.LineCount() > change.first) {
        oldStart = m_characters.LineStart(change.first);
        oldEnd = change.removed > 0 ? m_characters.LineStart(change.first + change.removed) - 1
                                    : oldStart;
    }
    // The index follows the change when it was in step with the text before it.
    m_characters.Changed(Text(), change);
    if (!m_quietChange) {
        const std::size_t announced = m_announcedLines;
        if (change.first < announced) {
            // The lines told of move with the change; a change among the lines not yet told of
            // is told with them.
            m_announcedLines = std::max(
                    change.first, announced + change.inserted
                                          - std::min(change.removed, announced - change.first));
            if (QAccessible::isActive() && m_characters.Current(Text()))
                AnnounceEdit(change, oldStart, oldEnd);
            if (m_announcedLines == Text().LineCount())
                m_announcedEndsEmpty = Text().Line(m_announcedLines - 1).Empty();
        }
    }
    emit LinesChanged(change);
    if (!m_quietChange)
        emit TextChanged();
}

void OutputView::AnnounceEdit(const text::LineChange &change, std::uint64_t oldStart,
                              std::uint64_t oldEnd)
{
    const text::CharIndex &index = m_characters;
    // The new lines' text, and what the old ones held where it was kept.
    QString now;
    for (std::size_t line = change.first; line < change.first + change.inserted; ++line) {
        if (line > change.first)
            now.append(QLatin1Char('\n'));
        now.append(DecodeToQString(Text().Line(line).Bytes()));
    }
    if (change.removed == 0 && change.inserted > 0
        && change.first + change.inserted < index.LineCount())
        now.append(QLatin1Char('\n'));
    QString old;
    const bool kept = change.first >= m_beforeFirst
                      && change.first + change.removed <= m_beforeFirst + m_before.size();
    if (kept) {
        for (std::size_t line = change.first; line < change.first + change.removed; ++line) {
            if (line > change.first)
                old.append(QLatin1Char('\n'));
            old.append(m_before[line - m_beforeFirst]);
        }
    } else {
        // Not kept: told by its length, as blanks, as a clear is.
        old = QString(ToInt(oldEnd - oldStart), QLatin1Char(' '));
    }
    if (change.inserted == 0 && change.removed > 0)
        old.append(QLatin1Char('\n'));
    // Only what differs is told: the text both share at the start and at the end stays.
    qsizetype prefix = 0;
    qsizetype suffix = 0;
    if (kept) {
        const qsizetype shorter = std::min(old.size(), now.size());
        while (prefix < shorter && old.at(prefix) == now.at(prefix))
            ++prefix;
        while (suffix < shorter - prefix
               && old.at(old.size() - 1 - suffix) == now.at(now.size() - 1 - suffix))
            ++suffix;
    }
    const int position = ToInt(oldStart + static_cast<std::uint64_t>(prefix));
    const QString removed = old.mid(prefix, old.size() - prefix - suffix);
    const QString inserted = now.mid(prefix, now.size() - prefix - suffix);
    if (!removed.isEmpty()) {
        QAccessibleTextRemoveEvent event(this, position, removed);
        QAccessible::updateAccessibility(&event);
    }
    if (!inserted.isEmpty()) {
        QAccessibleTextInsertEvent event(this, position, inserted);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace tresvane::app
