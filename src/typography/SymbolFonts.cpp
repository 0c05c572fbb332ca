/*
 * Builds copies of installed symbol fonts whose glyphs answer to other codes, and registers them
 * with Qt from memory. The installer asks fontconfig for each twin's file and passes its bytes to
 * the remapper. That splits the file into tables, looks up a glyph for each byte in the old cmap,
 * writes new cmap and name tables, neutralises the encoding inside CFF outlines and joins
 * everything into a new file. The other tables pass through as they were. A font that cannot be
 * handled gives an empty result, which the installer skips.
 */
#include "typography/SymbolFonts.h"

#include "rtf/SymbolFaces.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QtEndian>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace scrivane::typography {

namespace {

// Reads past either end give 0 instead of failing, so a truncated table shows up as a zero count,
// a missing glyph or an unknown format, and the callers need no bounds checks of their own.
quint16 u16(const QByteArray &data, qsizetype at)
{
    return at >= 0 && at + 2 <= data.size() ? qFromBigEndian<quint16>(data.constData() + at) : 0;
}

quint32 u32(const QByteArray &data, qsizetype at)
{
    return at >= 0 && at + 4 <= data.size() ? qFromBigEndian<quint32>(data.constData() + at) : 0;
}

void put16(QByteArray &out, quint16 v)
{
    out += char(v >> 8);
    out += char(v & 0xFF);
}

void put32(QByteArray &out, quint32 v)
{
    put16(out, quint16(v >> 16));
    put16(out, quint16(v & 0xFFFF));
}

// The tables of an OpenType file by tag, in order.
std::optional<std::map<QByteArray, QByteArray>> tablesOf(const QByteArray &font)
{
    const quint16 count = u16(font, 4);
    // The header takes 12 bytes and each directory record 16, so a font of 10 tables must have at
    // least 172 bytes before its records are read.
    if (font.size() < 12 + 16 * qsizetype(count) || count == 0)
        return std::nullopt;
    std::map<QByteArray, QByteArray> tables;
    for (quint16 i = 0; i < count; ++i) {
        const qsizetype record = 12 + 16 * qsizetype(i);
        const quint32 offset = u32(font, record + 8), length = u32(font, record + 12);
        // One table reaching past the end of the file rejects the whole font, as a table cut short
        // could not be copied faithfully.
        if (qsizetype(offset) + qsizetype(length) > font.size())
            return std::nullopt;
        tables[font.mid(record, 4)] = font.mid(offset, length);
    }
    return tables;
}

// The glyph a format 4 subtable maps `code` to, 0 for none.
quint16 glyphIn(const QByteArray &cmap, qsizetype subtable, quint16 code)
{
    // The field holds twice the number of segments. Four parallel arrays follow, with two bytes of
    // padding after the first: for 3 segments and a subtable at 0, ends begin at 14, starts at 22,
    // deltas at 28 and ranges at 34.
    const qsizetype segments = u16(cmap, subtable + 6) / 2;
    const qsizetype ends = subtable + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                    ranges = deltas + 2 * segments;
    for (qsizetype s = 0; s < segments; ++s) {
        const quint16 end = u16(cmap, ends + 2 * s), start = u16(cmap, starts + 2 * s);
        if (code < start || code > end)
            continue;
        const quint16 delta = u16(cmap, deltas + 2 * s), range = u16(cmap, ranges + 2 * s);
        // The sum wraps at 65536, which is how a delta can lower a code: 0x41 with delta 0xFFC3
        // gives glyph 4.
        if (range == 0)
            return quint16(code + delta);
        // A range offset counts bytes from its own place in the array, hence the address of that
        // entry in the sum. The delta is applied to what is found there, except to 0, which must
        // stay "no glyph".
        const quint16 glyph = u16(cmap, ranges + 2 * s + range + 2 * qsizetype(code - start));
        return glyph == 0 ? 0 : quint16(glyph + delta);
    }
    return 0;
}

// Where the font's Unicode or symbol subtable of format 4 begins, or -1.
qsizetype format4Subtable(const QByteArray &cmap)
{
    const quint16 count = u16(cmap, 2);
    for (quint16 i = 0; i < count; ++i) {
        const quint16 platform = u16(cmap, 4 + 8 * i), encoding = u16(cmap, 6 + 8 * i);
        const qsizetype at = u32(cmap, 8 + 8 * i);
        // Platform 0 is Unicode; platform 3 is Windows, with encoding 0 for symbol fonts and 1 for
        // Unicode. The first such subtable of format 4 wins.
        const bool unicodeOrSymbol = platform == 0 || (platform == 3 && (encoding == 0 || encoding == 1));
        if (unicodeOrSymbol && u16(cmap, at) == 4)
            return at;
    }
    return -1;
}

// A cmap of one format 4 subtable (Windows, Unicode) mapping each code to its glyph.
QByteArray cmapOf(std::vector<std::pair<quint16, quint16>> codes)
{
    std::sort(codes.begin(), codes.end());
    // Two bytes may show the same sign, but a code can have one glyph. Sorting has put equal codes
    // side by side with the lowest glyph first, and that one is kept.
    codes.erase(
        std::unique(codes.begin(), codes.end(), [](const auto &a, const auto &b) { return a.first == b.first; }),
        codes.end());
    struct Segment {
        quint16 start, end, delta;
    };
    std::vector<Segment> segments;
    for (const auto &[code, glyph] : codes) {
        const quint16 delta = quint16(glyph - code);
        // A segment grows while codes follow one another and their glyphs do too: 0x3B1 to glyph 5
        // and 0x3B2 to glyph 6 share the delta 0xFC54 and so one segment.
        if (!segments.empty() && segments.back().end + 1 == code && segments.back().delta == delta)
            segments.back().end = code;
        else
            segments.push_back({code, code, delta});
    }
    // Format 4 requires a last segment ending at 0xFFFF; delta 1 wraps that code to glyph 0.
    segments.push_back({0xFFFF, 0xFFFF, 1});
    const auto count = quint16(segments.size());
    // Binary search hints the format demands: twice the largest power of two within the segment
    // count, its exponent, and the remainder. For 5 segments they are 8, 2 and 2.
    quint16 searchRange = 2, selector = 0;
    while (searchRange * 2 <= 2 * count) {
        searchRange *= 2;
        ++selector;
    }
    QByteArray sub;
    put16(sub, 4);
    // Fourteen bytes of header, two of padding and four arrays of two bytes a segment: 56 for 5
    // segments.
    put16(sub, quint16(16 + 8 * count));
    put16(sub, 0);
    put16(sub, quint16(2 * count));
    put16(sub, searchRange);
    put16(sub, selector);
    put16(sub, quint16(2 * count - searchRange));
    for (const Segment &s : segments)
        put16(sub, s.end);
    put16(sub, 0);
    for (const Segment &s : segments)
        put16(sub, s.start);
    for (const Segment &s : segments)
        put16(sub, s.delta);
    // Zero range offsets make code plus delta the glyph itself, so no glyph array follows.
    for (size_t i = 0; i < segments.size(); ++i)
        put16(sub, 0);
    QByteArray cmap;
    put16(cmap, 0);
    put16(cmap, 1);
    put16(cmap, 3);
    put16(cmap, 1);
    // The subtable begins after the 4-byte cmap header and its single 8-byte record.
    put32(cmap, 12);
    return cmap + sub;
}

QByteArray nameTableOf(const QString &family)
{
    QString postScript = family;
    // A PostScript name may not contain spaces.
    postScript.remove(QLatin1Char(' '));
    const std::array<std::pair<quint16, QString>, 5> names = {
        {{1, family}, {2, QStringLiteral("Regular")}, {3, family}, {4, family}, {6, postScript}}};
    QByteArray records, strings;
    for (const auto &[id, text] : names) {
        QByteArray utf16;
        for (const QChar c : text)
            put16(utf16, c.unicode());
        // Each record is for Windows, Unicode, US English. Length and offset count bytes, not
        // characters, and the offset must be taken before the string is appended.
        put16(records, 3);
        put16(records, 1);
        put16(records, 0x409);
        put16(records, id);
        put16(records, quint16(utf16.size()));
        put16(records, quint16(strings.size()));
        strings += utf16;
    }
    QByteArray table;
    put16(table, 0);
    put16(table, quint16(names.size()));
    // Where the strings begin: 6 bytes of header and five records of 12 give 66.
    put16(table, quint16(6 + records.size()));
    return table + records + strings;
}

// The length of a CFF dictionary's token at `i`: an operator (a byte, or two
// after the escape 12), or an operand (an integer of one to five bytes, or a
// real of half bytes up to its end).
qsizetype dictionaryTokenLength(const QByteArray &cff, qsizetype i, qsizetype end)
{
    const uchar b = uchar(cff.at(i));
    if (b == 30) {
        qsizetype n = 1;
        // Each byte packs two half bytes, and a half of 0xF in either place ends the number.
        while (i + n < end) {
            const uchar half = uchar(cff.at(i + n++));
            if ((half & 0x0F) == 0x0F || (half >> 4) == 0x0F)
                break;
        }
        return n;
    }
    if (b == 28)
        return 3;
    if (b == 29)
        return 5;
    return b == 12 || (b >= 247 && b <= 254) ? 2 : 1;
}

// The CFF outlines' own encoding would map the glyphs at the bytes again (and
// make Qt take the face for a symbol face, which no other face may stand in
// for): its entry in the top dictionary becomes a harmless unique id.
bool dropCffEncoding(QByteArray &cff)
{
    // Returns where a CFF index ends, or -1 if its offset size is invalid, and on request the
    // bounds of its first item. Offsets count from the byte before the data, hence the -1 in the
    // base: an index at 4 with one item and one-byte offsets has base 8, and its first offset, 1,
    // leads to 9. An empty index is its two-byte count alone and leaves the bounds unset.
    auto indexEnd = [&cff](qsizetype at, qsizetype *firstStart, qsizetype *firstEnd) -> qsizetype {
        const quint16 count = u16(cff, at);
        if (count == 0)
            return at + 2;
        const int offSize = at + 2 < cff.size() ? uchar(cff.at(at + 2)) : 0;
        if (offSize < 1 || offSize > 4)
            return -1;
        auto offset = [&](int i) {
            quint32 v = 0;
            for (int k = 0; k < offSize; ++k) {
                const qsizetype pos = at + 3 + qsizetype(i) * offSize + k;
                v = (v << 8) | (pos < cff.size() ? uchar(cff.at(pos)) : 0u);
            }
            return qsizetype(v);
        };
        const qsizetype base = at + 3 + qsizetype(count + 1) * offSize - 1;
        if (firstStart != nullptr) {
            *firstStart = base + offset(0);
            *firstEnd = base + offset(1);
        }
        return base + offset(count);
    };
    if (cff.size() < 4)
        return false;
    // The third header byte is the header's size, where the name index begins; the index of top
    // dictionaries follows it directly.
    const qsizetype names = indexEnd(uchar(cff.at(2)), nullptr, nullptr);
    qsizetype start = 0, end = 0;
    if (names < 0 || indexEnd(names, &start, &end) < 0 || end > cff.size() || start >= end)
        return false;
    // Going token by token keeps a 16 inside an operand, or after the escape 12, from being taken
    // for the encoding operator. One byte replaces another, so the offsets stored in the table
    // still hold.
    for (qsizetype i = start; i < end; i += dictionaryTokenLength(cff, i, end))
        if (cff.at(i) == 16)
            cff[i] = char(13);
    return true;
}

// Sums the table as big-endian 32-bit words, wrapping on overflow; a short last word counts as
// filled up with zeros, matching the padding written to the file.
quint32 checksumOf(const QByteArray &table)
{
    quint32 sum = 0;
    for (qsizetype i = 0; i < table.size(); i += 4) {
        quint32 word = 0;
        for (int k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < table.size() ? uchar(table.at(i + k)) : 0u);
        sum += word;
    }
    return sum;
}

QByteArray fontFileOf(const std::map<QByteArray, QByteArray> &tables, quint32 version)
{
    QByteArray out;
    const auto count = quint16(tables.size());
    // The same kind of search hints as in the cmap, in units of 16-byte records: 10 tables give
    // 128, 3 and 32.
    quint16 searchRange = 16, selector = 0;
    while (searchRange * 2 <= 16 * count) {
        searchRange *= 2;
        ++selector;
    }
    put32(out, version);
    put16(out, count);
    put16(out, searchRange);
    put16(out, selector);
    put16(out, quint16(16 * count - searchRange));
    QByteArray data;
    const qsizetype dataStart = 12 + 16 * qsizetype(count);
    // The map iterates in tag order, which the directory must follow. Offsets count from the start
    // of the file, so the directory's full size is added to the data gathered so far.
    for (const auto &[tag, table] : tables) {
        out += tag;
        put32(out, checksumOf(table));
        put32(out, quint32(dataStart + data.size()));
        put32(out, quint32(table.size()));
        data += table;
        // Tables start on multiples of four: one of 10 bytes gets 2 of padding, one of 12 none.
        // The directory keeps the unpadded length.
        data += QByteArray((4 - table.size() % 4) % 4, '\0');
    }
    return out + data;
}

// The OpenType file fontconfig has for a family, if any.
QString openTypeFileOf(const char *family)
{
    QString file;
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family));
    FcObjectSet *objects = FcObjectSetBuild(FC_FILE, FC_FONTFORMAT, nullptr);
    // Listing, unlike matching, offers no substitute for a family that is not installed, so the
    // result is then empty.
    if (FcFontSet *set = FcFontList(nullptr, pattern, objects); set != nullptr) {
        for (int i = 0; i < set->nfont && file.isEmpty(); ++i) {
            FcChar8 *path = nullptr, *format = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &path) == FcResultMatch &&
                FcPatternGetString(set->fonts[i], FC_FONTFORMAT, 0, &format) == FcResultMatch) {
                const QByteArray kind(reinterpret_cast<const char *>(format));
                // The path belongs to the font set and must be copied before the set is destroyed.
                if (kind == "CFF" || kind == "TrueType")
                    file = QString::fromUtf8(reinterpret_cast<const char *>(path));
            }
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return file;
}

} // namespace

QByteArray remappedFont(const QByteArray &font, const std::array<char16_t, 256> &signs, const QString &family)
{
    std::optional<std::map<QByteArray, QByteArray>> tables = tablesOf(font);
    if (!tables || !tables->count("cmap"))
        return {};
    const QByteArray &cmap = tables->at("cmap");
    const qsizetype subtable = format4Subtable(cmap);
    if (subtable < 0)
        return {};
    std::vector<std::pair<quint16, quint16>> codes;
    // Control codes below 0x20 are not carried over.
    for (unsigned b = 0x20; b < 256; ++b) {
        quint16 glyph = glyphIn(cmap, subtable, quint16(b));
        // Symbol subtables often keep their glyphs in the private area at 0xF000 plus the byte, so
        // "a" (0x61) is also sought at 0xF061.
        if (glyph == 0)
            glyph = glyphIn(cmap, subtable, quint16(0xF000 + b));
        if (glyph == 0)
            continue;
        codes.emplace_back(signs[b], glyph);
    }
    if (codes.empty())
        return {};
    (*tables)["cmap"] = cmapOf(std::move(codes));
    (*tables)["name"] = nameTableOf(family);
    // Fonts with TrueType outlines have no such table and skip this step.
    if (tables->count("CFF ") && !dropCffEncoding((*tables)["CFF "]))
        return {};
    // The first four bytes tell the kind of outlines, so they are taken over from the source font.
    return fontFileOf(*tables, u32(font, 0));
}

void installSymbolFonts()
{
    // The initialiser of a static local runs once, even when threads race to it; later calls do
    // nothing.
    static const bool installed = [] {
        struct Twin {
            const char *twin;
            rtf::SymbolFace face;
            const char *family;
        };
        static const std::array<Twin, 2> twins = {{{"Standard Symbols PS", rtf::SymbolFace::Symbol, "Symbol"},
                                                   {"D050000L", rtf::SymbolFace::Dingbats, "Zapf Dingbats"}}};
        if (FcInit() == FcFalse)
            return false;
        for (const Twin &t : twins) {
            QFile file(openTypeFileOf(t.twin));
            // A twin that is missing or unreadable is passed over, and the other one is still
            // tried.
            if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray font =
                remappedFont(file.readAll(), rtf::symbolCharacters(t.face), QString::fromLatin1(t.family));
            if (!font.isEmpty())
                QFontDatabase::addApplicationFontFromData(font);
        }
        // Text asking for either of these spellings is led to the family name registered above.
        QFont::insertSubstitution(QStringLiteral("ZapfDingbats"), QStringLiteral("Zapf Dingbats"));
        QFont::insertSubstitution(QStringLiteral("ITC Zapf Dingbats"), QStringLiteral("Zapf Dingbats"));
        return true;
    }();
    (void)installed;
}

} // namespace scrivane::typography
