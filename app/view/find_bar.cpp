// The find bar under the output view: its edit, buttons and case box, the steps to the next and
// previous match and the count it tells.

#include "app/view/find_bar.h"

#include "app/error_report.h"
#include "app/view/find_target.h"
#include "app/view/output_view.h"
#include "app/view/qt_text.h"
#include "text/find_steps.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace tresvane::app {
namespace {

// Runs the search as the user types. A change of the edit or the case box rebuilds m_pattern and
// hands it to the target, which finds, marks and counts in the view's text. Find steps leave their
// outcome in m_notFound and m_wrappedForward, and a timer of interval 0 drives the count while the
// bar is visible. Finds, count slices and selection changes meet in UpdateStatus, which makes the
// label anew from that state. Closing the bar drops the marks but keeps the pattern, so that
// opening it can put them back.
std::u16string_view Units(const QString &text)
{
    // The view points into the buffer of `text` and holds only while that string lives unchanged;
    // a temporary passed in lasts to the end of the caller's full expression. The length counts
    // UTF-16 units, so a character outside the BMP counts as 2.
    return {reinterpret_cast<const char16_t *>(text.utf16()),
            static_cast<std::size_t>(text.size())};
}

} // namespace

FindBar::FindBar(OutputView &view, QWidget *parent)
    : QWidget(parent)
    , m_view(view)
    , m_edit(new QLineEdit(this))
    , m_previous(new QPushButton(QStringLiteral("上一个"), this))
    , m_next(new QPushButton(QStringLiteral("下一个"), this))
    , m_caseSensitive(new QCheckBox(QStringLiteral("区分大小写"), this))
    , m_close(new QToolButton(this))
    , m_status(new QLabel(this))
    , m_openAction(new QAction(QStringLiteral("查找(&F)..."), this))
    , m_nextAction(new QAction(QStringLiteral("查找下一个(&N)"), this))
    , m_previousAction(new QAction(QStringLiteral("查找上一个(&V)"), this))
{
    setObjectName(QStringLiteral("FindBar"));
    m_edit->setObjectName(QStringLiteral("findEdit"));
    m_edit->setClearButtonEnabled(true);
    m_edit->setPlaceholderText(QStringLiteral("查找"));
    m_edit->setMinimumWidth(160);
    m_previous->setObjectName(QStringLiteral("findPrevious"));
    m_previous->setToolTip(QStringLiteral("查找上一个 (Shift+F3)"));
    m_next->setObjectName(QStringLiteral("findNext"));
    m_next->setToolTip(QStringLiteral("查找下一个 (F3，Enter)"));
    m_caseSensitive->setObjectName(QStringLiteral("findCaseSensitive"));
    m_close->setObjectName(QStringLiteral("findClose"));
    m_close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    m_close->setAutoRaise(true);
    m_close->setToolTip(QStringLiteral("关闭查找栏 (Esc)"));
    m_close->setAccessibleName(QStringLiteral("关闭查找栏"));
    m_status->setObjectName(QStringLiteral("findStatus"));
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *label = new QLabel(QStringLiteral("查找(&D)："), this);
    label->setBuddy(m_edit);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 2, 2);
    layout->setSpacing(4);
    layout->addWidget(label);
    layout->addWidget(m_edit, 2);
    layout->addWidget(m_previous);
    layout->addWidget(m_next);
    layout->addWidget(m_caseSensitive);
    layout->addWidget(m_status, 1);
    layout->addWidget(m_close);

    m_openAction->setObjectName(QStringLiteral("findAction"));
    m_openAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    m_nextAction->setObjectName(QStringLiteral("findNextAction"));
    m_nextAction->setShortcut(QKeySequence(Qt::Key_F3));
    m_previousAction->setObjectName(QStringLiteral("findPreviousAction"));
    m_previousAction->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    // Each command goes through the error report: the pattern's conversion may fail.
    const auto guarded = [this](void (FindBar::*command)()) {
        // `command` is captured by value, since the lambda outlives the constructor. It takes no
        // arguments, and Qt then drops those of the signal, so one wrapper fits triggered(bool),
        // textChanged(QString) and returnPressed() alike.
        return [this, command] { Guarded([&] { (this->*command)(); }); };
    };
    connect(m_openAction, &QAction::triggered, this, guarded(&FindBar::Open));
    connect(m_nextAction, &QAction::triggered, this, guarded(&FindBar::FindNext));
    connect(m_previousAction, &QAction::triggered, this, guarded(&FindBar::FindPrevious));
    connect(m_edit, &QLineEdit::textChanged, this, guarded(&FindBar::PatternChanged));
    connect(m_caseSensitive, &QCheckBox::toggled, this, guarded(&FindBar::PatternChanged));
    connect(m_edit, &QLineEdit::returnPressed, this, guarded(&FindBar::FindNext));
    connect(m_next, &QPushButton::clicked, this, guarded(&FindBar::FindNext));
    connect(m_previous, &QPushButton::clicked, this, guarded(&FindBar::FindPrevious));
    connect(m_close, &QToolButton::clicked, this, guarded(&FindBar::Close));
    // A key goes to the child that has the focus, not to the bar, so Esc and Shift+Enter have to
    // be caught on the children.
    for (QWidget *child : {static_cast<QWidget *>(m_edit), static_cast<QWidget *>(m_previous),
                           static_cast<QWidget *>(m_next), static_cast<QWidget *>(m_caseSensitive),
                           static_cast<QWidget *>(m_close)})
        child->installEventFilter(this);

    // New lines, an edit or a cleared view may hold other matches.
    const auto textChanged = [this] {
        m_notFound = false;
        if (!isVisible())
            return; // the bar looks again when it opens
        // Called for its effect: it makes the target if there is none yet, so that the timer
        // started next has something to count.
        Target();
        m_countTimer.start();
        UpdateStatus();
    };
    connect(&m_view, &OutputView::TextChanged, this, textChanged);
    // The timer repeats by itself, so an unfinished count needs no restart; CountSome stops it
    // when the count is done or the bar is out of sight.
    m_countTimer.setInterval(0);
    connect(&m_countTimer, &QTimer::timeout, this, &FindBar::CountSome);
    // An explicit hide keeps the bar closed when its parent is shown, and makes isHidden() true,
    // which Open and Find go by.
    hide();
}

// Defined here, where FindTarget is complete: the header only declares it, and unique_ptr needs
// the whole type to delete it.
FindBar::~FindBar() = default;

FindTarget &FindBar::Target()
{
    if (!m_target) {
        // The member is set before anything is connected or started, so a slot that calls Target()
        // in turn gets this object and does not make a second one.
        m_target = MakeFindTarget(m_view);
        connect(m_target.get(), &FindTarget::TextChanged, this, [this] {
            m_notFound = false;
            if (isVisible())
                m_countTimer.start();
        });
        connect(m_target.get(), &FindTarget::SelectionChanged, this, &FindBar::UpdateStatus);
        // A target made late has missed the pattern set before it, so the current one is handed
        // over here; marks and counting follow only if the bar is visible.
        m_target->RestartCount(m_pattern);
        if (isVisible()) {
            m_target->Highlight(m_pattern);
            m_countTimer.start();
        }
    }
    return *m_target;
}

void FindBar::Open()
{
    // Read before show(), which clears it.
    const bool wasHidden = isHidden();
    show();
    const QString selected = Target().SelectedLineText();
    // Setting the text the edit already holds emits no textChanged, so that case is left to the
    // branch below. With "abc" both selected and in the edit, a closed bar runs PatternChanged to
    // bring back the marks that Close dropped, and an open one has nothing to renew.
    const bool take = text::Offered(Units(selected)) && selected != m_edit->text();
    if (take)
        m_edit->setText(selected); // looks for it anew
    else if (wasHidden)
        PatternChanged();
    m_edit->setFocus(Qt::ShortcutFocusReason);
    m_edit->selectAll();
}

void FindBar::Close()
{
    // Asked before hide(), because Qt takes the focus away from a widget that is being hidden.
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    hide();
    m_countTimer.stop();
    FindTarget &target = Target();
    target.Highlight({});
    // The text gets the focus if the bar had it or if nobody has it now; a user working in another
    // widget stays there.
    if (QWidget *text = target.Widget(); text && (hadFocus || !QApplication::focusWidget()))
        text->setFocus(Qt::OtherFocusReason);
}

void FindBar::FindNext()
{
    Find(true);
}

void FindBar::FindPrevious()
{
    Find(false);
}

void FindBar::Find(bool forward)
{
    // Open may fill the edit from the selection, so the text is looked at again afterwards. A find
    // from a closed bar then goes on from that selection.
    if (isHidden() || m_edit->text().isEmpty()) {
        Open();
        if (m_edit->text().isEmpty())
            return;
    }
    // Both are cleared before the search, since a match found moves the selection, and that signal
    // runs UpdateStatus while Find is still under way; it would tell the outcome of the previous
    // find.
    m_wrappedForward.reset();
    m_notFound = false;
    const auto found = Target().Find(m_pattern, forward);
    if (!found)
        m_notFound = true;
    else if (found->wrapped)
        m_wrappedForward = forward;
    // Needed after the update made by the selection signal: that one came before the wrap was
    // known, and a find without a match changes no selection.
    UpdateStatus();
}

void FindBar::PatternChanged()
{
    // If the conversion throws, the assignment is not reached, and the old pattern stays in step
    // with its marks and count.
    m_pattern = text::SearchPattern(Units(m_edit->text()), m_caseSensitive->isChecked());
    m_notFound = false;
    m_wrappedForward.reset();
    FindTarget &target = Target();
    target.RestartCount(m_pattern);
    if (isVisible()) {
        target.Highlight(m_pattern);
        m_countTimer.start();
    }
    UpdateStatus();
}

void FindBar::CountSome()
{
    if (!isVisible()) {
        m_countTimer.stop();
        return;
    }
    // The slice that ends the count is told at once; others wait for the interval. With slices of
    // 8 ms back to back, the time since the last status reads 8, 16 and so on to 48, then 56, so
    // the seventh slice is the first to pass 50 ms.
    if (Target().CountSome(FindTarget::Clock::now() + kCountSlice))
        m_countTimer.stop();
    else if (FindTarget::Clock::now() - m_statusTime < kCountStatusInterval)
        return; // the count so far is told a little later
    UpdateStatus();
}

void FindBar::UpdateStatus()
{
    m_statusTime = FindTarget::Clock::now();
    text::FindStatus status;
    // With an empty edit the default status is shown and the target is not asked, so none is made
    // just for this.
    if (!m_edit->text().isEmpty()) {
        FindTarget &target = Target();
        status = text::TellFind(true, m_pattern, m_notFound, target.CountDone(), target.Count(),
                                target.SelectedMatchNumber(), m_wrappedForward);
    }
    const QString shown = ToQString(text::FindStatusText(status));
    if (shown != m_status->text())
        m_status->setText(shown);
}

QString FindBar::StatusText() const
{
    return m_status->text();
}

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    if (type == QEvent::ShortcutOverride || type == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Esc closes the bar here, before the window takes it for Stop.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            // Accepting the ShortcutOverride makes Qt deliver the key as a KeyPress rather than
            // run a shortcut. Closing waits for that KeyPress, so one press closes the bar once.
            event->accept();
            if (type == QEvent::KeyPress)
                Guarded([this] { Close(); });
            return true;
        }
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == m_edit && type == QEvent::KeyPress && enter
            && (key->modifiers() & Qt::ShiftModifier)) {
            // returnPressed does not tell the modifiers, so Shift+Enter is taken here; returning
            // true keeps it from the edit, whose signal would find the next match instead.
            Guarded([this] { FindPrevious(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tresvane::app
