#pragma once

#include "session/splitter_rule.h"

#include <QWidget>

namespace tresvane::app {

// A thin bar that sets the width of the widget on its left when dragged. A drag to kMinSize or
// less closes that widget entirely; dragging the bar out again reopens it. A drag never widens the
// parent: it stops where the widget on the bar's right would go below its minimum width, and when
// the parent narrows, the widget on the left gives up width before the one on the right goes
// below its minimum.
class SplitterBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMinSize = session::kSplitterMinSize;

    explicit SplitterBar(QWidget *parent = nullptr);

    // The widget whose width the bar sets.
    void SetControlled(QWidget *controlled);

    // Gives the controlled widget `width`, or closes it when `width` is kMinSize or less; the
    // width is cut to the room the parent leaves beside the widget on the bar's right.
    void ResizeControlled(int width);

    // The widest the controlled widget may be in the parent's present width.
    int Room() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void Apply();

    QWidget *m_controlled = nullptr;
    int m_wanted = 0; // the width the user dragged the controlled widget to
    bool m_dragging = false;
    int m_pressX = 0;
    int m_startWidth = 0;
};

} // namespace tresvane::app
