// "Lire le texte": one request per laid-out line, in order, handed to the
// character service, which records what it receives (SCRIVANE_SPEECH_LOG).
// No speech engine here (SCRIVANE_SPEECH_ENGINE=none): the service says so once.
#include "RichEdit.h"
#include "W2kMain.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace scrivane;

// One window serves all the tests, and Qt Test runs the slots in the order declared, so what a
// test leaves behind, such as queued lines or recorded boxes, is there for the next.
class TestReading : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString log() const { return dir.filePath(QStringLiteral("requests")); }
    QString spokenLog() const { return dir.filePath(QStringLiteral("spoken")); }
    QStringList boxes;
    QTimer poll;
    std::unique_ptr<Tscrivane> w;

    QStringList requests() { return linesOf(log()); }
    static QStringList linesOf(const QString &path)
    {
        QFile f(path);
        // A log not yet written counts as no lines, which is what a test finds after init has
        // removed the file.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        // Splitting "a\n\nb\n" gives "a", "", "b", "": only the last piece goes, so an empty
        // request in the middle is kept.
        lines.removeLast(); // after the last line's break
        return lines;
    }
    void click() { w->findChild<QPushButton *>(QStringLiteral("Button1"))->click(); }

private slots:
    void initTestCase()
    {
        // Set before the window is made and FormCreate runs, so that the paths are in the
        // environment when anything started there looks for them.
        qputenv("SCRIVANE_SPEECH_LOG", log().toLocal8Bit());
        qputenv("SCRIVANE_SPOKEN_LOG", spokenLog().toLocal8Bit());
        // A modal box holds up the code that opened it, but its own event loop still runs this
        // timer, so the box is recorded and closed within about 10 ms and the waiting click can
        // return.
        connect(&poll, &QTimer::timeout, this, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                boxes << box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        poll.start(10);
        w = std::make_unique<Tscrivane>();
        w->FormCreate();
    }
    void init() { QFile::remove(log()); }
    void cleanupTestCase()
    {
        w.reset();
        finalizeW2kMain();
    }

    void oneRequestPerLineInOrder()
    {
        w->RichEdit1()->setPlainText(QStringLiteral("un\n\ntrois\nquatre"));
        click();
        QCOMPARE(requests(), QStringList({"un", "", "trois", "quatre"}));
        // Editing afterwards changes nothing already handed over; a second click
        // hands the whole document over again.
        w->RichEdit1()->setPlainText(QStringLiteral("autre"));
        QCOMPARE(requests(), QStringList({"un", "", "trois", "quatre"}));
        click();
        QCOMPARE(requests(), QStringList({"un", "", "trois", "quatre", "autre"}));
    }

    void emptyDocumentMakesNoRequest()
    {
        w->RichEdit1()->clear();
        click();
        QCOMPARE(requests(), QStringList());
    }

    void wrappedLinesAreRequestsOfTheirOwn()
    {
        w->resize(220, 300);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->RichEdit1()->setPlainText(QStringLiteral("un deux trois quatre cinq six sept huit neuf dix onze"));
        // The narrow window wraps the one paragraph, so lines() gives more than one entry without
        // a line break in the text.
        const QStringList lines = w->RichEdit1()->lines();
        QVERIFY(lines.size() > 1);
        click();
        QCOMPARE(requests(), lines);
        w->hide();
    }

    void noEngineIsToldOnceAndNothingHangs()
    {
        w->RichEdit1()->setPlainText(QStringLiteral("a\nb"));
        click();
        click();
        // Boxes are counted from the start of the run, so the one expected covers the clicks of
        // the tests before as well as these two.
        QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 1, 5000);
        QVERIFY(boxes.first().startsWith(QStringLiteral("La synthèse vocale n'est pas disponible : ")));
        QTest::qWait(300);
        QCOMPARE(boxes.size(), 1);
    }

    // The character's menu stops a long reading: nothing more is begun.
    void stopFromTheCharactersMenu()
    {
        QWidget *character = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("CharacterWindow"))
                character = top;
        QVERIFY(character != nullptr);
        auto *menu = character->findChild<QMenu *>(QStringLiteral("CharacterMenu"));
        QVERIFY(menu != nullptr);
        QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("&Arrêter la lecture"));
        menu->actions().at(0)->trigger(); // what the tests before left to read
        QTRY_COMPARE(character->accessibleDescription(), QStringLiteral("Ne lit rien"));

        // Lines spoken in earlier tests would otherwise count towards the two awaited below.
        QFile::remove(spokenLog());
        QStringList lines;
        for (int i = 1; i <= 60; ++i)
            lines << QStringLiteral("ligne %1").arg(i);
        w->RichEdit1()->setPlainText(lines.join(QLatin1Char('\n')));
        click();
        // Two lines begun means the reading is under way with most of the 60 still waiting, so the
        // stop has something to cut short.
        QTRY_VERIFY_WITH_TIMEOUT(linesOf(spokenLog()).size() >= 2, 10000);
        QCOMPARE(character->accessibleDescription(), QStringLiteral("Lit : « %1 »").arg(linesOf(spokenLog()).last()));
        menu->actions().at(0)->trigger();
        QTRY_COMPARE(character->accessibleDescription(), QStringLiteral("Ne lit rien"));
        // Taken once the character reads nothing; an equal count after the wait shows that the
        // queue was dropped, not just between two lines.
        const int begun = static_cast<int>(linesOf(spokenLog()).size());
        QTest::qWait(2500); // three lines' reading time
        QCOMPARE(linesOf(spokenLog()).size(), begun);
        QVERIFY(begun < 10);

        // Moved away, it comes back to its place.
        const QPoint home = character->pos();
        character->move(home - QPoint(200, 200));
        menu->actions().at(1)->trigger();
        QCOMPARE(character->pos(), home);
    }

    void withoutACharacterTheClickSaysWhy()
    {
        // Has to come last, since the tests above need the character; cleanupTestCase then calls
        // finalizeW2kMain a second time.
        finalizeW2kMain(); // as after a start-up whose character steps failed
        boxes.clear();
        w->RichEdit1()->setPlainText(QStringLiteral("texte"));
        click();
        // Compared without waiting: the box is opened and closed inside the click.
        QCOMPARE(boxes, QStringList({"Le personnage n'a pas pu être chargé au démarrage : "
                                     "la lecture à voix haute n'est pas possible."}));
        QCOMPARE(requests(), QStringList());
    }
};

QTEST_MAIN(TestReading)
#include "tst_reading.moc"
