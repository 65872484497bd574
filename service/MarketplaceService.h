#pragma once

#include "MarketplaceAccount.h"
#include "MarketplaceApi.h"
#include "ServiceCertificate.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QUrlQuery>

#include <chrono>

class QHttpServerRequest;
class QHttpServerResponder;
class ServiceEndpoint;

// The marketplace as the monitor sees it, on loopback, under its real host names (clients reach it through
// connect-to mappings and trust its run-time CA): the sign-in page over http and https, the sign-in form, the
// refusal page, the account pages with the figures a test sets, and the awkward pages a browser must survive
// (one that never answers, an over-size one, one just under the size cap, a million tiny elements, plain text,
// frames, another encoding, a redirect loop, binary and deep ones).
// The account viewer's sign-in page "/login.html" posts to itself, so that a refusal is answered at the very
// address the viewer signs in at, and a copy served over http or on another host would send the password there.
// It answers as the maker's servers too: the update page for any version, and the feedback server, which keeps
// what it received.
class MarketplaceService final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MarketplaceService)

public:
    // One request the maker's feedback server received: the query as sent, and its values decoded as a web server
    // decodes them.
    struct Feedback {
        QString query;
        QString appName;
        QString email;
        QString comment;
    };

    explicit MarketplaceService(QObject* parent = nullptr);
    ~MarketplaceService() override;

    // A sign-in form as the service received it: over which scheme, for which host and path, and with what.
    struct SignInAttempt {
        bool secure = false;
        QString host;
        QString path;
        QString nick;
        QString password;
    };

    // One request as the service received it, for tests that look at what reached a host.
    struct ReceivedRequest {
        bool secure = false;
        QString host;
        QByteArray method;
        QString path;
        QByteArray query;
        QByteArray referer;
        QByteArray body;
        QByteArray authorization;
    };

    // Makes the certificate and listens on two ports of `address` (chosen by the system when 0); false with the
    // reason in `error` on failure. Another loopback address (127.0.0.2) makes a second host for tests.
    bool start(QString* error = nullptr, int httpPort = 0, int httpsPort = 0,
               const QHostAddress& address = QHostAddress::LocalHost);
    QHostAddress address() const { return m_address; }
    int httpPort() const { return m_httpPort; }
    int httpsPort() const { return m_httpsPort; }
    QString caFile() const { return m_certificate.caFile(); }

    // The mappings that send the marketplace's and the maker's hosts (http and https) to this service.
    QStringList connectToTexts() const;
    // Adds those mappings and the CA to the process-wide connection settings.
    void installInConnectionSettings() const;

    // Adds or replaces the account with that nickname.
    void setAccount(const MarketplaceAccount& account);
    void removeAccount(const QString& nick);
    // Every account, in the order they were first added.
    QList<MarketplaceAccount> accounts() const;
    // The account page's attributes written with quotes (class="x") rather than without (class=x).
    void setQuotedMarkup(bool bNew) { m_quotedMarkup = bNew; }
    // Markup the account page of `nick` carries before its figures, as is (deep or odd pages for tests and trials).
    void setLeadingMarkup(const QString& nick, const QByteArray& markup) { m_leadingMarkup.insert(nick, markup); }
    // Serves `body` at `path` (both schemes) with the content type given, for fixture pages.
    void setPage(const QString& path, const QByteArray& contentType, const QByteArray& body);
    // Answers the next `times` requests for `from` (scheme, host and path) with a redirect to `location`, with
    // `status` (302, 307, 308, ...); with `postsOnly`, only POST requests are redirected.
    void setRedirect(const QUrl& from, const QByteArray& location, int times, int status = 302, bool postsOnly = false);
    // The sign-in page's form as a page of someone else's might write it: `head` goes into the page's head (a
    // <base href>), `formAttributes` replace the form's method and action. Empty texts give the service's own form.
    void setSignInForm(const QByteArray& head, const QByteArray& formAttributes)
    {
        m_signInHead = head;
        m_signInFormAttributes = formAttributes;
    }

    // The maker's update page, for whichever version is asked: a page with the text given, served with that HTTP
    // status ("current" with 200 until told otherwise).
    void setUpdateAnswer(const QString& text, int status = 200);
    // The maker's feedback server's answer page ("Data Sent!" with 200 until told otherwise).
    void setFeedbackAnswer(const QString& text, int status = 200);
    // The reporting API at the API host.
    MarketplaceApi& api() { return m_api; }

    // The feedback server's answer as a whole page, markup as given.
    void setFeedbackAnswerPage(const QByteArray& page);
    // Every feedback request received so far, in order.
    const QList<Feedback>& receivedFeedback() const { return m_feedback; }

    // Requests received so far for `path`, or for every path when it is empty.
    int requestCount(const QString& path = QString()) const;
    // Every request received, in order.
    const QList<ReceivedRequest>& receivedRequests() const { return m_received; }
    // The fields of the last sign-in form received, in the order sent.
    QList<std::pair<QString, QString>> lastSignInFields() const { return m_lastSignInFields; }
    // Every sign-in form received, in order.
    QList<SignInAttempt> signInAttempts() const { return m_signInAttempts; }
    void clearSignInAttempts() { m_signInAttempts.clear(); }

    // Sessions end after this long without a request, as a site's do (20 minutes until told otherwise). Those idle
    // longer than the lifetime so far have ended: a longer one set later does not bring them back.
    void setSessionIdleLifetime(std::chrono::milliseconds lifetime);
    // Ends every session of the account at once: its next request meets the sign-in page.
    void endSessions(const QString& nick);
    // The sessions that live now, by account.
    int liveSessions(const QString& nick) const;
    // The log of sign-ins that opened a session, by nickname, in order.
    const QStringList& signIns() const { return m_signIns; }
    // Requests that carried another account's session: cookies of two accounts at once, or a sign-in for one account
    // with the live session of another. Each as "path: what was wrong".
    const QStringList& sessionMixUps() const { return m_sessionMixUps; }

signals:
    void requestReceived(const QString& path);
    void signedIn(const QString& nick);
    void signInRefused(const QString& nick);
    void feedbackArrived(const MarketplaceService::Feedback& feedback);

private:
    struct Page {
        QByteArray contentType;
        QByteArray body;
    };
    struct MakerAnswer {
        int status = 200;
        QString text;
        // When set, the whole page, instead of one made around the text.
        QByteArray page;
    };

    void handle(const QHttpServerRequest& request, QHttpServerResponder& responder, bool secure);
    bool redirected(const QHttpServerRequest& request, QHttpServerResponder& responder, bool secure);
    void signIn(const QHttpServerRequest& request, QHttpServerResponder& responder, bool secure);
    QString sessionNick(const QHttpServerRequest& request);
    QByteArray signInPage(const QByteArray& action);
    QByteArray accountPage(const MarketplaceAccount& account) const;
    void receiveFeedback(const QHttpServerRequest& request, QHttpServerResponder& responder);

    ServiceCertificate m_certificate;
    ServiceEndpoint* m_http = nullptr;
    ServiceEndpoint* m_https = nullptr;
    QHostAddress m_address;
    int m_httpPort = 0;
    int m_httpsPort = 0;
    bool m_quotedMarkup = false;
    QHash<QString, MarketplaceAccount> m_accounts;
    QStringList m_accountOrder;
    QSet<QString> m_forgiven; // accounts whose wrong password is taken since their first refusal
    QHash<QString, QByteArray> m_leadingMarkup;
    struct Session {
        QString nick;
        std::chrono::steady_clock::time_point lastUse;
    };
    // The accounts whose live sessions the request carries, sessions past their lifetime ended on the way.
    QSet<QString> sessionNicks(const QHttpServerRequest& request);
    void checkSessions(const QHttpServerRequest& request, const QString& path, bool post);
    QHash<QString, Session> m_sessions; // session cookie value -> its account and last use
    std::chrono::milliseconds m_sessionIdleLifetime = std::chrono::minutes(20);
    QStringList m_signIns;
    QStringList m_sessionMixUps;
    QSet<QString> m_tokens;
    QHash<QString, Page> m_pages;
    QHash<QString, int> m_requestCounts;
    int m_totalRequests = 0;
    QList<std::pair<QString, QString>> m_lastSignInFields;
    QList<SignInAttempt> m_signInAttempts;
    QList<ReceivedRequest> m_received;
    QByteArray m_signInHead;
    QByteArray m_signInFormAttributes;
    struct Redirect {
        QByteArray location;
        int times = 0;
        int status = 302;
        bool postsOnly = false;
    };
    QHash<QString, Redirect> m_redirects; // "scheme://host/path" -> where to
    MakerAnswer m_updateAnswer{200, QStringLiteral("current"), QByteArray()};
    MakerAnswer m_feedbackAnswer{200, QStringLiteral("Data Sent!"), QByteArray()};
    QList<Feedback> m_feedback;
    MarketplaceApi m_api;
};
