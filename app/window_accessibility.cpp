// The names screen readers speak for the window and its controls.

#include "app/window_accessibility.h"

#include "app/drive_combo_box.h"
#include "app/tfmain.h"
#include "app/view/qt_text.h"
#include "session/messages.h"
#include "ui_tfmain.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>

namespace tresvane::app {
namespace {

// The drive chooser as a combo box whose name is what it is ("驱动器"); its value is the drive
// shown, its one child the list of drives. (Qt's own combo box on Linux takes its name from
// the item shown.)
class DriveChooserAccessible : public QAccessibleWidget
{
public:
    explicit DriveChooserAccessible(DriveComboBox *chooser)
        : QAccessibleWidget(chooser, QAccessible::ComboBox)
    {
        addControllingSignal(QStringLiteral("currentIndexChanged(int)"));
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return Chooser().currentText();
        return QAccessibleWidget::text(kind);
    }

    int childCount() const override { return 1; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(Chooser().view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child->object() == Chooser().view() ? 0 : -1;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = Chooser().view()->isVisible();
        state.collapsed = !state.expanded;
        return state;
    }

    QStringList actionNames() const override
    {
        return QStringList {showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
        if (action == showMenuAction() || action == pressAction())
            Chooser().showPopup();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    DriveComboBox &Chooser() const { return *static_cast<DriveComboBox *>(widget()); }
};

QAccessibleInterface *WindowFactory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (className == QLatin1String(TFMain::staticMetaObject.className()))
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (className == QLatin1String(DriveComboBox::staticMetaObject.className()))
        return new DriveChooserAccessible(static_cast<DriveComboBox *>(widget));
    return nullptr;
}

} // namespace

void InstallWindowAccessible()
{
    static const bool kInstalled = [] {
        QAccessible::installFactory(WindowFactory);
        return true;
    }();
    (void)kInstalled;
}

void NameControlsForAssistiveTools(Ui::TFMain &ui)
{
    // While a tool listens, the combo box's own constructor already asked for an interface, when
    // the drive chooser was not yet one: that interface is dropped, and the next question gets
    // the chooser's.
    if (QAccessibleInterface *early = QAccessible::queryAccessibleInterface(ui.DriveComboBox1))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(early));
    ui.DriveComboBox1->setAccessibleName(FromUtf8(session::kDriveName));
    ui.DriveComboBox1->view()->setAccessibleName(FromUtf8(session::kDriveName));
    ui.eFileType->setAccessibleName(FromUtf8(session::kFileMaskName));
    // The marks by what each draws, as their tips say; the label before them names the group.
    ui.EditS->setAccessibleName(FromUtf8(session::kVerticalMarkName));
    ui.EditG->setAccessibleName(FromUtf8(session::kBranchMarkName));
    ui.EditH->setAccessibleName(FromUtf8(session::kHorizontalMarkName));
    ui.editSpace->setAccessibleName(FromUtf8(session::kBlankMarkName));
    ui.Label1->setBuddy(ui.EditS);
    ui.DirectoryListBox1->setAccessibleName(FromUtf8(session::kDirectoryName));
    ui.RichEdit1->setAccessibleName(FromUtf8(session::kOutputName));
}

} // namespace tresvane::app
