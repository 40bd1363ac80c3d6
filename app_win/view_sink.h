#pragma once

#include "platform/narrow_string.h"
#include "session/listing_session.h"

namespace tresvane::winapp {

class OutputView;

// The output view as the place a walk's lines go: its line store, whose new lines the view's
// text takes at each Flush (after the user's edits, which stay as they are).
class ViewSink final : public session::LineSink
{
public:
    explicit ViewSink(OutputView &view);
    ViewSink(const ViewSink &) = delete;
    ViewSink &operator=(const ViewSink &) = delete;

    // The text's bytes and one for each line break, the lines held back included.
    std::uint64_t Length() const override;
    void Append(platform::NarrowView line) override;
    void Flush() override;
    // Empties the view: the text, the edits and their history go.
    void Clear() override;

private:
    OutputView &m_view;
};

} // namespace tresvane::winapp
