#pragma once

#include <QDialog>

class QCheckBox;
class QDoubleSpinBox;
class QSpinBox;
class QTimeEdit;
class TallivoxProject;

// "Notifications...": the alerts beyond a sale's own sound, pop-up and e-mail (quiet hours, the day's goal, the
// record day, the daily digest, account problems). It only edits the settings; the monitor acts on them. OK stores
// them in the project, Cancel leaves it as it was.
class frmNotifications final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmNotifications)

public:
    explicit frmNotifications(TallivoxProject& project, QWidget* parent = nullptr);

signals:
    // OK stored the settings in the project.
    void settingsSaved();

private:
    void showSettings();
    void storeSettings();
    // Each setting's fields are open while its box is ticked.
    void enableFields();

    TallivoxProject& m_project;
    QCheckBox* m_chkQuietHours = nullptr;
    QTimeEdit* m_timQuietFrom = nullptr;
    QTimeEdit* m_timQuietTo = nullptr;
    QCheckBox* m_chkDailyGoal = nullptr;
    QDoubleSpinBox* m_spnDailyGoal = nullptr;
    QCheckBox* m_chkRecordDay = nullptr;
    QCheckBox* m_chkDailyDigest = nullptr;
    QSpinBox* m_spnDigestHour = nullptr;
    QCheckBox* m_chkProblems = nullptr;
};
