#pragma once

#include <QWidget>

namespace tresvane::app {

// A thin bar that sets the width of the widget on its left when dragged. A drag to kMinSize or
// less closes that widget entirely; dragging the bar out again reopens it.
class SplitterBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMinSize = 30;

    explicit SplitterBar(QWidget *parent = nullptr);

    // The widget whose width the bar sets.
    void SetControlled(QWidget *controlled);

    // Gives the controlled widget `width`, or closes it when `width` is kMinSize or less.
    void ResizeControlled(int width);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QWidget *m_controlled = nullptr;
    bool m_dragging = false;
    int m_pressX = 0;
    int m_startWidth = 0;
};

} // namespace tresvane::app
