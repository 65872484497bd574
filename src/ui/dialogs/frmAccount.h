#pragma once

#include "model/AccountForm.h"

#include <QDialog>

#include <memory>

class CBAccount;
class Prompts;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class TallivoxProject;

// The account editor: a new account (EditID 0) or the stored one at position EditID, modal. Save tests the fields
// in a fixed order and stays open on the first failure; nothing is stored until every test has passed. The
// dialog is made for one opening: it fills its fields when it is first shown. An EditID at which no account stands
// opens with empty fields, and its Save says that there is no account to change.
class frmAccount final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmAccount)

public:
    // The profit split list's entries, in order; the last, "Custom...", puts no percentage.
    static constexpr int CustomEntry = 5;

    frmAccount(TallivoxProject& project, Prompts& prompts, QWidget* parent = nullptr);

    qint32 EditID() const { return m_editID; }
    void setEditID(qint32 lNew) { m_editID = lNew; }

signals:
    // A save added or changed an account: the owner rebuilds its sales list.
    void accountsChanged();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void load();
    void followNickname(const QString& text);
    void chooseProfitSplit(int index);
    void save();
    // The boxes as typed, with what the account and the keychain add to them.
    AccountForm form() const;
    // The account the dialog opened with, wherever it stands now; null when it is no longer monitored.
    std::shared_ptr<CBAccount> editedAccount() const;
    // Tells the fault and puts the focus on its field.
    void refuse(const AccountForm::Fault& fault);

    TallivoxProject& m_project;
    Prompts& m_prompts;
    qint32 m_editID = 0;
    bool m_loaded = false;
    // The account shown, by object rather than position: a removal moves the positions of those after it.
    std::weak_ptr<CBAccount> m_editing;
    // The account's stored password could not be read from the keychain: an empty box keeps it.
    bool m_keepStoredPassword = false;
    // The same for its API key.
    bool m_keepStoredApiKey = false;
    void followPayPeriodKind(int index);

    QLineEdit* m_txtAccountNick = nullptr;
    QLineEdit* m_txtLogin = nullptr;
    QLineEdit* m_txtPW = nullptr;
    QLineEdit* m_txtApiKey = nullptr;
    QComboBox* m_cmbPayPeriod = nullptr;
    QDateEdit* m_dtpPeriodStart = nullptr;
    QComboBox* m_cmbProfitPercent = nullptr;
    QLineEdit* m_txtPercent = nullptr;
    QLineEdit* m_txtEmails = nullptr;
    QPushButton* m_cmdSave = nullptr;
    QPushButton* m_cmdCancel = nullptr;
};
