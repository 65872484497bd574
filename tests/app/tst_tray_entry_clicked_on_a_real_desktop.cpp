#include "ProgramProcess.h"
#include "XSession.h"

#include <QTest>

#include <csignal>

namespace {

constexpr int kWaitMs = 10000;

} // namespace

// The built program on a desktop of the test's own (Xvfb, openbox, trayer as the XEmbed notification area, a
// session bus without a StatusNotifierWatcher), minimised into the notification area and brought back by clicking
// its real entry with xdotool: the press leaves the window where it is, the release brings it back, and the
// program lives through it, with either button, again and again.
class TrayEntryClickedOnARealDesktop : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void releaseOverTheEntryBringsTheWindowBack_data();
    void releaseOverTheEntryBringsTheWindowBack();
    void programEndsAsAskedAfterTheClicks();

private:
    // Minimises the window and gives the entry's place, once it is docked and the window hidden.
    bool minimiseIntoTheTray(QRect* place);

    XSession m_desktop;
    std::unique_ptr<ProgramProcess> m_program;
    quint64 m_window = 0;
};

void TrayEntryClickedOnARealDesktop::initTestCase()
{
    QString error;
    QVERIFY2(m_desktop.start({}, &error), qPrintable(error));
    m_program = std::make_unique<ProgramProcess>();
    m_desktop.applyTo(m_program->environment());
    QVERIFY(m_program->start());
    QVERIFY2(m_program->waitUntilReady(), m_program->standardError().constData());
    QVERIFY(m_program->waitFor([this] { return (m_window = m_desktop.findWindow(m_program->pid(), "Tallivox - v")); },
                               kWaitMs));
}

void TrayEntryClickedOnARealDesktop::cleanupTestCase()
{
    m_program.reset();
}

bool TrayEntryClickedOnARealDesktop::minimiseIntoTheTray(QRect* place)
{
    if (!m_desktop.minimise(m_window)) {
        return false;
    }
    // Docked, drawn and laid out: the notification area has stopped moving the entry.
    QRect last;
    return m_program->waitFor(
        [&] {
            const quint64 icon = m_desktop.dockedIcon(QStringLiteral("tallivox"), place);
            const bool settled = icon != 0 && *place == last && m_desktop.isViewable(icon);
            last = *place;
            return settled && !m_desktop.isViewable(m_window);
        },
        kWaitMs);
}

void TrayEntryClickedOnARealDesktop::releaseOverTheEntryBringsTheWindowBack_data()
{
    QTest::addColumn<int>("button");
    for (int round = 1; round <= 10; ++round) {
        QTest::addRow("left button, round %d", round) << 1;
        QTest::addRow("right button, round %d", round) << 3;
    }
}

void TrayEntryClickedOnARealDesktop::releaseOverTheEntryBringsTheWindowBack()
{
    QFETCH(int, button);
    QRect place;
    QVERIFY2(minimiseIntoTheTray(&place), m_program->standardError().constData());
    const QString pressed = QString::number(button);
    m_desktop.runTool(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QString::number(place.center().x()),
                       QString::number(place.center().y()), QStringLiteral("mousedown"), pressed});
    // The press alone brings nothing back.
    QTest::qWait(300);
    QVERIFY(m_program->running());
    QVERIFY(!m_desktop.isViewable(m_window));
    m_desktop.runTool(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), pressed});
    QVERIFY2(m_program->waitFor([this] { return m_desktop.isViewable(m_window); }, kWaitMs),
             m_program->standardError().constData());
    // The entry is gone with the window back, and the program lives on.
    QVERIFY(
        m_program->waitFor([this] { return m_desktop.dockedIcon(QStringLiteral("tallivox"), nullptr) == 0; }, kWaitMs));
    QTest::qWait(200);
    QVERIFY2(m_program->running(), m_program->standardError().constData());
}

void TrayEntryClickedOnARealDesktop::programEndsAsAskedAfterTheClicks()
{
    QCOMPARE(m_program->stopWith(SIGTERM), 0);
}

QTEST_GUILESS_MAIN(TrayEntryClickedOnARealDesktop)
#include "tst_tray_entry_clicked_on_a_real_desktop.moc"
