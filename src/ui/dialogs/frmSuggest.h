#pragma once

#include <QDialog>

class Browser;
class CappedTextBox;
class HtmlDocument;
class Prompts;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// "Bug Report/Suggestion Box": the user's text, with a few details of this copy appended, goes to the maker's
// feedback server as the query of one https request; the answer page tells whether it arrived. The request runs in
// the background while the dialog waits disabled, so the program keeps drawing itself.
class frmSuggest final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmSuggest)

public:
    static constexpr int FeedbackMaxLength = 600;
    static constexpr int EmailMaxLength = 1000;
    // How long the feedback server may take to answer.
    static constexpr int RequestTimeoutMs = 30000;

    explicit frmSuggest(Prompts& prompts, QWidget* parent = nullptr);
    ~frmSuggest() override;

    QLineEdit* txtEmail() const { return m_txtEmail; }
    CappedTextBox* txtFeedback() const { return m_txtFeedback; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }
    bool sending() const { return m_sending; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void Send();
    void onAnswer(HtmlDocument* document);
    // While sending the dialog is disabled under the hourglass; after it, Send reads `caption`.
    void setSending(bool bNew, const QString& caption = QStringLiteral("&Send"));
    void notDelivered();

    Prompts& m_prompts;
    Browser* m_httpSuggest = nullptr;
    QFrame* m_frame1 = nullptr;
    QLineEdit* m_txtEmail = nullptr;
    CappedTextBox* m_txtFeedback = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QWidget* m_focusBeforeSending = nullptr;
    bool m_sending = false;
    quint64 m_request = 0;
};
