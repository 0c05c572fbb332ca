/*
 * Checks searchText, which gives the position of the next match or -1, and replaceAllPositions,
 * which lists where replacements go. Both start from a selection given as start and length. A
 * downward search begins at the selection's end; an upward one begins at the start minus the
 * length of the find text and works towards the front. Neither wraps around.
 */
#include "TextSearch.h"

#include <QTest>

using namespace scrivane;

class TestTextSearch : public QObject {
    Q_OBJECT

private slots:
    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("find");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("down");
        QTest::addColumn<int>("found");
        // The match at 3 lies before the caret at 4, so the one at 14 is next.
        QTest::newRow("down from the caret")
            << "le chat et le chat" << 4 << 0 << "chat" << false << false << true << 14;
        // The search begins at 0 + 4 = 4, which passes over the selected word and finds the one at
        // 5.
        QTest::newRow("down from the selection's end")
            << "chat chat" << 0 << 4 << "chat" << false << false << true << 5;
        QTest::newRow("at the end: nothing, no wrap") << "chat" << 4 << 0 << "chat" << false << false << true << -1;
        // The first position tried is 10 - 3 = 7, where "hij" stands. The selection's length of 2
        // plays no part.
        QTest::newRow("up tries s - L first") << "abcdefghijklmno" << 10 << 2 << "hij" << false << false << false << 7;
        // The match covers 8 to 10 and the search starts at 10 - 3 = 7, so position 8 is not
        // tried.
        QTest::newRow("up misses an overlapping match")
            << "xxxxxxxxabcdexxx" << 10 << 0 << "abc" << false << false << false << -1;
        QTest::newRow("up finds an earlier one") << "abc xxxxabcd" << 10 << 0 << "abc" << false << false << false << 0;
        // 1 - 3 = -2 lies before the text, which leaves no position to try.
        QTest::newRow("up from a negative position") << "abc" << 1 << 0 << "abc" << false << false << false << -1;
        // As whole-word search sees it, é is not a word character, so the t between two of them
        // counts as a word.
        QTest::newRow("accented letters separate words") << "été" << 0 << 0 << "t" << true << false << true << 1;
        QTest::newRow("É found by é") << "un été" << 0 << 0 << "ÉTÉ" << false << false << true << 3;
        QTest::newRow("match case keeps them apart") << "un été" << 0 << 0 << "ÉTÉ" << false << true << true << -1;
        QTest::newRow("match case finds the same case")
            << "Chat chat" << 0 << 0 << "chat" << false << true << true << 5;
        // The match at 3 has an a before it and is refused; the one at 8 follows a blank.
        QTest::newRow("whole word skips inside a word")
            << "x achat chat" << 1 << 0 << "chat" << true << false << true << 8;
        // The search starts right on the match at 1. The character before the first position is
        // not looked at, so the a of "achat" does not rule it out.
        QTest::newRow("whole word: first position as it is")
            << "achat chat" << 1 << 0 << "chat" << true << false << true << 1;
        QTest::newRow("whole word needs a separator after")
            << "chats chat" << 0 << 0 << "chat" << true << false << true << 6;
        QTest::newRow("whole word at the text's end") << "le chat" << 0 << 0 << "chat" << true << false << true << 3;
        // The first try is 13 - 4 = 9. On the way down, the match at 6 is refused because of the a
        // before it, and 0 is reached.
        QTest::newRow("whole word up") << "chat achat xx" << 13 << 0 << "chat" << true << false << false << 0;
        QTest::newRow("digits are word characters") << "chat2 chat" << 0 << 0 << "chat" << true << false << true << 6;
        QTest::newRow("empty find") << "abc" << 0 << 0 << "" << false << false << true << -1;
        QTest::newRow("empty text") << "" << 0 << 0 << "a" << false << false << true << -1;
    }
    void search()
    {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, find);
        QFETCH(bool, wholeWord);
        QFETCH(bool, matchCase);
        QFETCH(bool, down);
        QFETCH(int, found);
        QCOMPARE(searchText(text, start, length, find, {wholeWord, matchCase, down}), qsizetype(found));
    }

    void replaceAll_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<QList<qsizetype>>("positions");
        // The a at 0 lies before the caret and is left out.
        QTest::newRow("every later one") << "a b a b a" << 2 << 0 << "a"
                                         << "x" << false << QList<qsizetype>{4, 8};
        // Positions refer to the text before any replacement. Counted in the growing text they
        // would be 0, 2 and 4, and searching the inserted text again would never end.
        QTest::newRow("replacement holds the find text") << "aaa" << 0 << 0 << "a"
                                                         << "aa" << false << QList<qsizetype>{0, 1, 2};
        // The selection at 3 equals the find text and is included, though a plain search would
        // begin behind it. The next match stays at 6 even though "x" is shorter than "ab".
        QTest::newRow("exact selection replaced first") << "ab ab ab" << 3 << 2 << "ab"
                                                        << "x" << true << QList<qsizetype>{3, 6};
        // The selection must equal the find text exactly, even when case is ignored. "AB" does
        // not, so the search goes on from 3 + 2 = 5 and finds 6.
        QTest::newRow("selection differing in case left alone") << "ab AB ab" << 3 << 2 << "ab"
                                                                << "x" << false << QList<qsizetype>{6};
        QTest::newRow("nothing found") << "abc" << 0 << 0 << "z"
                                       << "y" << false << QList<qsizetype>{};
        QTest::newRow("ignoring case") << "Ab aB" << 0 << 0 << "ab"
                                       << "c" << false << QList<qsizetype>{0, 3};
    }
    void replaceAll()
    {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, find);
        QFETCH(QString, replacement);
        QFETCH(bool, matchCase);
        QFETCH(QList<qsizetype>, positions);
        QCOMPARE(replaceAllPositions(text, start, length, find, replacement, {false, matchCase, true}), positions);
    }
};

QTEST_MAIN(TestTextSearch)
#include "tst_textsearch.moc"
