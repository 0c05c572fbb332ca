// Robby's balloon: the line being read, a page at a time, word by word in
// step with the voice where the voice says where it is, paged through over
// the line's time where it does not; no word is ever cut off.
#include "BalloonPages.h"
#include "CharacterFile.h"
#include "CharacterWindow.h"
#include "Robby.h"
#include "SpeechMarkup.h"
#include "SpeechService.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

using namespace scrivane::agent;

namespace {

const QString LongLine = QStringLiteral(
    "Le petit robot lit cette phrase qui est volontairement longue, bien plus longue que ce que sa bulle "
    "peut montrer d'un coup, pour voir s'il la montre en entier quand le texte ne tient plus dedans du tout.");

QString longerLine(int characters)
{
    QString line;
    for (int i = 0; line.size() < characters; ++i)
        line += QStringLiteral("mot%1 ").arg(i);
    return line.trimmed();
}

QStringList wordsOf(const QString &text)
{
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// The balloon's text box as the window draws it: its pages must fit in it.
void checkFits(const QString &page)
{
    const BalloonPages again(page, QFont(QStringLiteral("Liberation Sans"), 9), QSizeF(200, 58));
    QVERIFY2(again.pages().size() <= 1, qPrintable(page));
}

} // namespace

class TestBalloon : public QObject {
    Q_OBJECT

private slots:
    // The voice is given SSML with a mark before each word; what is markup in
    // SSML is text in a document, and is spoken as written.
    void linesAreMarkedWordByWord_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("ssml");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("words")
            << "Bonjour  le monde"
            << "<speak><mark name=\"0\"/>Bonjour <mark name=\"1\"/>le <mark name=\"2\"/>monde </speak>"
            << QStringList{"Bonjour", "le", "monde"};
        QTest::newRow("markup is text")
            << "a<b & \"c\" 'd' >"
            << "<speak><mark name=\"0\"/>a&lt;b <mark name=\"1\"/>&amp; <mark name=\"2\"/>"
               "&quot;c&quot; <mark name=\"3\"/>&apos;d&apos; <mark name=\"4\"/>&gt; </speak>"
            << QStringList{"a<b", "&", "\"c\"", "'d'", ">"};
        QTest::newRow("tabs and control characters") << QString("un\tdeux\x01trois")
                                                     << "<speak><mark name=\"0\"/>un "
                                                        "<mark name=\"1\"/>deux trois </speak>"
                                                     << QStringList{"un", QString("deux\x01trois")};
        QTest::newRow("nothing to say") << "   "
                                        << "<speak></speak>" << QStringList{};
    }
    void linesAreMarkedWordByWord()
    {
        QFETCH(QString, line);
        QFETCH(QString, ssml);
        QFETCH(QStringList, words);
        const MarkedLine marked = markWords(line);
        QCOMPARE(marked.ssml, ssml);
        QStringList found;
        for (const MarkedLine::Word &w : marked.words)
            found << line.mid(w.start, w.end - w.start);
        QCOMPARE(found, words);
    }

    // Word by word: the balloon shows the words said so far, on the page of
    // the one being said, and each of them at its moment; the screen reader
    // still hears the whole line.
    void wordsAppearAsTheyAreSaid()
    {
        CharacterWindow window(robby());
        window.setBalloon(LongLine);
        window.expectWords(10000);
        QCOMPARE(window.shownText(), QString());
        QCOMPARE(window.accessibleDescription(), QStringLiteral("Lit : « %1 »").arg(LongLine));
        const MarkedLine marked = markWords(LongLine);
        QStringList pagesSeen;
        for (const MarkedLine::Word &word : marked.words) {
            window.showWordsUpTo(word.end);
            const QString shown = window.shownText();
            QVERIFY2(shown.endsWith(LongLine.mid(word.start, word.end - word.start)), qPrintable(shown));
            checkFits(shown);
            if (pagesSeen.isEmpty() || !shown.startsWith(pagesSeen.last()))
                pagesSeen << shown;
            else
                pagesSeen.last() = shown;
        }
        QVERIFY2(pagesSeen.size() >= 2, "the line holds more than a balloon");
        QCOMPARE(wordsOf(pagesSeen.join(QLatin1Char(' '))), wordsOf(LongLine));
    }

    // Without word events the balloon pages through the line over its time:
    // every word of a 400-character line shows at some moment, none cut off.
    void withoutWordsTheBalloonPagesThrough()
    {
        CharacterWindow window(robby());
        const QString line = longerLine(400);
        window.setBalloon(line);
        window.pageThrough(1500);
        QStringList shown;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 2500) {
            if (shown.isEmpty() || shown.last() != window.shownText()) {
                shown << window.shownText();
                checkFits(shown.last());
            }
            QTest::qWait(5);
        }
        QVERIFY(shown.size() >= 3);
        QCOMPARE(wordsOf(shown.join(QLatin1Char(' '))), wordsOf(line));
        // A new line starts afresh, from its first page.
        window.setBalloon(QStringLiteral("Deuxième ligne."));
        QCOMPARE(window.shownText(), QStringLiteral("Deuxième ligne."));
    }

    // The voice said nothing of where it is: the balloon pages on its own.
    void silentVoiceFallsBackToPaging()
    {
        CharacterWindow window(robby());
        window.setBalloon(LongLine);
        window.expectWords(3000);
        QTRY_VERIFY_WITH_TIMEOUT(!window.shownText().isEmpty(), 4000);
        QVERIFY(LongLine.startsWith(window.shownText()));
    }

    // With a real Speech Dispatcher playing in real time (the test script
    // starts one with a sound server that has no card), the marks of a long
    // line come in order, as the voice goes, and the balloon at each ends
    // with the word said.
    void marksArriveInStepWithTheVoice()
    {
        if (qEnvironmentVariableIsEmpty("SCRIVANE_REAL_SPEECH"))
            QSKIP("needs a speech service: tests/e2e/speech-words.sh runs this");
        CharacterWindow window(robby());
        window.show();
        SpeechService speech;
        QList<std::pair<qint64, int>> marks; // time, word's end
        QElapsedTimer clock;
        bool wordsFollow = false;
        const QString shots = qEnvironmentVariable("SCRIVANE_BALLOON_SHOTS");
        QStringList failures;
        connect(speech.worker(), &SpeechWorker::utteranceStarted, &window, [&](const QString &text, bool words) {
            clock.start();
            wordsFollow = words;
            window.setBalloon(text);
            window.expectWords(expectedSpeakingMs(text));
        });
        connect(speech.worker(), &SpeechWorker::wordReached, &window, [&](int start, int end) {
            window.showWordsUpTo(end);
            marks.append({clock.elapsed(), end});
            if (!window.shownText().endsWith(LongLine.mid(start, end - start)))
                failures << window.shownText();
            if (!shots.isEmpty() && (marks.size() == 3 || marks.size() == 16 || marks.size() == 30))
                window.grab().save(QStringLiteral("%1/balloon-%2.png").arg(shots).arg(marks.size()));
        });
        QSignalSpy finished(speech.worker(), &SpeechWorker::utteranceFinished);
        speech.enqueue(LongLine);
        QVERIFY(finished.wait(60000));
        QVERIFY(wordsFollow);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1String(" | "))));
        const int words = int(markWords(LongLine).words.size());
        QStringList times;
        for (const auto &[time, end] : marks)
            times << QString::number(time);
        qInfo().noquote() << "marks at (ms):" << times.join(QLatin1Char(' '));
        QCOMPARE(marks.size(), words);
        for (qsizetype i = 1; i < marks.size(); ++i) {
            QVERIFY(marks[i].second > marks[i - 1].second);
            QVERIFY(marks[i].first >= marks[i - 1].first);
        }
        // Spoken in real time: 33 words take seconds, not the instant a
        // file sink would take.
        QVERIFY2(marks.last().first - marks.first().first > 3000, qPrintable(times.join(QLatin1Char(' '))));
        QCOMPARE(window.accessibleDescription(), QStringLiteral("Lit : « %1 »").arg(LongLine));
    }

    // Speech Dispatcher with no sound server (the test script starts one
    // so): the voice begins, says its first word and then nothing more, or
    // does not begin at all. The reading still goes on: the silent line
    // ends within seconds, the user is told once, and the rest is shown
    // without the voice, the balloon paging through it, also in a later
    // reading (the stuck server is asked nothing more: that would block).
    void aVoiceWithNoSoundEndsItsLines()
    {
        if (qEnvironmentVariableIsEmpty("SCRIVANE_NO_SOUND"))
            QSKIP("needs a speech service with no sound server: tests/e2e/speech-words.sh --no-sound runs this");
        SpeechService speech;
        QList<bool> wordsFollow;
        connect(speech.worker(), &SpeechWorker::utteranceStarted, this,
                [&](const QString &, bool words) { wordsFollow << words; });
        QSignalSpy finished(speech.worker(), &SpeechWorker::utteranceFinished);
        QSignalSpy emptied(speech.worker(), &SpeechWorker::queueEmpty);
        QSignalSpy told(speech.worker(), &SpeechWorker::unavailable);
        QElapsedTimer clock;
        clock.start();
        const QStringList lines{QStringLiteral("Bonjour, je lis le texte."), QStringLiteral("Deuxième ligne du texte."),
                                QStringLiteral("Et une troisième.")};
        for (const QString &line : lines)
            speech.enqueue(line);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 3, 20000);
        QTRY_VERIFY(!emptied.isEmpty());
        qInfo() << "three lines read in" << clock.elapsed() << "ms";
        QVERIFY2(clock.elapsed() < 4000 + 2 * expectedSpeakingMs(lines.at(1)) + 3000,
                 "a silent voice held the reading");
        QCOMPARE(told.size(), 1);
        QCOMPARE(wordsFollow.size(), 3);
        QVERIFY(!wordsFollow.at(1) && !wordsFollow.at(2)); // shown without the voice, paged through
        wordsFollow.clear();
        speech.enqueue(lines.at(0));
        speech.enqueue(lines.at(1));
        QTest::qWait(200);
        speech.stopReading();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 4, 2000);
        speech.enqueue(lines.at(2));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 5, 2 * expectedSpeakingMs(lines.at(2)));
        QCOMPARE(wordsFollow, (QList<bool>{false, false}));
        QCOMPARE(told.size(), 1);
    }
};

QTEST_MAIN(TestBalloon)
#include "tst_balloon.moc"
