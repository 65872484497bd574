/*
 * Table-driven checks of TextBetween, which cuts out the text after the first start marker up to
 * an end marker and can keep the start marker in front of the cut. The _data slot gives one row
 * per case: the page text, both markers, whether the start marker is kept, the case sensitivity
 * and the expected cut. QtTest then runs cutsTheTextBetweenTheMarkers once for each row and
 * fetches the columns by name. In every row shown, a marker missing on either side gives an empty
 * string, and case-insensitive rows expect the page's own letters back.
 */
#include "monitor/TextBetween.h"

#include <QTest>

// Registers StartMarker with the meta-type system so that it can serve as a QTest data column and
// be read back with QFETCH.
Q_DECLARE_METATYPE(StartMarker)

class TextBetweenMarkers : public QObject {
    Q_OBJECT

private slots:
    void cutsTheTextBetweenTheMarkers_data();
    void cutsTheTextBetweenTheMarkers();
};

void TextBetweenMarkers::cutsTheTextBetweenTheMarkers_data()
{
    // The column names must match the QFETCH names in cutsTheTextBetweenTheMarkers, and the
    // streamed values in each row must follow this column order.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<StartMarker>("startMarker");
    QTest::addColumn<Qt::CaseSensitivity>("caseSensitivity");
    QTest::addColumn<QString>("expected");

    QTest::newRow("start marker left out") << "<b>12</b>"
                                           << "<b>"
                                           << "</b>" << StartMarker::LeftOut << Qt::CaseSensitive << "12";
    QTest::newRow("start marker included") << "<b>12</b>"
                                           << "<b>"
                                           << "</b>" << StartMarker::Included << Qt::CaseSensitive << "<b>12";
    // The end search may begin right behind the start marker: here "<b>" ends at 3, "</b>" is
    // found at 4, and one character is cut.
    QTest::newRow("one character between") << "<b>1</b>"
                                           << "<b>"
                                           << "</b>" << StartMarker::LeftOut << Qt::CaseSensitive << "1";
    // The search for the end begins one character past the start marker's end, so "</b>" at index
    // 3 is passed over; with no later "</b>", the result is empty.
    QTest::newRow("end marker right behind the start is skipped")
        << "<b></b>xyz"
        << "<b>"
        << "</b>" << StartMarker::LeftOut << Qt::CaseSensitive << "";
    // The first "</b>" at 3 is skipped and the one at 8 ends the cut, so the cut spans 3..8 and
    // begins with the skipped marker.
    QTest::newRow("so the cut runs to the later end marker")
        << "<b></b>x</b>"
        << "<b>"
        << "</b>" << StartMarker::LeftOut << Qt::CaseSensitive << "</b>x";
    QTest::newRow("first start, next end") << "a<b>1</b><b>2</b>"
                                           << "<b>"
                                           << "</b>" << StartMarker::LeftOut << Qt::CaseSensitive << "1";
    QTest::newRow("no start marker") << "12</b>"
                                     << "<b>"
                                     << "</b>" << StartMarker::LeftOut << Qt::CaseSensitive << "";
    QTest::newRow("no end marker") << "<b>12"
                                   << "<b>"
                                   << "</b>" << StartMarker::LeftOut << Qt::CaseSensitive << "";
    // The start marker ends at the last character, so there is no position one past it and even an
    // empty end marker finds nothing.
    QTest::newRow("start marker at the very end") << "12<b>"
                                                  << "<b>"
                                                  << "" << StartMarker::LeftOut << Qt::CaseSensitive << "";
    // "<b>" ends at 5, and the empty end marker matches at 6, the earliest allowed position, so
    // exactly one character is cut.
    QTest::newRow("empty end marker cuts one character") << "ab<b>xyz"
                                                         << "<b>"
                                                         << "" << StartMarker::LeftOut << Qt::CaseSensitive << "x";
    // The start marker and the page differ in case yet match; the cut is taken from the original
    // text, not from a lower-cased copy.
    QTest::newRow("letter case ignored, page's own case kept")
        << "<td>daily SALES snapshot</td><td align=right>$1.00</td></tr>"
        << "Daily Sales Snapshot"
        << "</tr>" << StartMarker::LeftOut << Qt::CaseInsensitive << "</td><td align=right>$1.00</td>";
    // Under Qt::CaseSensitive, "<td>" does not match "<TD>", so no start is found.
    QTest::newRow("letter case counts when asked") << "<TD>14:05"
                                                   << "<td>"
                                                   << ":" << StartMarker::LeftOut << Qt::CaseSensitive << "";
    // With Included, the start marker comes back as the page spells it ("<TD>"), not as the caller
    // wrote it.
    QTest::newRow("included start marker keeps the page's case")
        << "x<TD>14:05"
        << "<td>"
        << ":" << StartMarker::Included << Qt::CaseInsensitive << "<TD>14";
    // Lower-casing "İ" gives two characters: positions taken from a lower-cased copy would cut "4:" here.
    QTest::newRow("lower-casing that changes the length") << "İ<td>14:05"
                                                          << "<td>"
                                                          << ":" << StartMarker::LeftOut << Qt::CaseInsensitive << "14";
    // Letters that change length when lower-cased appear both before the start marker and inside
    // the cut, and the end marker's case differs from the page's "</tr>".
    QTest::newRow("such letters before and inside the cut")
        << "İİ Daily Sales Snapshot İ<td align=right>$3.00</td></tr>"
        << "daily sales snapshot"
        << "</TR>" << StartMarker::LeftOut << Qt::CaseInsensitive << " İ<td align=right>$3.00</td>";
}

// One run per data row; QCOMPARE prints both strings when the cut differs from the expected one.
void TextBetweenMarkers::cutsTheTextBetweenTheMarkers()
{
    QFETCH(QString, text);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(StartMarker, startMarker);
    QFETCH(Qt::CaseSensitivity, caseSensitivity);
    QFETCH(QString, expected);
    QCOMPARE(TextBetween(text, start, end, startMarker, caseSensitivity), expected);
}

// Runs the test as a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TextBetweenMarkers)
#include "tst_text_between_markers.moc"
