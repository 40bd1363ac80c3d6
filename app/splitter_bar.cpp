#include "app/splitter_bar.h"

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
}

void SplitterBar::ResizeControlled(int width)
{
    if (!m_controlled)
        return;
    if (width <= kMinSize) {
        m_controlled->hide();
        return;
    }
    // Leave the widget on the other side of the bar at least kMinSize pixels as well.
    int room = width;
    if (QWidget *area = parentWidget())
        room = area->width() - this->width() - kMinSize - m_controlled->x();
    m_controlled->setFixedWidth(std::max(kMinSize + 1, std::min(width, room)));
    m_controlled->show();
}

void SplitterBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_controlled)
        return QWidget::mousePressEvent(event);
    m_dragging = true;
    m_pressX = qRound(event->globalPosition().x());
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
