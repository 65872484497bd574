/*
 * Sends the user's bug report or suggestion as one request through a DocumentBrowser and reports
 * whether the answer page confirms delivery. Send checks that there is text, shortens it with
 * FeedbackRequest::CommentText and navigates to an address built from the e-mail and the text. It
 * keeps the navigation id so onAnswer can recognise the reply. While sending is set, the dialog is
 * disabled under a wait cursor, and both Cancel and the close box are ignored. The destructor
 * removes the wait cursor if the dialog is destroyed while a request is out.
 */
#include "ui/dialogs/frmSuggest.h"

#include "maker/FeedbackRequest.h"
#include "platform/Prompts.h"
#include "platform/web/DocumentBrowser.h"
#include "ui/widgets/CappedTextBox.h"
#include "ui/widgets/ProgramFont.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Fixed width of the wrapped introduction; with the fixed-size layout it sets the dialog's width.
constexpr int kTextWidth = 380;
constexpr int kFeedbackHeight = 150;
// Pixel size of the information icon.
constexpr int kPictureSize = 32;

// Only spaces count as blank around the text: a line break alone is something to send.
QString withoutOuterSpaces(const QString& text)
{
    // Example: "  \n " gives from 2 and to 3, leaving "\n", which is not empty and so counts as
    // text to send.
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' ')) {
        ++from;
    }
    while (to > from && text.at(to - 1) == QLatin1Char(' ')) {
        --to;
    }
    return text.mid(from, to - from);
}

} // namespace

frmSuggest::frmSuggest(Prompts& prompts, QWidget* parent) : QDialog(parent), m_prompts(prompts)
{
    setObjectName(QStringLiteral("frmSuggest"));
    setWindowTitle(QStringLiteral("Bug Report/Suggestion Box"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(ProgramFont(8.25));
    buildControls();

    // Every limit keeps its default except the page timeout.
    PageLoadLimits limits;
    limits.pageTimeoutMs = RequestTimeoutMs;
    m_httpSuggest = new DocumentBrowser(limits, this);
    m_httpSuggest->setObjectName(QStringLiteral("httpSuggest"));
    // A direct connection: onAnswer runs inside the emit, in the emitting thread.
    connect(m_httpSuggest, &Browser::DocumentComplete, this, &frmSuggest::onAnswer, Qt::DirectConnection);
}

frmSuggest::~frmSuggest()
{
    // setSending(true) pushed a wait cursor; it is popped here if the dialog dies mid-request,
    // otherwise the cursor would stay.
    if (m_sending) {
        QApplication::restoreOverrideCursor();
    }
}

void frmSuggest::buildControls()
{
    m_frame1 = new QFrame(this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_frame1->setFrameShape(QFrame::StyledPanel);

    auto* image1 = new QLabel(m_frame1);
    image1->setObjectName(QStringLiteral("Image1"));
    image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(kPictureSize, kPictureSize));
    image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* label5 = new QLabel(
        QStringLiteral("To submit a bug report or suggestion, enter your information in the box below.  Be sure to "
                       "include your email address if you'd like a response or would like to be notified when we "
                       "implement your suggestion.  Please include as much detail as you can within the alloted "
                       "space."),
        m_frame1);
    label5->setObjectName(QStringLiteral("Label5"));
    label5->setWordWrap(true);
    label5->setFixedWidth(kTextWidth);

    auto* label1 = new QLabel(QStringLiteral("Email Address:"), m_frame1);
    label1->setObjectName(QStringLiteral("Label1"));
    m_txtEmail = new QLineEdit(m_frame1);
    m_txtEmail->setObjectName(QStringLiteral("txtEmail"));
    m_txtEmail->setMaxLength(EmailMaxLength);
    label1->setBuddy(m_txtEmail);

    m_txtFeedback = new CappedTextBox(FeedbackMaxLength, m_frame1);
    m_txtFeedback->setObjectName(QStringLiteral("txtFeedback"));
    m_txtFeedback->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves the focus out of the box instead of being typed into it.
    m_txtFeedback->setTabChangesFocus(true);
    m_txtFeedback->setFixedHeight(kFeedbackHeight);

    m_cmdOK = new QPushButton(QStringLiteral("&Send"), m_frame1);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdCancel = new QPushButton(QStringLiteral("&Cancel"), m_frame1);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Enter belongs to the text boxes: it never sends from the e-mail box.
    for (QPushButton* button : {m_cmdOK, m_cmdCancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(m_cmdOK, &QPushButton::clicked, this, &frmSuggest::Send);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmSuggest::reject);

    auto* grid = new QGridLayout(m_frame1);
    grid->addWidget(image1, 0, 0, Qt::AlignTop);
    grid->addWidget(label5, 0, 1, 1, 2);
    grid->addWidget(label1, 1, 0, 1, 2);
    grid->addWidget(m_txtEmail, 2, 0, 1, 3);
    grid->addWidget(m_txtFeedback, 3, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdCancel);
    grid->addLayout(buttons, 4, 0, 1, 3);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(m_frame1);
    // The dialog takes the size of its layout and cannot be resized.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(m_txtEmail, m_txtFeedback);
    setTabOrder(m_txtFeedback, m_cmdOK);
    setTabOrder(m_cmdOK, m_cmdCancel);
    m_txtEmail->setFocus();
}

void frmSuggest::Send()
{
    // A second Send while a request is out does nothing.
    if (m_sending) {
        return;
    }
    // Spaces alone count as empty; the user is told and the focus returns to the box.
    if (withoutOuterSpaces(m_txtFeedback->text()).isEmpty()) {
        m_prompts.showMessage({Prompts::Icon::Critical, Prompts::Buttons::Ok, Prompts::Answer::Ok,
                               QStringLiteral("Input Required"),
                               QStringLiteral("Please enter some details to continue!")});
        m_txtFeedback->setFocus();
        return;
    }
    // The dialog is disabled before the box is rewritten and the request goes out.
    setSending(true);
    // The box keeps what fits: near the limit the details lose their end, or all of them.
    m_txtFeedback->setText(FeedbackRequest::CommentText(m_txtFeedback->text()));
    // The address is built from the shortened text now in the box, so the server receives what the
    // user sees. The returned id lets onAnswer ignore answers to any other navigation.
    m_request = m_httpSuggest->Navigate(FeedbackRequest::Address(m_txtEmail->text(), m_txtFeedback->text()));
}

void frmSuggest::onAnswer(HtmlDocument* document)
{
    // Answers arriving when no send is pending, or for another navigation, are dropped.
    if (!m_sending || document->navigationId() != m_request) {
        return;
    }
    // A page without content is checked as an empty string.
    if (!FeedbackRequest::Delivered(document->content().value_or(QString()))) {
        notDelivered();
        return;
    }
    // The dialog is usable again under the box, but its button still says that it sent: the dialog closes next.
    setSending(false, QStringLiteral("Sending..."));
    m_prompts.showMessage({Prompts::Icon::Exclamation, Prompts::Buttons::Ok, Prompts::Answer::Ok,
                           QStringLiteral("Message Delivered"),
                           QStringLiteral("Message delivered!  Thank you for your input!")});
    accept();
}

void frmSuggest::notDelivered()
{
    // The dialog is enabled again with its "&Send" caption and the previous focus, so the user can
    // retry.
    setSending(false);
    m_prompts.showMessage({Prompts::Icon::Critical, Prompts::Buttons::Ok, Prompts::Answer::Ok,
                           QStringLiteral("Send Error!"),
                           QStringLiteral("There was an error sending your request.  Please try again later or "
                                          "contact support via email!")});
}

void frmSuggest::setSending(bool bNew, const QString& caption)
{
    // A no-op when the state is unchanged, so each setOverrideCursor is matched by exactly one
    // restoreOverrideCursor.
    if (bNew == m_sending) {
        return;
    }
    m_sending = bNew;
    if (bNew) {
        // The focus is recorded before disabling, since disabling the dialog takes it away.
        m_focusBeforeSending = focusWidget();
        setEnabled(false);
        m_cmdOK->setText(QStringLiteral("Sending..."));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    setEnabled(true);
    m_cmdOK->setText(caption);
    QApplication::restoreOverrideCursor();
    // No widget may have had the focus when sending began.
    if (m_focusBeforeSending != nullptr) {
        m_focusBeforeSending->setFocus();
    }
}

void frmSuggest::reject()
{
    // While the request is out the dialog waits for its answer, as the disabled buttons say.
    if (!m_sending) {
        QDialog::reject();
    }
}

void frmSuggest::closeEvent(QCloseEvent* event)
{
    // The close box is refused while a request is out, as reject is.
    if (m_sending) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
