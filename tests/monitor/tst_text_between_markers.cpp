#include "monitor/TextBetween.h"

#include <QTest>

class TextBetweenMarkers : public QObject {
    Q_OBJECT

private slots:
    void cutsTheTextBetweenTheMarkers_data();
    void cutsTheTextBetweenTheMarkers();
};

void TextBetweenMarkers::cutsTheTextBetweenTheMarkers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("includeStart");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QString>("expected");

    QTest::newRow("start marker left out") << "<b>12</b>"
                                           << "<b>"
                                           << "</b>" << false << true << "12";
    QTest::newRow("start marker included") << "<b>12</b>"
                                           << "<b>"
                                           << "</b>" << true << true << "<b>12";
    QTest::newRow("one character between") << "<b>1</b>"
                                           << "<b>"
                                           << "</b>" << false << true << "1";
    QTest::newRow("end marker right behind the start is skipped") << "<b></b>xyz"
                                                                  << "<b>"
                                                                  << "</b>" << false << true << "";
    QTest::newRow("so the cut runs to the later end marker") << "<b></b>x</b>"
                                                             << "<b>"
                                                             << "</b>" << false << true << "</b>x";
    QTest::newRow("first start, next end") << "a<b>1</b><b>2</b>"
                                           << "<b>"
                                           << "</b>" << false << true << "1";
    QTest::newRow("no start marker") << "12</b>"
                                     << "<b>"
                                     << "</b>" << false << true << "";
    QTest::newRow("no end marker") << "<b>12"
                                   << "<b>"
                                   << "</b>" << false << true << "";
    QTest::newRow("start marker at the very end") << "12<b>"
                                                  << "<b>"
                                                  << "" << false << true << "";
    QTest::newRow("empty end marker cuts one character") << "ab<b>xyz"
                                                         << "<b>"
                                                         << "" << false << true << "x";
    QTest::newRow("letter case ignored, page's own case kept")
        << "<td>daily SALES snapshot</td><td align=right>$1.00</td></tr>"
        << "Daily Sales Snapshot"
        << "</tr>" << false << false << "</td><td align=right>$1.00</td>";
    QTest::newRow("letter case counts when asked") << "<TD>14:05"
                                                   << "<td>"
                                                   << ":" << false << true << "";
    QTest::newRow("included start marker keeps the page's case") << "x<TD>14:05"
                                                                 << "<td>"
                                                                 << ":" << true << false << "<TD>14";
    // Lower-casing "İ" gives two characters: positions taken from a lower-cased copy would cut "4:" here.
    QTest::newRow("lower-casing that changes the length") << "İ<td>14:05"
                                                          << "<td>"
                                                          << ":" << false << false << "14";
    QTest::newRow("such letters before and inside the cut")
        << "İİ Daily Sales Snapshot İ<td align=right>$3.00</td></tr>"
        << "daily sales snapshot"
        << "</TR>" << false << false << " İ<td align=right>$3.00</td>";
}

void TextBetweenMarkers::cutsTheTextBetweenTheMarkers()
{
    QFETCH(QString, text);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(bool, includeStart);
    QFETCH(bool, caseSensitive);
    QFETCH(QString, expected);
    QCOMPARE(TextBetween(text, start, end, includeStart, caseSensitive), expected);
}

QTEST_GUILESS_MAIN(TextBetweenMarkers)
#include "tst_text_between_markers.moc"
