/*
 * Tests the Prompts interface in both implementations. ScriptedPrompts answers from queued answers
 * and records each request; QtPrompts shows real Qt message, input and save-file boxes. For real
 * boxes, a DialogWatch callback inspects each box when it appears and then clicks, accepts or
 * rejects it, which lets a blocking call such as showMessage or askText return; watch.wait() then
 * confirms the callback ran. Non-blocking calls (openMessage, askSaveFile) return at once and hand
 * over their answer later through a callback tied to a context object.
 */
#include "DialogWatch.h"
#include "ScriptedPrompts.h"
#include "ui/desktop/QtPrompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class PromptBoxes : public QObject {
    Q_OBJECT

private slots:
    void scriptedAnswerReachesTheCaller();
    void messageBoxShowsIconButtonsAndDefault_data();
    void messageBoxShowsIconButtonsAndDefault();
    void boxThatDoesNotWaitAnswersLater_data();
    void boxThatDoesNotWaitAnswersLater();
    void scriptedBoxThatDoesNotWaitCanBeHeldOpen();
    void inputBoxProposesAndGivesTheText_data();
    void inputBoxProposesAndGivesTheText();
    void saveFileBoxOffersANameAndGivesTheChosenOne_data();
    void saveFileBoxOffersANameAndGivesTheChosenOne();
    void scriptedSaveFileBoxAnswersInOrder();
};

// The calls go through a Prompts reference, so queued answers reach callers that know only the
// interface.
void PromptBoxes::scriptedAnswerReachesTheCaller()
{
    ScriptedPrompts prompts;
    // One answer is queued for each kind, so the second call of each kind finds its queue empty.
    prompts.answerNextMessage(Prompts::Answer::No);
    prompts.answerNextInput(QStringLiteral("45"));
    Prompts& seam = prompts;
    const Prompts::Message question{Prompts::Icon::Question, Prompts::Buttons::YesNo, Prompts::Answer::Yes,
                                    QStringLiteral("Title"), QStringLiteral("Text?")};
    QCOMPARE(seam.showMessage(question), Prompts::Answer::No);
    QCOMPARE(seam.showMessage(question), Prompts::Answer::Yes); // nothing queued: the default button
    QCOMPARE(seam.askText({QStringLiteral("How many?"), QStringLiteral("Ask"), QStringLiteral("30")}),
             QStringLiteral("45"));
    // An empty input queue gives an empty string, as a cancelled box does, not the proposal "30".
    QCOMPARE(seam.askText({QStringLiteral("Again?"), QStringLiteral("Ask"), QStringLiteral("30")}), QString());

    // Both calls of each kind are recorded, whether or not a queued answer served them.
    QCOMPARE(prompts.messages().size(), 2);
    QCOMPARE(prompts.messages().first().title, QStringLiteral("Title"));
    QCOMPARE(prompts.messages().first().icon, Prompts::Icon::Question);
    QCOMPARE(prompts.inputs().size(), 2);
    QCOMPARE(prompts.inputs().first().proposal, QStringLiteral("30"));
}

void PromptBoxes::messageBoxShowsIconButtonsAndDefault_data()
{
    // The columns are ints, so Prompts and QMessageBox enums share one table. Each row holds the
    // request, the Qt box expected from it, the button to press and the answer that should come
    // back.
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<int>("qtIcon");
    QTest::addColumn<int>("qtButtons");
    QTest::addColumn<int>("qtDefault");
    QTest::addColumn<int>("press");
    QTest::addColumn<int>("answer");

    using P = Prompts;
    QTest::newRow("stop icon, OK") << int(P::Icon::Critical) << int(P::Buttons::Ok) << int(P::Answer::Ok)
                                   << int(QMessageBox::Critical) << int(QMessageBox::Ok) << int(QMessageBox::Ok)
                                   << int(QMessageBox::Ok) << int(P::Answer::Ok);
    QTest::newRow("exclamation, OK") << int(P::Icon::Exclamation) << int(P::Buttons::Ok) << int(P::Answer::Ok)
                                     << int(QMessageBox::Warning) << int(QMessageBox::Ok) << int(QMessageBox::Ok)
                                     << int(QMessageBox::Ok) << int(P::Answer::Ok);
    // The default (No) differs from the pressed button (Yes), so this row tells the default apart
    // from the answer.
    QTest::newRow("question, yes/no, default no")
        << int(P::Icon::Question) << int(P::Buttons::YesNo) << int(P::Answer::No) << int(QMessageBox::Question)
        << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::No) << int(QMessageBox::Yes)
        << int(P::Answer::Yes);
    // Pressing Cancel on an OK/Cancel box must map back to Answer::Cancel, even though the default
    // is OK.
    QTest::newRow("information, OK/cancel, cancelled")
        << int(P::Icon::Information) << int(P::Buttons::OkCancel) << int(P::Answer::Ok) << int(QMessageBox::Information)
        << int(QMessageBox::Ok | QMessageBox::Cancel) << int(QMessageBox::Ok) << int(QMessageBox::Cancel)
        << int(P::Answer::Cancel);
}

void PromptBoxes::messageBoxShowsIconButtonsAndDefault()
{
    QFETCH(int, icon);
    QFETCH(int, buttons);
    QFETCH(int, defaultButton);
    QFETCH(int, qtIcon);
    QFETCH(int, qtButtons);
    QFETCH(int, qtDefault);
    QFETCH(int, press);
    QFETCH(int, answer);

    QString seenTitle;
    QString seenText;
    int seenIcon = -1;
    int seenButtons = -1;
    int seenDefault = -1;
    // Runs when a QMessageBox appears. It records what the box shows before clicking, because the
    // click closes the box.
    DialogWatch watch(DialogWatch::ofType<QMessageBox>(), [&](QWidget* widget) {
        auto* box = static_cast<QMessageBox*>(widget);
        seenTitle = box->windowTitle();
        seenText = box->text();
        seenIcon = box->icon();
        seenButtons = int(box->standardButtons());
        // -1 when the box has no default button, which matches no row.
        seenDefault = box->defaultButton() ? box->standardButton(box->defaultButton()) : -1;
        // The click ends showMessage's wait for an answer.
        box->button(QMessageBox::StandardButton(press))->click();
    });

    QtPrompts prompts;
    const Prompts::Answer given =
        prompts.showMessage({Prompts::Icon(icon), Prompts::Buttons(buttons), Prompts::Answer(defaultButton),
                             QStringLiteral("Invalid Entry"), QStringLiteral("Please enter a value!")});
    // Confirms the box was seen; otherwise the checks below would compare the initial -1 values.
    QVERIFY(watch.wait());
    QCOMPARE(int(given), answer);
    QCOMPARE(seenTitle, QStringLiteral("Invalid Entry"));
    QCOMPARE(seenText, QStringLiteral("Please enter a value!"));
    QCOMPARE(seenIcon, qtIcon);
    QCOMPARE(seenButtons, qtButtons);
    QCOMPARE(seenDefault, qtDefault);
}

void PromptBoxes::boxThatDoesNotWaitAnswersLater_data()
{
    // In the contextGone row the context object is destroyed before the click, and no answer is
    // delivered.
    QTest::addColumn<bool>("contextGone");
    QTest::addColumn<int>("press");
    QTest::addColumn<QList<int>>("answers");
    QTest::newRow("yes") << false << int(QMessageBox::Yes) << QList<int>{int(Prompts::Answer::Yes)};
    QTest::newRow("no") << false << int(QMessageBox::No) << QList<int>{int(Prompts::Answer::No)};
    QTest::newRow("asker gone") << true << int(QMessageBox::Yes) << QList<int>{};
}

void PromptBoxes::boxThatDoesNotWaitAnswersLater()
{
    QFETCH(bool, contextGone);
    QFETCH(int, press);
    QFETCH(QList<int>, answers);

    QWidget owner;
    QtPrompts prompts;
    prompts.setOwner(&owner);
    // Held on the heap, so a row can destroy it in the middle of the test.
    auto context = std::make_unique<QObject>();
    QList<int> given;
    prompts.openMessage({Prompts::Icon::Critical, Prompts::Buttons::YesNo, Prompts::Answer::No,
                         QStringLiteral("Invalid Account Information"), QStringLiteral("Refused!")},
                        context.get(), [&given](Prompts::Answer answer) { given << int(answer); });
    // Back at once, with the box on the screen.
    QVERIFY(given.isEmpty());
    // The box is a child of the owner passed to setOwner, which is how the test finds it.
    auto* box = owner.findChild<QMessageBox*>();
    QVERIFY(box);
    QTRY_VERIFY(box->isVisible());
    QCOMPARE(box->windowTitle(), QStringLiteral("Invalid Account Information"));
    QCOMPARE(box->text(), QStringLiteral("Refused!"));
    QCOMPARE(box->icon(), QMessageBox::Critical);
    QCOMPARE(box->standardButton(box->defaultButton()), QMessageBox::No);
    // The box is modal to its window or the application, even though the call has already
    // returned.
    QVERIFY(box->windowModality() != Qt::NonModal);

    if (contextGone) {
        context.reset();
    }
    // The answer arrives during the click, so given is checked right after it.
    box->button(QMessageBox::StandardButton(press))->click();
    QCOMPARE(given, answers);
    // Gone once closed.
    QTRY_VERIFY(owner.findChild<QMessageBox*>() == nullptr);
}

void PromptBoxes::scriptedBoxThatDoesNotWaitCanBeHeldOpen()
{
    ScriptedPrompts prompts;
    QObject context;
    QList<Prompts::Answer> given;
    const auto record = [&given](Prompts::Answer answer) { given << answer; };
    const Prompts::Message message{Prompts::Icon::Critical, Prompts::Buttons::Ok, Prompts::Answer::Ok,
                                   QStringLiteral("Title"), QStringLiteral("Text")};
    prompts.openMessage(message, &context, record);
    // Without holding, each openMessage closes at once with the message's default answer.
    QCOMPARE(given, QList<Prompts::Answer>{Prompts::Answer::Ok}); // closed at once, with its default button

    // From here, messages stay open until closeOpenMessage closes one at a time, with the given
    // answer or, with no argument, the default.
    prompts.holdOpenMessages(true);
    prompts.openMessage(message, &context, record);
    prompts.openMessage(message, &context, record);
    QCOMPARE(prompts.openMessages().size(), 2);
    QCOMPARE(given.size(), 1);
    QVERIFY(prompts.closeOpenMessage(Prompts::Answer::Cancel));
    QCOMPARE(given.last(), Prompts::Answer::Cancel);
    QCOMPARE(prompts.openMessages().size(), 1);
    QVERIFY(prompts.closeOpenMessage());
    // False when no message is left open.
    QVERIFY(!prompts.closeOpenMessage());
    QCOMPARE(given.size(), 3);
    // All three calls are recorded, held or not.
    QCOMPARE(prompts.messages().size(), 3);
}

void PromptBoxes::inputBoxProposesAndGivesTheText_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    // A confirmed empty text gives the same empty string as a cancelled box.
    QTest::newRow("confirmed") << true << "45"
                               << "45";
    QTest::newRow("confirmed empty") << true << ""
                                     << "";
    QTest::newRow("cancelled") << false << "45"
                               << "";
}

void PromptBoxes::inputBoxProposesAndGivesTheText()
{
    QFETCH(bool, accept);
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    QString proposal;
    QString title;
    DialogWatch watch(DialogWatch::ofType<QInputDialog>(), [&](QWidget* widget) {
        auto* dialog = static_cast<QInputDialog*>(widget);
        proposal = dialog->textValue();
        title = dialog->windowTitle();
        dialog->setTextValue(typed);
        // Rejecting gives an empty string whatever was typed.
        accept ? dialog->accept() : dialog->reject();
    });
    QtPrompts prompts;
    QCOMPARE(prompts.askText(
                 {QStringLiteral("How many minutes?"), QStringLiteral("Refresh Interval"), QStringLiteral("30")}),
             expected);
    QVERIFY(watch.wait());
    // The proposal is the box's starting text.
    QCOMPARE(proposal, QStringLiteral("30"));
    QCOMPARE(title, QStringLiteral("Refresh Interval"));
}

void PromptBoxes::saveFileBoxOffersANameAndGivesTheChosenOne_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("saved") << true;
    QTest::newRow("cancelled") << false;
}

void PromptBoxes::saveFileBoxOffersANameAndGivesTheChosenOne()
{
    QFETCH(bool, accept);
    QTemporaryDir dir;
    // The proposal is a full path in the temporary directory, and the box shows it as the selected
    // file.
    const QString proposal = dir.filePath(QStringLiteral("Shop sales 2026-12-07 to 2026-12-13.csv"));
    const QString chosen = dir.filePath(QStringLiteral("week.csv"));

    QWidget owner;
    QtPrompts prompts;
    prompts.setOwner(&owner);
    QObject context;
    QStringList given;
    QString seenTitle;
    QStringList seenFiles;
    QString seenFilter;
    bool seenModal = false;
    DialogWatch watch(DialogWatch::ofType<QFileDialog>(), [&](QWidget* widget) {
        auto* box = static_cast<QFileDialog*>(widget);
        seenTitle = box->windowTitle();
        seenFiles = box->selectedFiles();
        seenFilter = box->selectedNameFilter();
        seenModal = box->windowModality() != Qt::NonModal;
        if (accept) {
            // Typed into the name box, then Save, as a user does; the box reads the name from there.
            if (auto* name = box->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
                name->setText(chosen);
            }
            // The file dialog keeps its own accept() protected.
            static_cast<QDialog*>(box)->accept();
        } else {
            box->reject();
        }
    });
    // The callback gets the chosen path, or an empty string on cancel.
    prompts.askSaveFile({QStringLiteral("Export Sales History"), proposal, QStringLiteral("CSV files (*.csv)")},
                        &context, [&given](const QString& fileName) { given << fileName; });
    // Back at once, with the box still to come.
    QVERIFY(given.isEmpty());
    // The answer arrives only after the watch has dealt with the box, so given is checked after
    // wait().
    QVERIFY(watch.wait());
    QCOMPARE(seenTitle, QStringLiteral("Export Sales History"));
    QCOMPARE(seenFiles, QStringList{proposal});
    QCOMPARE(seenFilter, QStringLiteral("CSV files (*.csv)"));
    QVERIFY(seenModal);
    QCOMPARE(given, QStringList{accept ? chosen : QString()});
    // The box is deleted after it closes, so QTRY waits for it to go.
    QTRY_VERIFY(owner.findChild<QFileDialog*>() == nullptr);
}

void PromptBoxes::scriptedSaveFileBoxAnswersInOrder()
{
    ScriptedPrompts prompts;
    prompts.answerNextSaveFile(QStringLiteral("/tmp/first.csv"));
    QStringList given;
    const auto record = [&given](const QString& fileName) { given << fileName; };
    // A null context is accepted, and each call is answered at once, inside askSaveFile.
    prompts.askSaveFile({QStringLiteral("Export"), QStringLiteral("/home/a.csv"), QString()}, nullptr, record);
    prompts.askSaveFile({QStringLiteral("Again"), QStringLiteral("/home/b.csv"), QString()}, nullptr, record);
    // Nothing queued: cancelled, as a user pressing Esc.
    QCOMPARE(given, (QStringList{QStringLiteral("/tmp/first.csv"), QString()}));
    // Both requests are recorded in order, including the second one, which had no queued answer.
    QCOMPARE(prompts.saveFiles().size(), 2);
    QCOMPARE(prompts.saveFiles().at(1).proposal, QStringLiteral("/home/b.csv"));
}

QTEST_MAIN(PromptBoxes)
#include "tst_prompt_boxes.moc"
