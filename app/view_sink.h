#pragma once

#include "session/listing_session.h"

#include <cstdint>

namespace tresvane::app {

class OutputView;

// The window's output view as the place a walk's lines go: its line store, from which the view's
// text takes them at each Flush, after what the user typed.
class ViewSink final : public session::LineSink
{
public:
    explicit ViewSink(OutputView &view);

    // session::LineSink. The length is the text's as the capacity counts it (EditLayer::Length),
    // with the lines not yet taken into it.
    std::uint64_t Length() const override;
    void Append(platform::NarrowView line) override;
    void Flush() override;
    // Empties the view: the text, its edits and their history.
    void Clear() override;

private:
    OutputView &m_view;
};

} // namespace tresvane::app
