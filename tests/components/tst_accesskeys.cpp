/*
 * Runs lists of captions through assignAccessKeys and single captions through
 * withoutAccessKeyMarks. The captions of one row share a set of keys, so what a caption gets
 * depends on its neighbours as well as on its own letters.
 */
#include "AccessKeys.h"

#include <QTest>

using namespace scrivane;

class TestAccessKeys : public QObject {
    Q_OBJECT

private slots:
    void assign_data()
    {
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("keyed");
        QTest::newRow("free marks kept") << QStringList({"&Fichier", "&Edition"})
                                         << QStringList({"&Fichier", "&Edition"});
        // "Recherche" takes its R; "Format du texte" finds F held by "&Fichier" and moves on to o.
        QTest::newRow("missing key: first free letter")
            << QStringList({"&Fichier", "&Edition", "Recherche", "Format du texte", "&Aide"})
            << QStringList({"&Fichier", "&Edition", "&Recherche", "F&ormat du texte", "&Aide"});
        // Both captions ask for C. The earlier one keeps it, and the later one loses its mark and
        // takes h.
        QTest::newRow("taken mark dropped, next free letter")
            << QStringList({"&Chercher...", "&Chercher et Remplacer"})
            << QStringList({"&Chercher...", "C&hercher et Remplacer"});
        // The mark on É does not use up E, so "Eau" can still have it.
        QTest::newRow("accented mark kept, takes nothing")
            << QStringList({"&Été", "Eau"}) << QStringList({"&Été", "&Eau"});
        QTest::newRow("sign mark kept") << QStringList({"&-x", "x"}) << QStringList({"&-x", "&x"});
        QTest::newRow("separators untouched")
            << QStringList({"&Nouveau", "", "Nouvelle"}) << QStringList({"&Nouveau", "", "N&ouvelle"});
        // Keys are compared without regard to case: "a" clashes with "&A", has no other letter and
        // stays unmarked.
        QTest::newRow("no free letter") << QStringList({"&A", "a"}) << QStringList({"&A", "a"});
        // The second caption finds 1 taken, passes over the blank and gets a.
        QTest::newRow("digits are candidates")
            << QStringList({"1 fois", "1 autre"}) << QStringList({"&1 fois", "1 &autre"});
        // A doubled ampersand stands for a visible one, so "R&&D" counts as unmarked and gets R,
        // which leaves i for "Rien".
        QTest::newRow("literal ampersand is no mark")
            << QStringList({"R&&D", "Rien"}) << QStringList({"&R&&D", "R&ien"});
        // The marked caption claims O although it comes second, so "Ouvrir" gets u. A single pass
        // in list order would give O to the wrong one.
        QTest::newRow("marks come before missing keys")
            << QStringList({"Ouvrir", "&Ouvrir aussi"}) << QStringList({"O&uvrir", "&Ouvrir aussi"});
    }
    void assign()
    {
        QFETCH(QStringList, captions);
        QFETCH(QStringList, keyed);
        QCOMPARE(assignAccessKeys(captions), keyed);
    }

    void readAloud_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("plain");
        QTest::newRow("mark") << "En&voyer"
                              << "Envoyer";
        // The pair shrinks to one ampersand; dropping each ampersand would give "RD".
        QTest::newRow("literal ampersand") << "R&&D"
                                           << "R&D";
        QTest::newRow("none") << "Recherche"
                              << "Recherche";
    }
    void readAloud()
    {
        QFETCH(QString, caption);
        QFETCH(QString, plain);
        QCOMPARE(withoutAccessKeyMarks(caption), plain);
    }
};

QTEST_MAIN(TestAccessKeys)
#include "tst_accesskeys.moc"
