/*
 * Checks readCharacterFile and locateCharacterFile against the real character file named by
 * ROBBY_FILE. Most of the failing inputs are that same file with one JSON change made in memory,
 * and the first test shows that the unchanged file does read, so a failure comes from the change.
 */
#include "CharacterFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace scrivane::agent;

namespace {
QByteArray robby()
{
    QFile file(QStringLiteral(ROBBY_FILE));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Parses the file afresh on each call, so a change made for one row cannot reach another.
QByteArray robbyWith(const std::function<void(QJsonObject &)> &change)
{
    QJsonObject root = QJsonDocument::fromJson(robby()).object();
    change(root);
    return QJsonDocument(root).toJson();
}
} // namespace

class TestCharacterFile : public QObject {
    Q_OBJECT

private slots:
    void robbyReads()
    {
        CharacterData robot;
        QString error;
        QVERIFY2(readCharacterFile(robby(), &robot, &error), qPrintable(error));
        QCOMPARE(robot.name, QStringLiteral("Robby"));
        for (const char *animation : {"show", "read", "speak", "idle"})
            QVERIFY(robot.animations.contains(QLatin1String(animation)));
        QVERIFY(robot.animations.value(QStringLiteral("read")).loop);
    }

    void badFilesFailWithAReason_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        // The length is given because the text starts with a zero byte, which would end a plain C
        // string at once: 2 control bytes and 7 letters make 9.
        QTest::newRow("not json") << QByteArray("\x00\x01garbage", 9);
        QTest::newRow("another json") << QByteArray("{\"a\":1}");
        QTest::newRow("unknown version") << robbyWith([](QJsonObject &r) { r[QStringLiteral("version")] = 7; });
        QTest::newRow("no name") << robbyWith([](QJsonObject &r) { r.remove(QStringLiteral("name")); });
        QTest::newRow("huge size") << robbyWith([](QJsonObject &r) { r[QStringLiteral("width")] = 100000; });
        // toObject returns a copy, so the trimmed object has to be put back into the root to take
        // effect.
        QTest::newRow("missing animation") << robbyWith([](QJsonObject &r) {
            QJsonObject a = r[QStringLiteral("animations")].toObject();
            a.remove(QStringLiteral("read"));
            r[QStringLiteral("animations")] = a;
        });
        QTest::newRow("frame that is not svg") << robbyWith([](QJsonObject &r) {
            QJsonObject f = r[QStringLiteral("frames")].toObject();
            f[QStringLiteral("stand")] = QStringLiteral("<html>");
            r[QStringLiteral("frames")] = f;
        });
        // The frame goes but the animations stay as they are, so a step that names it points at
        // nothing.
        QTest::newRow("step naming no frame") << robbyWith([](QJsonObject &r) {
            QJsonObject f = r[QStringLiteral("frames")].toObject();
            f.remove(QStringLiteral("wave"));
            r[QStringLiteral("frames")] = f;
        });
    }
    void badFilesFailWithAReason()
    {
        QFETCH(QByteArray, bytes);
        CharacterData robot;
        QString error;
        QVERIFY(!readCharacterFile(bytes, &robot, &error));
        QVERIFY(!error.isEmpty());
    }

    void bareNamesAreLookedForInTheFolders()
    {
        // Only the second folder holds the file, so finding it means the search went past the
        // first.
        QTemporaryDir a, b;
        QFile::copy(QStringLiteral(ROBBY_FILE), b.filePath(QStringLiteral("Robby.acs")));
        qputenv("SCRIVANE_CHARACTER_PATH", (a.path() + QLatin1Char(':') + b.path()).toLocal8Bit());
        QCOMPARE(locateCharacterFile(QStringLiteral("Robby.acs")), b.filePath(QStringLiteral("Robby.acs")));
        QCOMPARE(locateCharacterFile(QStringLiteral("Absent.acs")), QString());
        qunsetenv("SCRIVANE_CHARACTER_PATH");
    }
};

QTEST_MAIN(TestCharacterFile)
#include "tst_characterfile.moc"
