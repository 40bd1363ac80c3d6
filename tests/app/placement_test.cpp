// Where the window stands on its screen, how small it may get, and how it looks at a scale
// factor (QT_SCALE_FACTOR): CTest runs these suites again at 125% on a 1280 by 1024 screen and at
// 150% and 200%.

#include "app/window_placement.h"
#include "maker_page/maker_page_view.h"
#include "window_fixture.h"

#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <cmath>

namespace tresvane::testing {
namespace {

// The scale the tests run at.
double Scale()
{
    bool ok = false;
    const double scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok && scale > 0 ? scale : 1.0;
}

TEST(FitWithin, KeepsAFittingWindowAndMovesOrShrinksTheOthers)
{
    const QRect designed(150, 105, 928, 612);
    const QMargins frame(4, 30, 4, 4);
    const QSize minimum(475, 181);
    const struct
    {
        const char *name;
        QRect window;
        QRect available;
        QRect expected;
    } cases[] = {
            {"fits", designed, {0, 0, 1280, 1024}, designed},
            // 1280 by 1024 at 125%: the close button was past the right edge.
            {"too far right", designed, {0, 0, 1024, 819}, {92, 105, 928, 612}},
            {"too far down", {150, 400, 928, 612}, {0, 0, 1280, 900}, {150, 284, 928, 612}},
            {"above and left of the area",
             {-300, -50, 928, 612},
             {0, 0, 1280, 1024},
             {4, 30, 928, 612}},
            {"a panel at the top", designed, {0, 120, 1280, 904}, {150, 150, 928, 612}},
            {"second screen", designed, {1280, 0, 1920, 1080}, {1284, 105, 928, 612}},
            {"larger than the area", designed, {0, 0, 800, 600}, {4, 30, 792, 566}},
            {"area below the minimum", designed, {0, 0, 400, 150}, {4, 30, 475, 181}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(app::FitWithin(c.window, c.available, frame, minimum), c.expected) << c.name;
}

TEST_F(WindowTest, WindowStartsInsideTheScreensAvailableArea)
{
    const QRect available = m_window->screen()->availableGeometry();
    EXPECT_TRUE(available.contains(m_window->frameGeometry()))
            << "screen " << available.width() << "x" << available.height() << ", window at "
            << m_window->frameGeometry().x() << "," << m_window->frameGeometry().y() << " "
            << m_window->frameGeometry().width() << "x" << m_window->frameGeometry().height();
    const QRect outer = m_window->frameGeometry();
    const QRect inner = m_window->geometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    if (available.contains(QRect(150, 105, 928, 612).marginsAdded(frame)))
        EXPECT_EQ(m_window->geometry(), QRect(150, 105, 928, 612));
    else
        EXPECT_EQ(m_window->size(),
                  QSize(928, 612).boundedTo(available.size()).expandedTo(m_window->minimumSize()));
}

TEST_F(WindowTest, KeepWithinMovesTheWholeFrameIntoTheArea)
{
    const QRect area(0, 0, 1024, 819);
    m_window->KeepWithin(area);
    QApplication::processEvents();
    EXPECT_TRUE(area.contains(m_window->frameGeometry()));
    EXPECT_EQ(m_window->size(), QSize(928, 612));
}

TEST_F(WindowTest, SmallestWindowStillShowsStartStopAndSave)
{
    m_window->resize(100, 60);
    QApplication::processEvents();
    EXPECT_EQ(m_window->size(), m_window->minimumSize());
    EXPECT_GT(m_window->height(), 81);
    for (QPushButton *button : {Start(), Stop(), Save()}) {
        SCOPED_TRACE(button->objectName().toStdString());
        const QRect shown(button->mapTo(m_window.get(), QPoint(0, 0)), button->size());
        EXPECT_TRUE(m_window->rect().contains(shown));
        EXPECT_TRUE(button->isVisible());
        // Nothing of the window covers it.
        EXPECT_EQ(m_window->childAt(shown.center()), button);
    }
}

TEST_F(WindowTest, ScaledWindowKeepsItsProportions)
{
    const double scale = Scale();
    EXPECT_DOUBLE_EQ(m_window->devicePixelRatioF(), scale);
    // Positions and sizes stay those of the layout, in device-independent pixels; the picture
    // has `scale` times as many pixels.
    EXPECT_EQ(m_window->size(), QSize(928, 612));
    const QImage picture = m_window->grab().toImage();
    EXPECT_EQ(picture.size(), QSize(static_cast<int>(std::lround(928 * scale)),
                                    static_cast<int>(std::lround(612 * scale))));
    EXPECT_EQ(QFontInfo(m_window->font()).pixelSize(), 11);
    EXPECT_EQ(QFontInfo(View()->font()).pixelSize(), 12);

    // The icon is drawn from the image made for the size, not blown up from the 16-pixel one.
    const QPixmap icon = m_window->windowIcon().pixmap(QSize(16, 16), scale);
    EXPECT_EQ(icon.size(), QSize(static_cast<int>(std::lround(16 * scale)),
                                 static_cast<int>(std::lround(16 * scale))));
    if (scale == 2.0) {
        EXPECT_EQ(icon.toImage().convertToFormat(QImage::Format_ARGB32),
                  QImage(QStringLiteral(":/icons/32.png")).convertToFormat(QImage::Format_ARGB32));
    }

    // The page in the pane has the pane's size in CSS pixels, drawn at the scale.
    maker::MakerPageView *pane = m_window->MakerPage();
    QSignalSpy checks(pane, &maker::MakerPageView::CheckFinished);
    ASSERT_TRUE(checks.wait(20000));
    QVariantList page;
    bool answered = false;
    pane->page()->runJavaScript(
            QStringLiteral("[window.devicePixelRatio, window.innerWidth, window.innerHeight]"),
            [&](const QVariant &result) {
                page = result.toList();
                answered = true;
            });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 20000));
    ASSERT_EQ(page.size(), 3);
    EXPECT_DOUBLE_EQ(page[0].toDouble(), scale);
    EXPECT_EQ(page[1].toInt(), pane->width());
    EXPECT_EQ(page[2].toInt(), pane->height());
}

} // namespace
} // namespace tresvane::testing
