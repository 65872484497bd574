// The request the program hands the account viewer's process: every field comes through as written, and a text that
// is not a request gives none.

#include "platform/ViewerRequest.h"

#include <QTest>

class ViewerRequestTest final : public QObject {
    Q_OBJECT

private slots:
    void everyFieldComesThrough_data();
    void everyFieldComesThrough();
    void otherTextsAreNoRequest_data();
    void otherTextsAreNoRequest();
};

void ViewerRequestTest::everyFieldComesThrough_data()
{
    QTest::addColumn<bool>("accountFound");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("passwordKnown");
    QTest::addColumn<QStringList>("connectTo");
    QTest::addColumn<QString>("extraCaFile");
    // The password holds markup, quotes, a newline and a non-ASCII letter, which the encoding must
    // carry unchanged.
    QTest::newRow("an account") << true << QStringLiteral("alice") << QStringLiteral("s3cret & \"more\"\n\u00e9")
                                << true << QStringList{QStringLiteral("::127.0.0.1:9")}
                                << QStringLiteral("/tmp/ca.pem");
    // The password is unknown and empty. passwordKnown must keep false apart from an empty known
    // password.
    QTest::newRow("password not known") << true << QStringLiteral("bob") << QString() << false << QStringList()
                                        << QString();
    // No account, but several mappings, whose order must be kept.
    QTest::newRow("no account") << false << QString() << QString() << false
                                << QStringList{QStringLiteral("www.clickbank.com:443:127.0.0.1:4443"),
                                               QStringLiteral("::127.0.0.1:9")}
                                << QString();
}

void ViewerRequestTest::everyFieldComesThrough()
{
    QFETCH(bool, accountFound);
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(bool, passwordKnown);
    QFETCH(QStringList, connectTo);
    QFETCH(QString, extraCaFile);
    ViewerRequest request;
    request.accountFound = accountFound;
    request.login = login;
    request.password = password;
    request.passwordKnown = passwordKnown;
    request.connectTo = connectTo;
    request.extraCaFile = extraCaFile;
    // Set the same way in every row and compared as a whole list.
    request.ownHosts = {QStringLiteral("www.clickbank.com"), QStringLiteral("clickbank.com")};

    // Round trip through the JSON text.
    const std::optional<ViewerRequest> read = ViewerRequest::fromJson(request.toJson());
    QVERIFY(read.has_value());
    QCOMPARE(read->accountFound, accountFound);
    QCOMPARE(read->login, login);
    QCOMPARE(read->password, password);
    QCOMPARE(read->passwordKnown, passwordKnown);
    QCOMPARE(read->connectTo, connectTo);
    QCOMPARE(read->extraCaFile, extraCaFile);
    QCOMPARE(read->ownHosts, request.ownHosts);
    // One line: nothing in it may end the request early.
    QVERIFY(!request.toJson().contains('\n'));
}

void ViewerRequestTest::otherTextsAreNoRequest_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("not JSON") << QByteArray("login=alice");
    QTest::newRow("an array") << QByteArray("[]");
    QTest::newRow("fields missing") << QByteArray(R"({"login":"alice"})");
    // passwordKnown is the string "yes" instead of a bool, and that alone must reject the whole
    // request.
    QTest::newRow("a field of another type")
        << QByteArray(R"({"accountFound":true,"login":"a","password":"p","passwordKnown":"yes","connectTo":[],)"
                      R"("extraCaFile":"","ownHosts":[]})");
    // A number in connectTo, where every entry must be text.
    QTest::newRow("a mapping that is no text")
        << QByteArray(R"({"accountFound":true,"login":"a","password":"p","passwordKnown":true,"connectTo":[1],)"
                      R"("extraCaFile":"","ownHosts":[]})");
    // The default request's JSON with its last three bytes cut off, so it is no longer complete
    // JSON.
    QTest::newRow("cut short") << ViewerRequest().toJson().chopped(3);
}

void ViewerRequestTest::otherTextsAreNoRequest()
{
    QFETCH(QByteArray, text);
    // Every malformed text gives an empty optional rather than a partly filled request.
    QVERIFY(!ViewerRequest::fromJson(text).has_value());
}

QTEST_GUILESS_MAIN(ViewerRequestTest)

#include "tst_viewer_request.moc"
