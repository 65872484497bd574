/*
 * Checks that the XML store gives back what it saved. It covers text values, including ones XML
 * cannot hold literally, named child nodes in order, binary bytes, and owner-only permissions for
 * personal files. It also checks that a damaged or missing file loads as an empty store. Each
 * round trip writes with one store inside a block, then loads the file into a new store from
 * NewXmlStore, so only what reached the file can pass. All files go in the one temporary folder
 * kept for the whole test case.
 */
#include "TestFiles.h"
#include "platform/XmlStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class XmlStoreRoundTrip : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void valueComesBackAsTheSameText_data();
    void valueComesBackAsTheSameText();
    void fileStaysXmlWhateverTheValuesHold();
    void nodesKeepTheirOrderAndTheirOwnValues();
    void bytesComeBackWhole_data();
    void bytesComeBackWhole();
    void missingNameGivesNothing();
    void unreadableFileGivesAnEmptyStore_data();
    void unreadableFileGivesAnEmptyStore();
    void personalFileIsOwnerOnly();

private:
    // Data-driven tests use one fixed name per test, so every row writes over the file the row
    // before it left.
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Lives for the whole test case; QTemporaryDir removes the folder and its files when it is
    // destroyed.
    QTemporaryDir m_dir;
};

void XmlStoreRoundTrip::initTestCase()
{
    // If initTestCase fails, QtTest runs none of the test functions, so no test can write to a
    // path that points nowhere.
    QVERIFY(m_dir.isValid());
}

void XmlStoreRoundTrip::valueComesBackAsTheSameText_data()
{
    QTest::addColumn<QString>("text");
    // A null string must come back as a present but empty value, which is not the same as the
    // nullopt that a missing name gives.
    QTest::newRow("empty") << QString();
    QTest::newRow("plain") << QStringLiteral("smtp.example.com");
    // Whitespace-only and padded values catch a reader that trims or collapses whitespace.
    QTest::newRow("only spaces") << QStringLiteral("   ");
    QTest::newRow("surrounding spaces") << QStringLiteral("  a b  ");
    // An XML reader turns CR LF and a lone CR into LF, so these rows fail unless the store keeps
    // the carriage returns some other way.
    QTest::newRow("CR LF") << QStringLiteral("line one\r\nline two\r\n");
    QTest::newRow("lone CR") << QStringLiteral("a\rb");
    QTest::newRow("LF and tab") << QStringLiteral("a\n\tb\n");
    QTest::newRow("control characters") << QStringLiteral("a\x01"
                                                          "b\x1f"
                                                          "c");
    // A legacy file may decode to a NUL; XML cannot hold one, nor the other controls, yet they come back whole.
    QTest::newRow("NUL inside") << QStringLiteral("before") + QChar(0) + QStringLiteral("after");
    QTest::newRow("NUL alone") << QString(QChar(0));
    // U+FFFE and U+FFFF are not allowed characters in XML 1.0.
    QTest::newRow("non-characters") << QStringLiteral("a\uFFFEb\uFFFF");
    // A value that is already valid base64 must not be mistaken for an encoded one and decoded on
    // load.
    QTest::newRow("text that looks encoded") << QStringLiteral("YWJj");
    // Holds "]]>", which ends a CDATA section, and "&amp;", which must not be unescaped a second
    // time.
    QTest::newRow("markup characters") << QStringLiteral("<b> & \"q\" 'a' ]]> &amp;");
    QTest::newRow("non-ASCII") << QStringLiteral("Grüße €, 日本");
    QTest::newRow("placeholder") << QStringLiteral("%SaleAmount%");
}

// The same text is written at the root and inside a child node. "Before" is set first to check
// that an escaped value does not disturb a neighbour.
void XmlStoreRoundTrip::valueComesBackAsTheSameText()
{
    QFETCH(QString, text);
    const QString file = path(QStringLiteral("value.xml"));
    {
        auto store = NewXmlStore();
        store->NewDocument(QStringLiteral("Root"));
        store->SetValue(QStringLiteral("Before"), QStringLiteral("x"));
        store->SetValue(QStringLiteral("Value"), text);
        XmlNode* node = store->AddNode(QStringLiteral("Item"), QString());
        node->SetValue(QStringLiteral("Value"), text);
        QVERIFY(store->SaveFile(file, FilePrivacy::Personal));
    }
    auto store = NewXmlStore();
    QVERIFY(store->LoadFile(file));
    QCOMPARE(store->GetValue(QStringLiteral("Value")), std::optional<QString>(text));
    QCOMPARE(store->GetValue(QStringLiteral("Before")), std::optional<QString>(QStringLiteral("x")));
    // Exactly one Item shows that escaping the value neither split the node nor repeated it.
    QCOMPARE(store->CountNodes(QStringLiteral("Item")), 1);
    QCOMPARE(store->NodeAt(QStringLiteral("Item"), 0)->GetValue(QStringLiteral("Value")), std::optional<QString>(text));
}

// Inspects the raw bytes written, not a reload, so a value that only round-trips through a lenient
// reader still fails.
void XmlStoreRoundTrip::fileStaysXmlWhateverTheValuesHold()
{
    const QString file = path(QStringLiteral("controls.xml"));
    auto store = NewXmlStore();
    store->NewDocument(QStringLiteral("Root"));
    store->SetValue(QStringLiteral("Value"), QStringLiteral("a") + QChar(0) + QStringLiteral("\x01\x1f\uFFFF"));
    QVERIFY(store->SaveFile(file, FilePrivacy::Personal));
    const QByteArray bytes = readFile(file);
    for (const char c : bytes) {
        // UTF-8 bytes of non-ASCII text are 0x80 or above and pass. Only raw C0 controls other
        // than tab, LF and CR fail, and the failure message shows the whole file.
        QVERIFY2(uchar(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r', bytes.constData());
    }
    // Numeric references such as "&#0;" and "&#1;" are not well-formed in XML 1.0 either, so
    // writing the controls as character references also fails.
    QVERIFY2(!bytes.contains("&#0;") && !bytes.contains("&#1;") && !bytes.contains("\xef\xbf\xbf"), bytes.constData());
}

void XmlStoreRoundTrip::nodesKeepTheirOrderAndTheirOwnValues()
{
    const QString file = path(QStringLiteral("nodes.xml"));
    {
        auto store = NewXmlStore();
        store->NewDocument(QStringLiteral("Root"));
        store->SetValue(QStringLiteral("Name"), QStringLiteral("document"));
        for (int i = 0; i < 5; ++i) {
            XmlNode* node = store->AddNode(QStringLiteral("Item"), QString());
            node->SetValue(QStringLiteral("Name"), QStringLiteral("item %1").arg(i));
            // An Other node is added between Item 2 and Item 3. NodeAt must count only nodes of
            // the asked name, so index 3 still finds "item 3".
            if (i == 2) {
                store->AddNode(QStringLiteral("Other"), QString())
                    ->SetValue(QStringLiteral("Name"), QStringLiteral("o"));
            }
        }
        // A node with no values must still be saved and found again.
        store->AddNode(QStringLiteral("Empty"), QString());
        QVERIFY(store->SaveFile(file, FilePrivacy::Personal));
    }
    auto store = NewXmlStore();
    QVERIFY(store->LoadFile(file));
    QCOMPARE(store->GetValue(QStringLiteral("Name")), std::optional<QString>(QStringLiteral("document")));
    QCOMPARE(store->CountNodes(QStringLiteral("Item")), 5);
    for (int i = 0; i < 5; ++i) {
        XmlNode* node = store->NodeAt(QStringLiteral("Item"), i);
        QVERIFY(node != nullptr);
        QCOMPARE(node->GetValue(QStringLiteral("Name")), std::optional<QString>(QStringLiteral("item %1").arg(i)));
    }
    // Indexes past either end give nullptr, not a failure.
    QCOMPARE(store->NodeAt(QStringLiteral("Item"), 5), nullptr);
    QCOMPARE(store->NodeAt(QStringLiteral("Item"), -1), nullptr);
    QCOMPARE(store->CountNodes(QStringLiteral("Other")), 1);
    XmlNode* empty = store->GetNode(QStringLiteral("Empty"));
    QVERIFY(empty != nullptr);
    // A node that lacks the child gives nullopt, not an empty string.
    QCOMPARE(empty->GetValue(QStringLiteral("Name")), std::nullopt);
    QCOMPARE(store->GetNode(QStringLiteral("Absent")), nullptr);
}

void XmlStoreRoundTrip::bytesComeBackWhole_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Empty bytes must come back as a present empty array, unlike the nullopt from the Plain node.
    QTest::newRow("no bytes") << QByteArray();
    QTest::newRow("one zero byte") << QByteArray(1, '\0');
    QTest::newRow("three bytes") << QByteArray("GIF", 3);
    QByteArray all;
    // 1024 bytes that run through 0 to 255 four times, so every value, NUL included, must survive.
    for (int i = 0; i < 1024; ++i) {
        all.append(char(i % 256));
    }
    QTest::newRow("every byte value") << all;
}

void XmlStoreRoundTrip::bytesComeBackWhole()
{
    QFETCH(QByteArray, bytes);
    const QString file = path(QStringLiteral("bytes.xml"));
    {
        auto store = NewXmlStore();
        store->NewDocument(QStringLiteral("Root"));
        store->SetValue(QStringLiteral("Text"), QStringLiteral("t"));
        XmlNode* node = store->AddNode(QStringLiteral("Image"), QString());
        node->SetBinary(true);
        node->SetBytes(bytes);
        // Never marked binary, so GetBytes on it must give nullopt.
        store->AddNode(QStringLiteral("Plain"), QString());
        QVERIFY(store->SaveFile(file, FilePrivacy::Shared));
    }
    auto store = NewXmlStore();
    QVERIFY(store->LoadFile(file));
    QCOMPARE(store->GetNode(QStringLiteral("Image"))->GetBytes(), std::optional<QByteArray>(bytes));
    QCOMPARE(store->GetNode(QStringLiteral("Plain"))->GetBytes(), std::nullopt);
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.readAll().contains("binary=\"1\""));
}

// Lookups on a fresh document with nothing set, and no file involved.
void XmlStoreRoundTrip::missingNameGivesNothing()
{
    auto store = NewXmlStore();
    store->NewDocument(QStringLiteral("Root"));
    QCOMPARE(store->GetValue(QStringLiteral("Absent")), std::nullopt);
    QCOMPARE(store->CountNodes(QStringLiteral("Absent")), 0);
}

void XmlStoreRoundTrip::unreadableFileGivesAnEmptyStore_data()
{
    QTest::addColumn<QByteArray>("content");
    // Cut off inside an element after a valid Name and one whole Item. Loading must not keep that
    // good first part.
    QTest::newRow("truncated") << QByteArray(
        "<?xml version=\"1.0\"?>\n<Root>\n\t<Name>kept</Name>\n\t<Item>\n\t\t<Name>a</Name>\n\t</Item>\n"
        "\t<Item>\n\t\t<Na");
    QTest::newRow("unclosed root") << QByteArray("<Root><Name>kept</Name><Item/>");
    QTest::newRow("not XML") << QByteArray("CheckInterval=30\n");
    QTest::newRow("empty file") << QByteArray();
    // A well-formed first root followed by a second root is not a well-formed document.
    QTest::newRow("two roots") << QByteArray("<Root><Name>kept</Name><Item/></Root><Root/>");
}

void XmlStoreRoundTrip::unreadableFileGivesAnEmptyStore()
{
    QFETCH(QByteArray, content);
    const QString file = path(QStringLiteral("damaged.xml"));
    QFile damaged(file);
    // Truncate, because every row writes the same file name and a longer earlier row must not
    // leave its tail.
    QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write(content);
    damaged.close();

    auto store = NewXmlStore();
    QVERIFY(!store->LoadFile(file));
    // Name and Item are the parts the damaged rows held before the damage, so these checks show
    // nothing partial was kept.
    QCOMPARE(store->GetValue(QStringLiteral("Name")), std::nullopt);
    QCOMPARE(store->CountNodes(QStringLiteral("Item")), 0);
    // A missing file also fails to load and leaves the store empty.
    QVERIFY(!store->LoadFile(path(QStringLiteral("no such file.xml"))));
    QCOMPARE(store->CountNodes(QStringLiteral("Item")), 0);
}

void XmlStoreRoundTrip::personalFileIsOwnerOnly()
{
    const QString file = path(QStringLiteral("personal.xml"));
    auto store = NewXmlStore();
    store->NewDocument(QStringLiteral("Root"));
    QVERIFY(store->SaveFile(file, FilePrivacy::Personal));
    // Owner, group and others; the "user" flags only repeat the owner's for the running user.
    const QFileDevice::Permissions mask(0x7077);
    // Only owner read and owner write may be set. Any group or other bit, or owner execute, fails
    // the comparison.
    QCOMPARE(QFile::permissions(file) & mask, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(XmlStoreRoundTrip)
#include "tst_xml_store_round_trip.moc"
