#pragma once

#include <QDialog>

#include <memory>

class ApiTransport;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TallivoxProject;

// Sets up every account one API key may read in one step: the user pastes the key, the dialog lists the nicknames
// the key may read (quickstats/accounts), and each ticked one becomes an account with that key and a share of 100,
// to be edited afterwards like any other. A nickname already watched is not offered twice.
class frmAddFromApiKey final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmAddFromApiKey)

public:
    // Without a transport of the caller's, the dialog makes its own.
    frmAddFromApiKey(TallivoxProject& project, ApiTransport* transport = nullptr, QWidget* parent = nullptr);
    ~frmAddFromApiKey() override;

signals:
    void accountsChanged();

private:
    void listAccounts();
    void addTicked();
    bool watched(const QString& nick) const;

    TallivoxProject& m_project;
    std::unique_ptr<ApiTransport> m_ownTransport;
    ApiTransport* m_transport = nullptr;
    QString m_listedKey;
    QLineEdit* m_txtApiKey = nullptr;
    QPushButton* m_cmdList = nullptr;
    QListWidget* m_lstNicks = nullptr;
    QLabel* m_lblStatus = nullptr;
    QPushButton* m_cmdAdd = nullptr;
    QPushButton* m_cmdCancel = nullptr;
};
