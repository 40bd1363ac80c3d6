// The main form's place and events: its smallest size, keeping it within its screen, Panel4's
// place, the pane's place in the tab order, the mark edits' exits and the close request.

#include "app/error_report.h"
#include "app/tfmain.h"
#include "app/window_placement.h"
#include "maker_page/maker_page_view.h"
#include "ui_tfmain.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QWindow>
#include <algorithm>

namespace tresvane::app {
namespace {

// Panel4 keeps its left edge here and reaches the right edge of the window.
constexpr int kPanel4Left = 488;
constexpr int kPanel4Top = 1;
constexpr int kPanel4Height = 79;

// Below the buttons' panel, the smallest window keeps this much of the directory list and view.
constexpr int kMinimumListingHeight = 100;

} // namespace

QSize TFMain::MinimumWindowSize() const
{
    // Save is the rightmost of the three buttons; it keeps the margin the drive list has on the
    // left.
    const QRect save = m_ui->Button1->geometry();
    return {save.right() + 1 + m_ui->DriveComboBox1->x(),
            m_ui->Panel1->minimumHeight() + kMinimumListingHeight};
}

void TFMain::KeepWithin(const QRect &available)
{
    QMargins frame;
    if (const QWindow *handle = windowHandle())
        frame = handle->frameMargins();
    if (frame.isNull())
        frame = LikelyFrame(style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this));
    setGeometry(FitWithin(geometry(), available, frame, minimumSize()));
}

void TFMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_placedOnScreen && !event->spontaneous()) {
        m_placedOnScreen = true;
        if (const QScreen *where = screen())
            KeepWithin(where->availableGeometry());
    }
}

void TFMain::PlacePanel4()
{
    m_ui->Panel4->setGeometry(kPanel4Left, kPanel4Top,
                              std::max(0, m_ui->Panel1->width() - kPanel4Left), kPanel4Height);
}

bool TFMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->Panel1 && event->type() == QEvent::Resize) {
        PlacePanel4();
    } else if (watched == WebBrowser1 && event->type() == QEvent::ChildPolished) {
        // The pane takes the focus through the widget the engine makes for it. Both come after
        // the mark edits, before the directory chooser and the view: the pane left at the end of
        // the order would lead Tab from the view back into the pane instead of on to Start.
        // (The tab order only moves widgets that take the focus, and a widget passes its focus
        // policy on to its proxy.)
        if (QWidget *proxy = WebBrowser1->focusProxy()) {
            const Qt::FocusPolicy panePolicy = WebBrowser1->focusPolicy();
            const Qt::FocusPolicy proxyPolicy = proxy->focusPolicy();
            WebBrowser1->setFocusPolicy(Qt::StrongFocus);
            QWidget::setTabOrder(m_ui->editSpace, WebBrowser1);
            QWidget::setTabOrder(WebBrowser1, m_ui->DirectoryListBox1);
            WebBrowser1->setFocusPolicy(panePolicy);
            proxy->setFocusPolicy(proxyPolicy);
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Only a move of the focus to another control counts, not a change of the active window.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            for (const auto &[edit, mark] : MarkEdits()) {
                if (watched == edit)
                    Guarded([this, mark = mark] { MarkEditExit(mark); });
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFMain::closeEvent(QCloseEvent *event)
{
    // During a walk the window closes when the walk ends, at its next check of the stop request.
    auto decision = session::CloseDecision::Refuse;
    Guarded([&] { decision = m_close->Request([this] { return SettleUnsavedEdits(); }); });
    if (decision != session::CloseDecision::Now) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

} // namespace tresvane::app
