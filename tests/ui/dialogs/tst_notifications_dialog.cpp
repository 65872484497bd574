// "Notifications..." on an X display: reached from the keyboard (Alt+O, then its entry), every setting changed
// from the keyboard, saved with the project and shown again; Cancel changes nothing.

#include "MainWindowFixture.h"

#include "ui/dialogs/frmNotifications.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QPointer>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>

namespace {

// Alt+O opens the Options menu, N its "Notifications..." entry; the dialog comes up active.
frmNotifications* OpenFromTheKeyboard(frmMain& window)
{
    // Without a window manager nobody hands the focus back to the window once a dialog has closed.
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) {
        return nullptr;
    }
    QTest::keyClick(&window, Qt::Key_O, Qt::AltModifier);
    if (!QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }, 5000)) {
        return nullptr;
    }
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_N);
    frmNotifications* dialog = nullptr;
    const bool active = QTest::qWaitFor(
        [&] {
            dialog = qobject_cast<frmNotifications*>(QApplication::activeModalWidget());
            return dialog != nullptr && dialog->isActiveWindow();
        },
        5000);
    return active ? dialog : nullptr;
}

template <class Widget> Widget* Field(QWidget* dialog, const char* name)
{
    return dialog->findChild<Widget*>(QLatin1String(name));
}

// The keys go where the user's would: to the widget that has the focus.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

// A tick box's mnemonic clicks it as the mouse would, which takes a moment to show.
void Tick(QWidget* dialog, Qt::Key key, const char* name)
{
    auto* box = Field<QCheckBox>(dialog, name);
    const bool before = box->isChecked();
    Press(key, Qt::AltModifier);
    QTRY_VERIFY(box->isChecked() != before);
}

void Type(const QString& text)
{
    Press(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), text);
}

} // namespace

class NotificationsDialog : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseTemporaryDataFolder(); }
    void everySettingIsSetFromTheKeyboardSavedAndShownAgain();
};

void NotificationsDialog::everySettingIsSetFromTheKeyboardSavedAndShownAgain()
{
    MainWindowFixture f;
    frmMain& window = f.window();
    window.Load();
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const AlertSettings before = f.project.Alerts();
    QCOMPARE(before, AlertSettings());

    QPointer<frmNotifications> dialog = OpenFromTheKeyboard(window);
    QVERIFY(dialog != nullptr);
    // Opened with open(), not exec(): the key that opened it has returned while it shows, modal to the window.
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    QVERIFY(dialog->testAttribute(Qt::WA_DeleteOnClose));
    // Every field but the tick boxes is closed while its setting is off.
    QVERIFY(!Field<QTimeEdit>(dialog, "timQuietFrom")->isEnabled());
    QVERIFY(!Field<QDoubleSpinBox>(dialog, "spnDailyGoal")->isEnabled());
    QVERIFY(!Field<QSpinBox>(dialog, "spnDigestHour")->isEnabled());

    Tick(dialog, Qt::Key_Q, "chkQuietHours");
    Press(Qt::Key_F, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), Field<QTimeEdit>(dialog, "timQuietFrom"));
    Press(Qt::Key_Up);
    Press(Qt::Key_T, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), Field<QTimeEdit>(dialog, "timQuietTo"));
    Press(Qt::Key_Down);
    Tick(dialog, Qt::Key_G, "chkDailyGoal");
    Press(Qt::Key_A, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), Field<QDoubleSpinBox>(dialog, "spnDailyGoal"));
    Type(QStringLiteral("750.25"));
    Tick(dialog, Qt::Key_R, "chkRecordDay");
    Tick(dialog, Qt::Key_D, "chkDailyDigest");
    Press(Qt::Key_H, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), Field<QSpinBox>(dialog, "spnDigestHour"));
    Type(QStringLiteral("7"));
    Tick(dialog, Qt::Key_P, "chkProblems");
    Press(Qt::Key_Return);
    QTRY_VERIFY(dialog.isNull());

    AlertSettings expected;
    expected.quietHours = true;
    expected.quietFrom = QTime(23, 0);
    expected.quietTo = QTime(6, 0);
    expected.dailyGoalAlert = true;
    expected.dailyGoal = 750.25;
    expected.recordDayAlert = true;
    expected.dailyDigest = true;
    expected.digestHour = 7;
    expected.problemAlerts = true;
    QCOMPARE(f.project.Alerts(), expected);
    // Saved with the project as the user works: a new start finds them.
    TallivoxProject saved;
    QTRY_VERIFY(saved.LoadFromXML(f.data.filePath(QStringLiteral("accts.dat"))) && saved.Alerts() == expected);

    // Shown again as stored; Escape leaves them as they are, whatever was changed.
    dialog = OpenFromTheKeyboard(window);
    QVERIFY(dialog != nullptr);
    QVERIFY(Field<QCheckBox>(dialog, "chkQuietHours")->isChecked());
    QCOMPARE(Field<QTimeEdit>(dialog, "timQuietFrom")->time(), QTime(23, 0));
    QCOMPARE(Field<QTimeEdit>(dialog, "timQuietTo")->time(), QTime(6, 0));
    QVERIFY(Field<QCheckBox>(dialog, "chkDailyGoal")->isChecked());
    QCOMPARE(Field<QDoubleSpinBox>(dialog, "spnDailyGoal")->value(), 750.25);
    QVERIFY(Field<QCheckBox>(dialog, "chkRecordDay")->isChecked());
    QVERIFY(Field<QCheckBox>(dialog, "chkDailyDigest")->isChecked());
    QCOMPARE(Field<QSpinBox>(dialog, "spnDigestHour")->value(), 7);
    QVERIFY(Field<QCheckBox>(dialog, "chkProblems")->isChecked());
    Tick(dialog, Qt::Key_Q, "chkQuietHours");
    Tick(dialog, Qt::Key_P, "chkProblems");
    Press(Qt::Key_Escape);
    QTRY_VERIFY(dialog.isNull());
    QCOMPARE(f.project.Alerts(), expected);
}

QTEST_MAIN(NotificationsDialog)
#include "tst_notifications_dialog.moc"
