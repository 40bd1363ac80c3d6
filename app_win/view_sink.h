#pragma once

#include "session/listing_session.h"

namespace tresvane::winapp {

class OutputView;

// The output view as the place a walk's lines go: its line store, shown at each Flush.
class ViewSink final : public session::LineSink
{
public:
    explicit ViewSink(OutputView &view)
        : m_view(view)
    { }

    // The store's bytes and one for each line break.
    std::uint64_t Length() const override;
    void Append(platform::NarrowView line) override;
    void Flush() override;
    void Clear() override;

private:
    OutputView &m_view;
};

} // namespace tresvane::winapp
