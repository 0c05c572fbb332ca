#pragma once

// Where the tests find RTF files: the project's own fixtures (always there)
// and, when it lies beside the checkout, the corpus of files written by other
// programs. A test that needs a corpus file skips, and says why, when the
// corpus is absent; it never passes without having read a file.

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTest>

namespace scrivane::testing {

inline QString fixtureDir() { return qEnvironmentVariable("SCRIVANE_FIXTURES"); }
inline QString corpusDir() { return qEnvironmentVariable("SCRIVANE_CORPUS"); }
inline bool corpusPresent() { return !corpusDir().isEmpty() && QDir(corpusDir()).exists(); }

inline QString fixturePath(const QString &name) { return fixtureDir() + QLatin1Char('/') + name; }
inline QString corpusPath(const QString &name) { return corpusDir() + QLatin1Char('/') + name; }

/// A test's name for a file: "corpus/NAME" for a corpus file, else a fixture's name.
inline bool isCorpusFile(const QString &file) { return file.startsWith(QLatin1String("corpus/")); }
inline QString testFilePath(const QString &file)
{
    return isCorpusFile(file) ? corpusPath(file.mid(7)) : fixturePath(file);
}

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

/// Every RTF file the tests can read: the fixtures, then the corpus when present.
inline QStringList allRtfFiles()
{
    QStringList paths;
    for (const QString &dir : {fixtureDir(), corpusPresent() ? corpusDir() : QString()}) {
        if (dir.isEmpty())
            continue;
        for (const QString &name : QDir(dir).entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name))
            paths << dir + QLatin1Char('/') + name;
    }
    return paths;
}

/// One row per RTF file, named after the file (corpus rows start with "corpus/").
inline void addRtfFileRows()
{
    QTest::addColumn<QString>("path");
    for (const QString &path : allRtfFiles()) {
        const bool corpus = !path.startsWith(fixtureDir());
        const QString tag = (corpus ? QStringLiteral("corpus/") : QString()) + QFileInfo(path).fileName();
        QTest::newRow(qPrintable(tag)) << path;
    }
}

} // namespace scrivane::testing

/// Skips the running test, in one line, when the corpus is absent.
#define SCRIVANE_NEEDS_CORPUS()                                                                                        \
    do {                                                                                                               \
        if (!scrivane::testing::corpusPresent())                                                                       \
            QSKIP("the RTF corpus (../shared/corpus/rtf) is absent: this test reads files from it");                   \
    } while (false)
