#pragma once

// What closing the window does, in either window: refuse, close after the walk, or close now.

#include "session/listing_session.h"

#include <utility>

namespace tresvane::session {

// What the window does with a request to close it.
enum class CloseDecision {
    Refuse, // the user kept the unsaved edits (or saving them failed): the window stays
    AfterTheWalk, // a walk runs: Stop was requested, and the window closes when the walk ends
    Now, // the window closes
};

// The close request's state between the question about unsaved edits and the walk's end: a
// window whose close waits for the walk closes then without asking again.
class CloseState
{
public:
    explicit CloseState(ListingSession &session)
        : m_session(session)
    { }

    // A request to close the window. Unless the edits were settled already for a close waiting
    // for the walk, `settle()` asks about them (true: the window may go, see MayGoOnAfter).
    // During a walk it requests Stop.
    template<typename Settle> CloseDecision Request(Settle &&settle)
    {
        if (!m_settled && !std::forward<Settle>(settle)())
            return CloseDecision::Refuse;
        if (m_session.Walking()) {
            m_session.RequestStop();
            m_settled = true;
            m_afterWalk = true;
            return CloseDecision::AfterTheWalk;
        }
        m_settled = false;
        return CloseDecision::Now;
    }

    // The walk ended: true when a close waits for it, which the window then requests again.
    bool WalkEnded() noexcept { return std::exchange(m_afterWalk, false); }

private:
    ListingSession &m_session;
    bool m_settled = false; // the user let the unsaved edits go with the window
    bool m_afterWalk = false;
};

} // namespace tresvane::session
