/*
 * Parses the "&" marks in menu captions and shares out the access keys. assignAccessKeys() goes
 * over the captions twice with one set of taken capitals: the first pass settles the marks already
 * there, the second finds keys for the entries left without one. Earlier entries win in both
 * passes.
 */
#include "AccessKeys.h"

#include <QSet>

namespace scrivane {

namespace {
bool isCandidate(QChar capital)
{
    return (capital >= QLatin1Char('0') && capital <= QLatin1Char('9')) ||
           (capital >= QLatin1Char('A') && capital <= QLatin1Char('Z'));
}

QString withoutMark(const QString &caption, qsizetype mark)
{
    QString plain = caption;
    // The mark is the position of the marked character, so its "&" is one place before it.
    plain.remove(mark - 1, 1);
    return plain;
}
} // namespace

QString withoutAccessKeyMarks(const QString &caption)
{
    QString plain;
    plain.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // "A && &B" becomes "A & B"; a lone "&" at the end is kept.
        if (caption.at(i) == QLatin1Char('&') && i + 1 < caption.size())
            ++i; // a mark, or the first of "&&"
        plain += caption.at(i);
    }
    return plain;
}

qsizetype accessKeyPosition(const QString &caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        if (caption.at(i + 1) == QLatin1Char('&')) {
            ++i; // a literal "&"
            continue;
        }
        return i + 1;
    }
    return -1;
}

QStringList assignAccessKeys(const QStringList &captions)
{
    QStringList result = captions;
    QSet<QChar> taken;
    QList<bool> hasKey(captions.size(), false);

    // This pass must end before new keys are given, or an early entry could take a key that a
    // later one has marked.
    for (qsizetype i = 0; i < result.size(); ++i) {
        const qsizetype mark = accessKeyPosition(result.at(i));
        if (result.at(i).isEmpty() || mark < 0)
            continue;
        const QChar capital = result.at(i).at(mark).toUpper();
        if (!isCandidate(capital)) {
            hasKey[i] = true; // shown as stored, takes nothing
        } else if (taken.contains(capital)) {
            result[i] = withoutMark(result.at(i), mark);
        } else {
            taken.insert(capital);
            hasKey[i] = true;
        }
    }

    for (qsizetype i = 0; i < result.size(); ++i) {
        if (result.at(i).isEmpty() || hasKey.at(i))
            continue;
        QString &caption = result[i];
        for (qsizetype c = 0; c < caption.size(); ++c) {
            if (caption.at(c) == QLatin1Char('&')) {
                ++c; // skip a literal "&&"
                continue;
            }
            const QChar capital = caption.at(c).toUpper();
            if (isCandidate(capital) && !taken.contains(capital)) {
                taken.insert(capital);
                // With "&Fichier" and "&Format", the second loses its mark and, as F is taken,
                // becomes "F&ormat". If no character is free, the caption stays unmarked.
                caption.insert(c, QLatin1Char('&'));
                break;
            }
        }
    }
    return result;
}

} // namespace scrivane
