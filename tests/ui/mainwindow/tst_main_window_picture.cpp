/*
 * Renders the main window after a three-account refresh into a PNG in the build folder, then
 * checks the sizes the picture depends on. Each visible label must be bold, use Tahoma where that
 * font file is installed, and fit its text in its contents rectangle. Every cell and header of the
 * sales list must fit its column. Accounts are read in list order, one completeAccountPage each,
 * before the window is shown and grabbed.
 */
#include "MainWindowFixture.h"

#include "ui/mainwindow/SalesList.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QTest>

// Renders the main window after a refresh of three accounts into "main-window.png" in the build folder, for a
// person to compare with the design, and checks what a picture cannot prove by itself: no caption is cut off.
class MainWindowPicture : public QObject {
    Q_OBJECT

private slots:
    // Sets the US locale so that figures like "$1,234,567.89" parse and display with dollar signs
    // and thousands separators.
    void initTestCase();
    void windowAfterARefreshOfThreeAccounts();
};

void MainWindowPicture::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    UseTemporaryDataFolder();
}

void MainWindowPicture::windowAfterARefreshOfThreeAccounts()
{
    MainWindowFixture f;
    // The arguments after the name are the share and the stored today and pay-period figures; the
    // third account's 0 leaves a zero today figure in its row.
    f.addAccount(QStringLiteral("Main Store"), 100, 310.25, 4120.50);
    f.addAccount(QStringLiteral("Ebook Partners"), 50, 95, 1875);
    f.addAccount(QStringLiteral("Fitness Guides"), 75, 0, 12345.67);
    frmMain& window = f.window();
    window.Load();
    // The three pages are answered in list order, one per account, so each row ends up with read
    // figures.
    f.completeAccountPage(QStringLiteral("$4,388.10"), QStringLiteral("$578.40"), QStringLiteral("14:05"));
    f.completeAccountPage(QStringLiteral("$1,875.00"), QStringLiteral("$120.00"), QStringLiteral("14:05"));
    f.completeAccountPage(QStringLiteral("$1,234,567.89"), QStringLiteral("$1,460.00"), QStringLiteral("14:06"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The first row is selected so that the picture shows the selection colours too.
    window.lstSales()->SelectRow(0);

    // QT_TESTCASE_BUILDDIR puts the picture next to the test binary, where a person can find it
    // after the run.
    const QString file = QDir(QStringLiteral(QT_TESTCASE_BUILDDIR)).filePath(QStringLiteral("main-window.png"));
    QVERIFY(window.grab().save(file));
    qInfo("main window rendered to %s", qPrintable(file));

    // The family is only checked where the Tahoma file exists; elsewhere QFontInfo reports
    // whatever font replaced it.
    const bool tahomaHere = QFileInfo::exists(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"));
    for (QLabel* label : window.findChildren<QLabel*>()) {
        // Hidden labels take no room in the picture, so their fit is not checked.
        if (!label->isVisible()) {
            continue;
        }
        const QFontInfo shown(label->font());
        QVERIFY2(shown.bold(), qPrintable(label->objectName()));
        if (tahomaHere) {
            QCOMPARE(shown.family(), QStringLiteral("Tahoma"));
        }
        // The text's advance is measured with the label's own font and compared with its contents
        // rectangle, which leaves out frame and margins.
        const int needed = label->fontMetrics().horizontalAdvance(label->text());
        QVERIFY2(
            needed <= label->contentsRect().width(),
            qPrintable(QStringLiteral("%1 \"%2\" needs %3 px").arg(label->objectName(), label->text()).arg(needed)));
        // Two pixels of slack in height are allowed.
        QVERIFY2(label->fontMetrics().height() <= label->contentsRect().height() + 2, qPrintable(label->objectName()));
    }
    const SalesList* list = window.lstSales();
    for (int row = 0; row < list->RowCount(); ++row) {
        // CellText and HeaderText count columns from 1, columnWidth from 0, hence column - 1.
        for (int column = 1; column <= SalesList::ColumnCount; ++column) {
            const int needed = list->fontMetrics().horizontalAdvance(list->CellText(row, column));
            // Strictly less than the width, so a text never touches the column's edge.
            QVERIFY2(needed < list->columnWidth(column - 1),
                     qPrintable(QStringLiteral("cell %1,%2").arg(row).arg(column)));
        }
    }
    for (int column = 1; column <= SalesList::ColumnCount; ++column) {
        const int needed = list->header()->fontMetrics().horizontalAdvance(list->HeaderText(column));
        QVERIFY2(needed < list->columnWidth(column - 1), qPrintable(list->HeaderText(column)));
    }
    // A menu bar of zero height would not appear in the picture at all.
    QVERIFY(window.menuBar()->height() > 0);
}

QTEST_MAIN(MainWindowPicture)
#include "tst_main_window_picture.moc"
