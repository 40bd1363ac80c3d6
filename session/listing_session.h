#pragma once

#include "platform/codepage.h"
#include "platform/narrow_string.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace tresvane::session {

// Where the lines of a listing go: the output view of a front end.
class LineSink
{
public:
    virtual ~LineSink() = default;

    // The text held, counting one for each line break, in the sink's own unit (narrow bytes
    // while it holds the listing as the walk made it, characters once the user edited it).
    virtual std::uint64_t Length() const = 0;
    // Takes one line (no line break in it); it may be held back until the next Flush.
    virtual void Append(platform::NarrowView line) = 0;
    // Shows the lines held back.
    virtual void Flush() = 0;
    // Removes every line: the view is empty and shows the listing as the walk makes it.
    virtual void Clear() = 0;
};

// What a listing needs from the window that runs it: the settings in its controls, read at their
// point of use (see listing/walk.h), and what Start does to the window.
class FrontEnd
{
public:
    virtual ~FrontEnd() = default;

    virtual platform::NarrowString LineMark() = 0; // read for every line
    virtual platform::NarrowString BlankMark() = 0; // read for every line
    virtual platform::NarrowString BranchMark() = 0; // for every file line with a connector
    virtual platform::NarrowString HorizontalMark() = 0; // for every file line with one
    virtual bool SpaceMode() = 0; // read for every file line
    virtual bool HideFiles() = 0; // read on entering each directory
    virtual platform::NarrowString FileMask() = 0; // read once per directory

    // Sets the line mark from the marks and space mode as they are now (LineMarkOf, marks.h).
    virtual void RefreshLineMark() = 0;
    // Enables or disables Start: disabled for the whole walk.
    virtual void SetStartEnabled(bool enabled) = 0;
    // The walk begins (the view was just cleared) and ends (by its end, Stop or an error; the
    // last lines have reached the view, Start is enabled next, and an error goes on after).
    virtual void WalkBegins() = 0;
    virtual void WalkEnds() = 0;
    // Handles what is waiting: a Stop click, a setting changed, a repaint.
    virtual void PumpMessages() = 0;
    // Shows that the running walk has listed `lines` lines so far (ProgressCaption, messages.h).
    virtual void ShowProgress(std::uint64_t lines) = 0;
};

// How the last walk ended: it ran to its end, Stop ended it, or an error did; None before the
// first walk and while one runs.
enum class WalkEnd { None, Completed, Stopped, Failed };

// The Start and Stop commands apart from any toolkit: the stop request, the walk and its host,
// which hands the lines to the sink (up to its capacity) and lets the front end pump and show the
// progress now and then.
class ListingSession
{
public:
    using Clock = std::chrono::steady_clock;

    // The most text the view takes, counting one for each line break (see LineSink::Length). A
    // line past it ends the walk with "RichEdit line insertion error".
    static constexpr std::uint64_t kDefaultCapacity = std::uint64_t {512} * 1024 * 1024;
    // The front end pumps at most this often: a pump sooner after the last one returns at once.
    static constexpr std::chrono::milliseconds kPumpSlice {8};
    // The progress is shown at most this often.
    static constexpr std::chrono::milliseconds kProgressInterval {100};

    ListingSession(FrontEnd &frontEnd, LineSink &sink);

    // Start: clears the stop request, has the line mark refreshed and Start disabled, clears the
    // view, writes the directory at the native path `directory` as the first line and walks its
    // tree into the view. However the walk ends, the lines so far reach the view and Start is
    // enabled again before an error (an I/O error of the walk, a full view) goes on to the
    // caller. Touches the file system only to read the tree.
    void Start(const platform::NativeString &directory);
    // Stop: the running walk ends at its next check of the request (after at most one more
    // line); outside a walk nothing happens until the next Start clears the request.
    void RequestStop() noexcept { m_stopRequested = true; }
    bool StopRequested() const noexcept { return m_stopRequested; }

    // True while Start runs a walk.
    bool Walking() const noexcept { return m_walking; }
    // The lines the running (or last) walk has listed, the first line included.
    std::uint64_t Listed() const noexcept { return m_listed; }
    // How the last walk ended; already known when the front end hears of the end (WalkEnds).
    WalkEnd LastEnd() const noexcept { return m_lastEnd; }

    std::uint64_t Capacity() const noexcept { return m_capacity; }
    void SetCapacity(std::uint64_t capacity) noexcept { m_capacity = capacity; }
    // Changes how often the front end pumps and shows the progress (tests use zero: every time
    // the walk pumps).
    void SetPumpSlice(std::chrono::milliseconds slice) noexcept { m_pumpSlice = slice; }
    void SetProgressInterval(std::chrono::milliseconds interval) noexcept
    {
        m_progressInterval = interval;
    }
    // Changes the clock that the pace of the pumps and of the progress is read from (the steady
    // clock unless given another; tests give one that moves only when they move it).
    void SetClock(std::function<Clock::time_point()> now) { m_now = std::move(now); }

private:
    class Host; // the walk's host, handing its calls to the session

    void AppendLine(platform::NarrowView line);
    void PumpMessages();
    void Finish();

    FrontEnd &m_frontEnd;
    LineSink &m_sink;
    bool m_stopRequested = false;
    bool m_walking = false;
    WalkEnd m_lastEnd = WalkEnd::None;
    std::uint64_t m_listed = 0;
    std::uint64_t m_capacity = kDefaultCapacity;
    std::chrono::milliseconds m_pumpSlice = kPumpSlice;
    std::chrono::milliseconds m_progressInterval = kProgressInterval;
    std::function<Clock::time_point()> m_now = [] { return Clock::now(); };
    std::optional<Clock::time_point> m_lastPump; // none before the walk's first pump
    Clock::time_point m_lastProgress;
};

} // namespace tresvane::session
