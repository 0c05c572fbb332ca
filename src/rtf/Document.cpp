/*
 * Builds a paragraph's runs, reads plain text back out of them, and writes the RTF and the labels
 * that kept groups, lists and notes need. Text joins the last run where the formats match, while a
 * picture or kept group gets a run of its own holding one ObjectCharacter, so it counts as one
 * character of the text. Face names marked inside a group go through faceWordsFor(), which asks a
 * callback for each number; withItsOwnFaces() supplies a callback that collects the names into a
 * new face table.
 */
#include "Document.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <utility>

namespace scrivane::rtf {

namespace {
// Adding a QString to a new run shares it rather than copying.
template <typename Text> void addTo(QList<Run> &runs, const Text &text, const CharFormat &format)
{
    // Leaving here keeps runs without text out of the list, even when the format is a new one.
    if (text.isEmpty())
        return;
    // A picture's or kept group's run takes no more text even in the same format, since its text
    // must stay the single ObjectCharacter.
    if (runs.isEmpty() || runs.back().picture || runs.back().kept || !(runs.back().format == format))
        runs.append(Run{QString(), format, std::nullopt, std::nullopt});
    runs.back().text += text;
}
} // namespace

void Paragraph::addText(const QString &text, const CharFormat &format) { addTo(runs, text, format); }
void Paragraph::addText(QStringView text, const CharFormat &format) { addTo(runs, text, format); }

void Paragraph::addPicture(const Picture &picture, const CharFormat &format)
{
    runs.append(Run{QString(QChar(ObjectCharacter)), format, picture, std::nullopt});
}

void Paragraph::addKept(const KeptGroup &group, const CharFormat &format)
{
    runs.append(Run{QString(QChar(ObjectCharacter)), format, std::nullopt, group});
}

QString numberLabel(ListStyle style, int n)
{
    if ((style == ListStyle::LowerLetter || style == ListStyle::UpperLetter) && n > 0) {
        // 28 gives "bb": (28 - 1) % 26 = 1 picks b, and 27 / 26 + 1 = 2 is how often it stands.
        // Zero and negative numbers have no letter and fall through to digits.
        const QChar letter(char16_t((style == ListStyle::UpperLetter ? u'A' : u'a') + (n - 1) % 26));
        return QString((n - 1) / 26 + 1, letter);
    }
    if ((style == ListStyle::LowerRoman || style == ListStyle::UpperRoman) && n > 0) {
        static constexpr std::array<std::pair<int, const char *>, 13> Numerals = {{
            {1000, "m"},
            {900, "cm"},
            {500, "d"},
            {400, "cd"},
            {100, "c"},
            {90, "xc"},
            {50, "l"},
            {40, "xl"},
            {10, "x"},
            {9, "ix"},
            {5, "v"},
            {4, "iv"},
            {1, "i"},
        }};
        QString roman;
        // Numbers above 3999 all show as 3999, which bounds the label's length.
        int rest = std::min(n, 3999);
        // Largest value first, with the subtractive pairs in their places: 14 takes x, leaving 4,
        // which takes iv before any i.
        for (const auto &[value, numeral] : Numerals)
            for (; rest >= value; rest -= value)
                roman += QLatin1String(numeral);
        return style == ListStyle::UpperRoman ? roman.toUpper() : roman;
    }
    return QString::number(n);
}

QString Paragraph::text() const
{
    QString t;
    for (const Run &run : runs)
        t += run.text;
    return t;
}

QString Document::plainText() const
{
    QString text;
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        // The separator depends on how the paragraph before ended, so the last one adds none. A
        // row's end gives a new line, like a paragraph mark.
        if (i > 0)
            text += paragraphs.at(i - 1).end == ParagraphEnd::Cell ? QLatin1Char('\t') : QLatin1Char('\n');
        text += paragraphs.at(i).text();
    }
    return text;
}

} // namespace scrivane::rtf

namespace scrivane::rtf {

void appendEscaped(QByteArray &out, QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Control characters other than the tab match no branch and are dropped, so escaped text
        // can never hold a KeptFaceStart or KeptFaceEnd.
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u >= 0x20 && u < 0x7F) {
            out += char(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u == 0x2028) {
            out += "\\line ";
        } else if (u >= 0x80) {
            out += "\\u" + QByteArray::number(static_cast<qint16>(u)) + '?';
        }
    }
}

QByteArray faceWordsFor(const QByteArray &group, const std::function<int(const QString &)> &number)
{
    if (!group.contains(KeptFaceStart))
        return group;
    QByteArray words;
    words.reserve(group.size());
    const qsizetype size = group.size();
    for (qsizetype i = 0; i < size;) {
        const char c = group.at(i);
        if (c == '\\' && i + 1 < size &&
            (group.at(i + 1) == '\\' || group.at(i + 1) == '{' || group.at(i + 1) == '}')) {
            // Both characters are copied at once, or the second backslash of an escaped pair
            // before "bin" would be read as the start of \bin.
            words += group.mid(i, 2);
            i += 2;
            continue;
        }
        if (c == '\\' && group.mid(i + 1, 3) == "bin") {
            // A picture's bytes follow as they are, whatever they hold.
            qsizetype j = i + 4;
            // The limit in the loop keeps a long row of digits from overflowing the count.
            qint64 count = 0;
            while (j < size && group.at(j) >= '0' && group.at(j) <= '9' && count < (qint64(1) << 40))
                count = count * 10 + (group.at(j++) - '0');
            if (j < size && group.at(j) == ' ')
                ++j;
            // A count beyond the group's end is cut to what is there.
            const qsizetype end = std::min<qint64>(size, j + count);
            words += group.mid(i, end - i);
            i = end;
            continue;
        }
        if (c == KeptFaceStart) {
            const qsizetype end = group.indexOf(KeptFaceEnd, i + 1);
            // A start mark without its end is copied like any other byte.
            if (end > i) {
                // The space ends the word, whatever follows it.
                words += "\\f" + QByteArray::number(number(QString::fromUtf8(group.mid(i + 1, end - i - 1)))) + ' ';
                i = end + 1;
                continue;
            }
        }
        words += c;
        ++i;
    }
    return words;
}

QByteArray withItsOwnFaces(const QByteArray &group)
{
    QStringList faces;
    // This call must come before the table is written, as it fills `faces`. A name's number is its
    // place in order of first use, and a repeated name gets the same one.
    const QByteArray words = faceWordsFor(group, [&faces](const QString &name) {
        if (!faces.contains(name))
            faces << name;
        return int(faces.indexOf(name));
    });
    // With Arial and Symbol this makes \deff2{\fonttbl{\f0 Arial;}{\f1 Symbol;}}.
    QByteArray table = "\\deff" + QByteArray::number(faces.size()) + "{\\fonttbl";
    for (qsizetype i = 0; i < faces.size(); ++i) {
        table += "{\\f" + QByteArray::number(i) + ' ';
        QByteArray name;
        // Escaping comes before the ';' is replaced, or the backslash of \'3b would itself be
        // escaped.
        appendEscaped(name, faces.at(i));
        // A ';' of the name itself must not end it.
        table += name.replace(';', "\\'3b") + ";}";
    }
    return table + '}' + words;
}

} // namespace scrivane::rtf

namespace scrivane::rtf {

bool isEndnoteGroup(const QByteArray &rtf)
{
    // The lookahead keeps a longer control word that begins with ftnalt from matching.
    static const QRegularExpression endnote(QStringLiteral("\\\\ftnalt(?![a-z])"));
    return QString::fromLatin1(rtf).contains(endnote);
}

QString noteNumber(int n, NoteNumbering style)
{
    // Numbers below 1 count as 1, which also keeps the remainders below from going negative;
    // numberLabel() shows such numbers as digits instead.
    n = std::max(n, 1);
    switch (style) {
    case NoteNumbering::Arabic: break;
    case NoteNumbering::LowerLetters:
    case NoteNumbering::UpperLetters: {
        // a … z, then aa … zz, as word processors go on.
        const QChar letter(char16_t((style == NoteNumbering::LowerLetters ? u'a' : u'A') + (n - 1) % 26));
        return QString((n - 1) / 26 + 1, letter);
    }
    case NoteNumbering::LowerRoman:
    case NoteNumbering::UpperRoman: {
        // From 4000 on the number is shown in digits, where numberLabel() stops at 3999.
        if (n >= 4000)
            break;
        static const std::pair<int, const char *> numerals[] = {
            {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
            {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
        QString roman;
        for (int left = n; const auto &[value, numeral] : numerals)
            for (; left >= value; left -= value)
                roman += QLatin1String(numeral);
        return style == NoteNumbering::UpperRoman ? roman.toUpper() : roman;
    }
    case NoteNumbering::Symbols: {
        // *, †, ‡, §, then each doubled, tripled …
        static const char16_t signs[] = {u'*', u'\u2020', u'\u2021', u'\u00a7'};
        // The 7th note gets "‡‡": 6 % 4 = 2 picks the third sign, and 6 / 4 + 1 = 2 doubles it.
        return QString((n - 1) / 4 + 1, QChar(signs[(n - 1) % 4]));
    }
    }
    return QString::number(n);
}

} // namespace scrivane::rtf
