/*
 * Shows the project's alert settings in a small grid dialog and writes them back only on OK. The
 * constructor builds one row per alert. showSettings then copies the project's AlertSettings into
 * the widgets, and enableFields ties each value field to its check box. On OK, storeSettings
 * writes every widget back into the same AlertSettings by reference, settingsSaved is emitted and
 * the dialog closes. Cancel only rejects, so the project keeps whatever it held before the dialog
 * opened.
 */
#include "ui/dialogs/frmNotifications.h"

#include "model/TallivoxProject.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// Names the widget and returns the same pointer, so creating, naming and storing fit in one
// expression. The template keeps the concrete type, so m_spnDailyGoal stays a QDoubleSpinBox*.
template <class Widget> Widget* Named(Widget* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The buddy makes the caption's & mnemonic move the focus to the field beside it.
QLabel* BuddyLabel(const QString& caption, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

frmNotifications::frmNotifications(TallivoxProject& project, QWidget* parent) : QDialog(parent), m_project(project)
{
    setWindowTitle(QStringLiteral("Notifications"));
    // The grid has no parent here; it is owned once it is added to the outer layout below.
    auto* grid = new QGridLayout;

    m_chkQuietHours = Named(new QCheckBox(QStringLiteral("&Quiet hours: no sale sound"), this), "chkQuietHours");
    m_timQuietFrom = Named(new QTimeEdit(this), "timQuietFrom");
    m_timQuietTo = Named(new QTimeEdit(this), "timQuietTo");
    // Both ends of the quiet period show hours and minutes only.
    for (QTimeEdit* edit : {m_timQuietFrom, m_timQuietTo}) {
        edit->setDisplayFormat(QStringLiteral("HH:mm"));
    }
    // Row 0 uses all five columns: box, "from", time, "to", time. Rows with a single field span
    // columns 2 to 4 so they line up with it.
    grid->addWidget(m_chkQuietHours, 0, 0);
    grid->addWidget(BuddyLabel(QStringLiteral("&from"), m_timQuietFrom, this), 0, 1);
    grid->addWidget(m_timQuietFrom, 0, 2);
    grid->addWidget(BuddyLabel(QStringLiteral("&to"), m_timQuietTo, this), 0, 3);
    grid->addWidget(m_timQuietTo, 0, 4);

    m_chkDailyGoal =
        Named(new QCheckBox(QStringLiteral("Daily &goal: tell me when today's total reaches"), this), "chkDailyGoal");
    m_spnDailyGoal = Named(new QDoubleSpinBox(this), "spnDailyGoal");
    m_spnDailyGoal->setPrefix(QStringLiteral("$"));
    m_spnDailyGoal->setDecimals(2);
    // The range starts at 0.01, so the goal can never be zero; a stored value outside the range is
    // shown clamped into it.
    m_spnDailyGoal->setRange(0.01, 99999999.99);
    grid->addWidget(m_chkDailyGoal, 1, 0);
    grid->addWidget(BuddyLabel(QStringLiteral("&amount"), m_spnDailyGoal, this), 1, 1);
    grid->addWidget(m_spnDailyGoal, 1, 2, 1, 3);

    m_chkRecordDay = Named(new QCheckBox(QStringLiteral("&Record day: tell me when today passes my best day"), this),
                           "chkRecordDay");
    grid->addWidget(m_chkRecordDay, 2, 0, 1, 5);

    m_chkDailyDigest =
        Named(new QCheckBox(QStringLiteral("Daily &digest e-mail of every account"), this), "chkDailyDigest");
    m_spnDigestHour = Named(new QSpinBox(this), "spnDigestHour");
    // The value is a whole hour of the day, 0 to 23; the ":00" suffix is display only and value()
    // returns the integer.
    m_spnDigestHour->setRange(0, 23);
    m_spnDigestHour->setSuffix(QStringLiteral(":00"));
    grid->addWidget(m_chkDailyDigest, 3, 0);
    grid->addWidget(BuddyLabel(QStringLiteral("at &hour"), m_spnDigestHour, this), 3, 1);
    grid->addWidget(m_spnDigestHour, 3, 2, 1, 3);

    m_chkProblems = Named(new QCheckBox(QStringLiteral("Account &problems: tell me when an account stops being "
                                                       "read, and when it is read again"),
                                        this),
                          "chkProblems");
    grid->addWidget(m_chkProblems, 4, 0, 1, 5);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    // The settings are stored before the signal, so anything reacting to settingsSaved already
    // reads the new values; accept comes last and closes the dialog.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        storeSettings();
        emit settingsSaved();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(new QLabel(QStringLiteral("The digest and the goal's e-mail go to the addresses of the "
                                                "accounts, through the SMTP mail configuration."),
                                 this));
    layout->addWidget(buttons);

    // Only these three boxes have fields to enable; record day and problems are bare check boxes.
    for (QCheckBox* box : {m_chkQuietHours, m_chkDailyGoal, m_chkDailyDigest}) {
        connect(box, &QCheckBox::toggled, this, &frmNotifications::enableFields);
    }
    // showSettings calls enableFields itself, because setChecked emits no toggled when the state
    // is unchanged, such as a box that stays unticked.
    showSettings();
}

void frmNotifications::showSettings()
{
    const AlertSettings& alerts = m_project.Alerts();
    m_chkQuietHours->setChecked(alerts.quietHours);
    m_timQuietFrom->setTime(alerts.quietFrom);
    m_timQuietTo->setTime(alerts.quietTo);
    m_chkDailyGoal->setChecked(alerts.dailyGoalAlert);
    m_spnDailyGoal->setValue(alerts.dailyGoal);
    m_chkRecordDay->setChecked(alerts.recordDayAlert);
    m_chkDailyDigest->setChecked(alerts.dailyDigest);
    m_spnDigestHour->setValue(alerts.digestHour);
    m_chkProblems->setChecked(alerts.problemAlerts);
    enableFields();
}

void frmNotifications::storeSettings()
{
    // A non-const reference: each assignment below changes the project directly, which is why this
    // runs only from OK.
    AlertSettings& alerts = m_project.Alerts();
    alerts.quietHours = m_chkQuietHours->isChecked();
    alerts.quietFrom = m_timQuietFrom->time();
    alerts.quietTo = m_timQuietTo->time();
    alerts.dailyGoalAlert = m_chkDailyGoal->isChecked();
    // A new goal is news again today, even when the old one was told.
    if (m_spnDailyGoal->value() != alerts.dailyGoal) {
        alerts.goalToldOn = QDate();
    }
    // Assigned only after the comparison above, which needs the old goal to decide whether
    // goalToldOn is cleared.
    alerts.dailyGoal = m_spnDailyGoal->value();
    alerts.recordDayAlert = m_chkRecordDay->isChecked();
    alerts.dailyDigest = m_chkDailyDigest->isChecked();
    alerts.digestHour = m_spnDigestHour->value();
    alerts.problemAlerts = m_chkProblems->isChecked();
}

void frmNotifications::enableFields()
{
    // A field is editable only while its box is ticked; its value is kept and stored either way.
    m_timQuietFrom->setEnabled(m_chkQuietHours->isChecked());
    m_timQuietTo->setEnabled(m_chkQuietHours->isChecked());
    m_spnDailyGoal->setEnabled(m_chkDailyGoal->isChecked());
    m_spnDigestHour->setEnabled(m_chkDailyDigest->isChecked());
}
