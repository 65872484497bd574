// The main window's frame pacer: a burst of changes, each in an event-loop turn of its own as a refresh's pages
// come in, paints once or twice rather than once per change, and the last change always shows; a change after a
// quiet frame paints at once.

#include "ui/mainwindow/FramePacer.h"

#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

namespace {

// Counts its paints and remembers the value it painted last.
class CountingWindow final : public QWidget {
public:
    int paints = 0;
    int value = 0;
    int painted = -1;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        painted = value;
    }
};

} // namespace

class FramePacerTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_window = std::make_unique<CountingWindow>();
        m_window->resize(200, 100);
        new FramePacer(m_window.get());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QTRY_VERIFY(m_window->paints > 0);
        // A quiet frame or more.
        QTest::qWait(50);
    }

    void cleanup() { m_window.reset(); }

    void aBurstOfChangesPaintsOncePerFrameAndShowsTheLast()
    {
        const int before = m_window->paints;
        QElapsedTimer burst;
        burst.start();
        constexpr int kChanges = 100;
        for (int i = 1; i <= kChanges; ++i) {
            m_window->value = i;
            m_window->update();
            QCoreApplication::processEvents();
        }
        const qint64 burstMs = burst.elapsed();
        QTRY_COMPARE_WITH_TIMEOUT(m_window->painted, kChanges, 1000);
        const int paints = m_window->paints - before;
        // One paint at the start of the burst, then at most one a frame (16 ms at most here, 60 Hz offscreen).
        QVERIFY2(paints <= 2 + burstMs / 4 && paints < kChanges / 2,
                 qPrintable(QStringLiteral("%1 paints in %2 ms").arg(paints).arg(burstMs)));
    }

    void aChangeAfterAQuietFramePaintsAtOnce()
    {
        const int before = m_window->paints;
        m_window->value = 7;
        m_window->update();
        QCoreApplication::processEvents();
        QCOMPARE(m_window->paints, before + 1);
        QCOMPARE(m_window->painted, 7);
    }

private:
    std::unique_ptr<CountingWindow> m_window;
};

QTEST_MAIN(FramePacerTest)
#include "tst_frame_pacer.moc"
