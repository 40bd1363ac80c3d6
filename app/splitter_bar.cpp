// The bar between the directory chooser and the view: dragging it sets the chooser's width by the
// splitter's rule, and the chooser keeps that width within the room the window leaves.

#include "app/splitter_bar.h"

#include <QLayout>
#include <QMouseEvent>
#include <algorithm>

namespace tresvane::app {

SplitterBar::SplitterBar(QWidget *parent)
    : QWidget(parent)
{
    setCursor(Qt::SplitHCursor);
}

void SplitterBar::SetControlled(QWidget *controlled)
{
    m_controlled = controlled;
    m_wanted = controlled ? controlled->width() : 0;
    if (QWidget *area = parentWidget())
        area->installEventFilter(this);
}

int SplitterBar::Room() const
{
    const QWidget *area = parentWidget();
    if (!area || !m_controlled)
        return 0;
    // The widget on the other side of the bar keeps its minimum width (as its layout sees it).
    int otherMinimum = kMinSize;
    if (QLayout *layout = area->layout()) {
        const int bar = layout->indexOf(const_cast<SplitterBar *>(this));
        if (QLayoutItem *other = bar >= 0 ? layout->itemAt(bar + 1) : nullptr)
            otherMinimum = std::max(otherMinimum, other->minimumSize().width());
    }
    const QRect inside = area->contentsRect();
    // QRect::right() is the last pixel inside, hence the + 1: right 799, x 0, bar 4 and minimum
    // 200 leave 596. The result can be negative in a narrow parent.
    return inside.right() + 1 - m_controlled->x() - width() - otherMinimum;
}

void SplitterBar::ResizeControlled(int width)
{
    if (!m_controlled)
        return;
    const int open = session::SplitPanelWidth(width, Room());
    if (open == 0) {
        m_controlled->hide();
        return;
    }
    m_wanted = open;
    Apply();
    m_controlled->show();
}

void SplitterBar::Apply()
{
    // Never below kMinSize + 1: a narrower widget would be a closed one.
    m_controlled->setFixedWidth(session::SplitPanelWidth(std::max(m_wanted, kMinSize + 1), Room()));
}

bool SplitterBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && m_controlled)
        Apply();
    return QWidget::eventFilter(watched, event);
}

void SplitterBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_controlled)
        return QWidget::mousePressEvent(event);
    m_dragging = true;
    // Global coordinates, because the bar itself moves during the drag.
    m_pressX = qRound(event->globalPosition().x());
    // A closed widget counts as 0 wide, so it reopens once dragged 31 pixels to the right.
    m_startWidth = m_controlled->isVisible() ? m_controlled->width() : 0;
}

void SplitterBar::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return QWidget::mouseMoveEvent(event);
    ResizeControlled(m_startWidth + qRound(event->globalPosition().x()) - m_pressX);
}

void SplitterBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return QWidget::mouseReleaseEvent(event);
    m_dragging = false;
    ResizeControlled(m_startWidth + qRound(event->globalPosition().x()) - m_pressX);
}

} // namespace tresvane::app
