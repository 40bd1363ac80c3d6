#pragma once

#include "text/search.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

class QWidget;

namespace tresvane::app {

class OutputView;

// The text that find works on: the output view's text as shown, matched by the
// rules of text::SearchPattern; the count of matches goes on a slice at a time, from the front
// end's idle time.
class FindTarget : public QObject
{
    Q_OBJECT

public:
    using Clock = std::chrono::steady_clock;

    // The widget that shows the text.
    virtual QWidget *Widget() const = 0;

    // Selects the first match after the selection (`forward`), or the last one before it, going
    // round the end of the text when there is none that way, and scrolls it into view. None
    // when the text holds no match; otherwise whether it went round.
    struct Found
    {
        bool wrapped = false;
    };
    virtual std::optional<Found> Find(const text::SearchPattern &pattern, bool forward) = 0;
    // Marks every match of `pattern` on screen (a pattern that finds nothing marks none).
    virtual void Highlight(const text::SearchPattern &pattern) = 0;

    // Counts the matches of `pattern` from the start of the text again.
    virtual void RestartCount(const text::SearchPattern &pattern) = 0;
    // Counts on until `until` (at least a slice); true when the whole text is counted.
    virtual bool CountSome(Clock::time_point until) = 0;
    virtual bool CountDone() const = 0;
    virtual std::uint64_t Count() const = 0;
    // The place (from 1) among all matches of the match that is selected; none when the
    // selection is not a match or the count has not reached it yet.
    virtual std::optional<std::uint64_t> SelectedMatchNumber() const = 0;
    // The selected text when it lies within a line, as a pattern to look for; else empty.
    virtual QString SelectedLineText() const = 0;

signals:
    // The text changed: lines arrived or were edited (the count goes on or starts again).
    void TextChanged();
    void SelectionChanged();
};

// The target of the view's text.
std::unique_ptr<FindTarget> MakeFindTarget(OutputView &view);

} // namespace tresvane::app
