// The browser pane as part of the window: created in Panel4, loaded from FormCreate, checked on
// every completed load, its errors shown by the error report.

#include "maker_page/maker_page_view.h"
#include "window_fixture.h"

#include <QSignalSpy>

namespace tresvane::testing {
namespace {

using Outcome = maker::MakerPageView::CheckOutcome;

TEST_F(WindowTest, PaneShowsTheFallbackForAPageWithoutTheMarker)
{
    maker::MakerPageView *pane = m_window->MakerPage();
    ASSERT_NE(pane, nullptr);
    QSignalSpy checks(pane, &maker::MakerPageView::CheckFinished);
    ASSERT_TRUE(checks.wait(20000)) << "no check after the load started by FormCreate";
    EXPECT_EQ(checks.takeFirst().at(0).value<Outcome>(), Outcome::FallbackShown);
    EXPECT_TRUE(m_recorder.errors.empty());
}

TEST(MakerPaneStart, AddressThatCannotBeLoadedIsReportedAndTheWindowOpens)
{
    DialogRecorder recorder;
    const app::Dialogs previous = recorder.Install();
    {
        app::TFMain window(nullptr, QUrl(QStringLiteral("no address")));
        window.show();
        ASSERT_EQ(recorder.errors.size(), 1u);
        EXPECT_TRUE(recorder.errors[0].startsWith(QStringLiteral("Invalid address")))
                << recorder.errors[0].toStdString();
        EXPECT_TRUE(window.isVisible());
        // The line mark was set before the load was started.
        EXPECT_EQ(window.LineMark().Bytes(), "|");
    }
    app::CurrentDialogs() = previous;
}

} // namespace
} // namespace tresvane::testing
