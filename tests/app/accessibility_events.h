#pragma once

// The events the application tells assistive tools, recorded as a tool would take them, with the
// platform's accessibility switched on as its bridge switches it on when a tool listens.

#include <QAccessible>
#include <QString>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <vector>

namespace tresvane::testing {

// What one event told.
struct Told
{
    QAccessible::Event type = QAccessible::InvalidEvent;
    QObject *object = nullptr;
    int position = -1; // the change's position, or the caret's
    QString text;
    int selectionStart = -1, selectionEnd = -1;
};

inline std::vector<Told> *g_told = nullptr;

inline void RecordEvent(QAccessibleEvent *event)
{
    if (!g_told)
        return;
    Told told;
    told.type = event->type();
    told.object = event->object();
    switch (event->type()) {
    case QAccessible::TextInserted: {
        const auto *insert = static_cast<QAccessibleTextInsertEvent *>(event);
        told.position = insert->changePosition();
        told.text = insert->textInserted();
        break;
    }
    case QAccessible::TextRemoved: {
        const auto *remove = static_cast<QAccessibleTextRemoveEvent *>(event);
        told.position = remove->changePosition();
        told.text = remove->textRemoved();
        break;
    }
    case QAccessible::TextCaretMoved:
        told.position = static_cast<QAccessibleTextCursorEvent *>(event)->cursorPosition();
        break;
    case QAccessible::TextSelectionChanged: {
        const auto *selection = static_cast<QAccessibleTextSelectionEvent *>(event);
        told.position = selection->cursorPosition();
        told.selectionStart = selection->selectionStart();
        told.selectionEnd = selection->selectionEnd();
        break;
    }
    default:
        break;
    }
    g_told->push_back(told);
}

// Assistive tools listen while it lives: the events go to `told`.
class ToolListening
{
public:
    explicit ToolListening(std::vector<Told> &told)
    {
        g_told = &told;
        m_previous = QAccessible::installUpdateHandler(RecordEvent);
        Platform()->setActive(true);
    }
    ~ToolListening()
    {
        Platform()->setActive(false);
        QAccessible::installUpdateHandler(m_previous);
        g_told = nullptr;
    }
    ToolListening(const ToolListening &) = delete;
    ToolListening &operator=(const ToolListening &) = delete;

private:
    // What tells the application that a tool listens, as the platform's bridge does.
    static QPlatformAccessibility *Platform()
    {
        return QGuiApplicationPrivate::platformIntegration()->accessibility();
    }

    QAccessible::UpdateHandler m_previous = nullptr;
};

inline std::vector<Told> OfType(const std::vector<Told> &told, QAccessible::Event type)
{
    std::vector<Told> found;
    for (const Told &t : told) {
        if (t.type == type)
            found.push_back(t);
    }
    return found;
}

} // namespace tresvane::testing
