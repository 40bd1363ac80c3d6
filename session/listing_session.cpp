/*
 * Runs a directory walk on behalf of a window and passes its lines to a sink. The walk calls back
 * through a host object, which reads the settings live from the front end and returns lines and
 * pump calls to the session. Pumping lets the window handle input during the walk, so a stop
 * request can set the flag that the walk polls through the host. Normal and failed walks share the
 * same closing steps.
 */
#include "session/listing_session.h"

#include "listing/walk.h"
#include "session/messages.h"

#include <stdexcept>
#include <string>

namespace tresvane::session {

class ListingSession::Host final : public listing::WalkHost
{
public:
    explicit Host(ListingSession &session)
        : m_session(session)
    { }

    void AppendLine(platform::NarrowView line) override { m_session.AppendLine(line); }
    platform::NarrowString LineMark() override { return m_session.m_frontEnd.LineMark(); }
    platform::NarrowString BlankMark() override { return m_session.m_frontEnd.BlankMark(); }
    platform::NarrowString BranchMark() override { return m_session.m_frontEnd.BranchMark(); }
    platform::NarrowString HorizontalMark() override
    {
        return m_session.m_frontEnd.HorizontalMark();
    }
    bool SpaceMode() override { return m_session.m_frontEnd.SpaceMode(); }
    bool HideFiles() override { return m_session.m_frontEnd.HideFiles(); }
    platform::NarrowString FileMask() override { return m_session.m_frontEnd.FileMask(); }
    void PumpMessages() override { m_session.PumpMessages(); }
    bool StopRequested() override { return m_session.m_stopRequested; }

private:
    ListingSession &m_session;
};

ListingSession::ListingSession(FrontEnd &frontEnd, LineSink &sink)
    : m_frontEnd(frontEnd)
    , m_sink(sink)
{ }

void ListingSession::Start(const platform::NativeString &directory)
{
    m_stopRequested = false;
    m_frontEnd.RefreshLineMark();
    // Messages are handled while the walk runs, so Start is disabled beforehand to keep a second
    // walk from beginning inside this one.
    m_frontEnd.SetStartEnabled(false);
    m_sink.Clear();
    m_listed = 0;
    m_lastPump.reset();
    m_lastProgress = m_now();
    m_walking = true;
    m_lastEnd = WalkEnd::None;
    m_frontEnd.WalkBegins();
    try {
        Host host(*this);
        host.AppendLine(listing::NarrowPath(directory));
        listing::WalkDirectory(host, directory);
    } catch (...) {
        // The end is recorded before Finish because the front end may ask for it in WalkEnds.
        m_lastEnd = WalkEnd::Failed;
        Finish();
        throw;
    }
    // A walk that Stop ends returns as one that ran to its end does.
    m_lastEnd = m_stopRequested ? WalkEnd::Stopped : WalkEnd::Completed;
    Finish();
}

void ListingSession::Finish()
{
    m_sink.Flush();
    m_walking = false;
    m_frontEnd.WalkEnds();
    m_frontEnd.SetStartEnabled(true);
}

void ListingSession::AppendLine(platform::NarrowView line)
{
    ++m_listed;
    // The extra one counts the line break. With a capacity of 100 and 90 held, a line of 9 still
    // fits, while one of 10 raises the error.
    if (m_sink.Length() + line.Size() + 1 > m_capacity) {
        m_sink.Flush();
        throw std::runtime_error(std::string(kViewFullMessage));
    }
    m_sink.Append(line);
}

void ListingSession::PumpMessages()
{
    // An empty m_lastPump lets the first pump of a walk through at once.
    if (m_lastPump && m_now() - *m_lastPump < m_pumpSlice)
        return;
    m_sink.Flush();
    const Clock::time_point now = m_now();
    // Measured from the walk's start at first, so a walk shorter than the interval shows no
    // progress.
    if (now - m_lastProgress >= m_progressInterval) {
        m_lastProgress = now;
        m_frontEnd.ShowProgress(m_listed);
    }
    m_frontEnd.PumpMessages();
    // The clock is read again after the messages are handled, so their time is not charged to the
    // slice: with 8 ms, a pump that ends at 20 ms allows the next from 28 ms.
    m_lastPump = m_now();
}

} // namespace tresvane::session
