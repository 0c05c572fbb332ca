// The signs of the symbol faces, byte by byte, from the faces' published
// encodings (Adobe's for Symbol and Zapf Dingbats; Unicode's mapping of
// Wingdings, where it stays in the first plane).
#include "SymbolFaces.h"

#include <QString>
#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

namespace scrivane::rtf {

namespace {

using Table = std::array<char16_t, 256>;

// A table of private codes, with runs of signs written in from `first` on.
struct TableBuilder {
    // The braces zero the array before the constructor fills it; every entry is then given a value
    // there.
    Table table{};
    // Starts each byte from 0x20 up as its private code, so a byte that no later call writes keeps
    // it: 0x41 becomes 0xF041. The face tables below therefore list only bytes with a sign of
    // their own, and a gap in them is a valid entry, not a hole.
    TableBuilder()
    {
        // Control bytes are themselves, as in any code page.
        for (size_t b = 0; b < table.size(); ++b)
            table[b] = char16_t(b < 0x20 ? b : 0xF000 + b);
    }
    // Writes the signs to consecutive bytes and hands back the builder so that calls can be
    // chained. Nothing checks the end: `first` plus the number of signs must not pass 256. A later
    // call overwrites what an earlier one put at the same byte.
    TableBuilder &run(unsigned first, std::initializer_list<char16_t> signs)
    {
        for (const char16_t s : signs)
            table[first++] = s;
        return *this;
    }
    // Bytes `first` to `last` showing consecutive signs from `sign` on.
    TableBuilder &range(unsigned first, unsigned last, char16_t sign)
    {
        // `last` is included: range(0x30, 0x39, u'0') puts '0' + 9, which is '9', at 0x39.
        for (unsigned b = first; b <= last; ++b)
            table[b] = char16_t(sign + (b - first));
        return *this;
    }
    // Bytes that show themselves (digits and most punctuation in Symbol).
    TableBuilder &same(std::initializer_list<unsigned> bytes)
    {
        for (const unsigned b : bytes)
            table[b] = char16_t(b);
        return *this;
    }
};

// Builds Symbol's table. Bytes not named here, such as 0x7F to 0x9F, 0xF0 and 0xFF, keep their
// private codes.
Table symbolTable()
{
    TableBuilder t;
    t.same({0x20, 0x21, 0x23, 0x25, 0x26, 0x28, 0x29, 0x2B, 0x2C, 0x2E, 0x2F, 0x3A,
            0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x5B, 0x5D, 0x5F, 0x7B, 0x7C, 0x7D});
    t.range(0x30, 0x39, u'0');
    t.run(0x22, {u'\u2200'}).run(0x24, {u'\u2203'}).run(0x27, {u'\u220B'}).run(0x2A, {u'\u2217'});
    t.run(0x2D, {u'\u2212'});
    // 27 signs fill 0x40 to 0x5A and stop just before the bracket at 0x5B, which same() has
    // already set.
    t.run(0x40, {u'\u2245', u'\u0391', u'\u0392', u'\u03A7', u'\u0394', u'\u0395', u'\u03A6', u'\u0393', u'\u0397',
                 u'\u0399', u'\u03D1', u'\u039A', u'\u039B', u'\u039C', u'\u039D', u'\u039F', u'\u03A0', u'\u0398',
                 u'\u03A1', u'\u03A3', u'\u03A4', u'\u03A5', u'\u03C2', u'\u03A9', u'\u039E', u'\u03A8', u'\u0396'});
    t.run(0x5C, {u'\u2234'}).run(0x5E, {u'\u22A5'}).run(0x60, {u'\u203E'});
    t.run(0x61, {u'\u03B1', u'\u03B2', u'\u03C7', u'\u03B4', u'\u03B5', u'\u03C6', u'\u03B3', u'\u03B7', u'\u03B9',
                 u'\u03D5', u'\u03BA', u'\u03BB', u'\u03BC', u'\u03BD', u'\u03BF', u'\u03C0', u'\u03B8', u'\u03C1',
                 u'\u03C3', u'\u03C4', u'\u03C5', u'\u03D6', u'\u03C9', u'\u03BE', u'\u03C8', u'\u03B6'});
    t.run(0x7E, {u'\u223C'});
    // A sign's byte is its place in the list, so leaving one out or adding one shifts all that
    // follow. The 66 signs here end at 0xE1.
    t.run(0xA0,
          {u'\u20AC', u'\u03D2', u'\u2032', u'\u2264', u'\u2044', u'\u221E', u'\u0192', u'\u2663', u'\u2666', u'\u2665',
           u'\u2660', u'\u2194', u'\u2190', u'\u2191', u'\u2192', u'\u2193', u'\u00B0', u'\u00B1', u'\u2033', u'\u2265',
           u'\u00D7', u'\u221D', u'\u2202', u'\u2022', u'\u00F7', u'\u2260', u'\u2261', u'\u2248', u'\u2026', u'\u23D0',
           u'\u23AF', u'\u21B5', u'\u2135', u'\u2111', u'\u211C', u'\u2118', u'\u2297', u'\u2295', u'\u2205', u'\u2229',
           u'\u222A', u'\u2283', u'\u2287', u'\u2284', u'\u2282', u'\u2286', u'\u2208', u'\u2209', u'\u2220', u'\u2207',
           u'\u00AE', u'\u00A9', u'\u2122', u'\u220F', u'\u221A', u'\u22C5', u'\u00AC', u'\u2227', u'\u2228', u'\u21D4',
           u'\u21D0', u'\u21D1', u'\u21D2', u'\u21D3', u'\u25CA', u'\u2329'});
    // 0xE2–0xE4 are the sans-serif registered, copyright and trade marks,
    // which Unicode does not tell from the serif ones at 0xD2–0xD4.
    t.run(0xE5, {u'\u2211', u'\u239B', u'\u239C', u'\u239D', u'\u23A1', u'\u23A2', u'\u23A3', u'\u23A7', u'\u23A8',
                 u'\u23A9', u'\u23AA'});
    t.run(0xF1, {u'\u232A', u'\u222B', u'\u2320', u'\u23AE', u'\u2321', u'\u239E', u'\u239F', u'\u23A0', u'\u23A4',
                 u'\u23A5', u'\u23A6', u'\u23AB', u'\u23AC', u'\u23AD'});
    return t.table;
}

// Builds the Zapf Dingbats table. Long stretches follow Unicode's order and are given as ranges; a
// range is broken where the face's next sign lies elsewhere in Unicode, as the star U+2605 at 0x48
// does.
Table dingbatsTable()
{
    TableBuilder t;
    t.same({0x20});
    t.run(0x21, {u'\u2701', u'\u2702', u'\u2703', u'\u2704', u'\u260E', u'\u2706', u'\u2707', u'\u2708', u'\u2709',
                 u'\u261B', u'\u261E'});
    t.range(0x2C, 0x47, u'\u270C');
    t.run(0x48, {u'\u2605'});
    // Picks up again after the star: 0x6B is 0x22 bytes on from 0x49 and gets U+274B.
    t.range(0x49, 0x6B, u'\u2729');
    t.run(0x6C,
          {u'\u25CF', u'\u274D', u'\u25A0', u'\u274F', u'\u2750', u'\u2751', u'\u2752', u'\u25B2', u'\u25BC', u'\u25C6',
           u'\u2756', u'\u25D7', u'\u2758', u'\u2759', u'\u275A', u'\u275B', u'\u275C', u'\u275D', u'\u275E'});
    t.range(0x80, 0x8D, u'\u2768');
    t.range(0xA1, 0xA7, u'\u2761');
    t.run(0xA8, {u'\u2663', u'\u2666', u'\u2665', u'\u2660'});
    t.range(0xAC, 0xB5, u'\u2460');
    t.range(0xB6, 0xD4, u'\u2776');
    t.run(0xD5, {u'\u2192', u'\u2194', u'\u2195'});
    t.range(0xD8, 0xEF, u'\u2798');
    t.range(0xF1, 0xFE, u'\u27B1');
    return t.table;
}

// Builds the Wingdings table. It has many more gaps than the other two, and those bytes stay
// private codes. The runs do not overlap, so the order they are written in does not matter.
Table wingdingsTable()
{
    TableBuilder t;
    t.same({0x20});
    t.run(0x22, {u'\u2702', u'\u2701'});
    t.run(0x29, {u'\u2706'});
    t.run(0x36, {u'\u231B'});
    t.run(0x3E, {u'\u2707', u'\u270D'});
    t.run(0x41, {u'\u270C'});
    t.run(0x45, {u'\u261C', u'\u261E', u'\u261D', u'\u261F'});
    t.run(0x4A, {u'\u263A'});
    t.run(0x4C, {u'\u2639'});
    t.run(0x4E, {u'\u2620'});
    t.run(0x51, {u'\u2708', u'\u263C'});
    t.run(0x54, {u'\u2744'});
    t.run(0x56, {u'\u271E'});
    t.run(0x58, {u'\u2720', u'\u2721', u'\u262A', u'\u262F', u'\u0950', u'\u2638'});
    t.range(0x5E, 0x69, u'\u2648');
    t.run(0x6C, {u'\u25CF'});
    t.run(0x6E, {u'\u25A0', u'\u25A1'});
    t.run(0x71, {u'\u2751', u'\u2752', u'\u2B27', u'\u29EB', u'\u25C6', u'\u2756', u'\u2B25', u'\u2327', u'\u2BB9',
                 u'\u2318'});
    t.run(0x80, {u'\u24EA'});
    t.range(0x81, 0x8A, u'\u2460');
    t.run(0x8B, {u'\u24FF'});
    t.range(0x8C, 0x95, u'\u2776');
    t.run(0x9E, {u'\u00B7', u'\u2022'});
    t.run(0xA1, {u'\u26AA'});
    t.run(0xA4, {u'\u25C9', u'\u25CE'});
    t.run(0xA7, {u'\u25AA', u'\u25FB'});
    t.run(0xAA, {u'\u2726', u'\u2605', u'\u2736', u'\u2734', u'\u2739', u'\u2735', u'\u2BD0', u'\u2316', u'\u27E1',
                 u'\u2311', u'\u2BD1', u'\u272A', u'\u2730'});
    t.range(0xC3, 0xCA, u'\u2BB0');
    t.run(0xD5, {u'\u232B', u'\u2326', u'\u2B98', u'\u2B9A', u'\u2B99', u'\u2B9B', u'\u2B88', u'\u2B8A', u'\u2B89',
                 u'\u2B8B'});
    // Signs Unicode gives only beyond its first plane, as the nearest ones in it.
    t.run(0x28, {u'\u260E'}).run(0x2A, {u'\u2709'});
    // 16 signs fill 0xDF to 0xEE; the run at 0xEF below carries on from there.
    t.run(0xDF, {u'\u2190', u'\u2192', u'\u2191', u'\u2193', u'\u2196', u'\u2197', u'\u2199', u'\u2198', u'\u2B05',
                 u'\u27A1', u'\u2B06', u'\u2B07', u'\u2B09', u'\u2B08', u'\u2B0B', u'\u2B0A'});
    t.run(0xFB, {u'\u2717', u'\u2714', u'\u2612', u'\u2611'});
    t.run(0xEF, {u'\u21E6', u'\u21E8', u'\u21E7', u'\u21E9', u'\u2B04', u'\u21F3', u'\u2B00', u'\u2B01', u'\u2B03',
                 u'\u2B02'});
    return t.table;
}

// A face's signs sorted, with the byte of each, for the way back.
using Reverse = std::vector<std::pair<char16_t, unsigned char>>;

// Turns a table round into 256 pairs ordered by character and then by byte. Were two bytes to show
// the same sign, the lower byte would come first and be the one a search finds.
Reverse reverseOf(const Table &table)
{
    Reverse reverse;
    for (unsigned b = 0; b < table.size(); ++b)
        reverse.emplace_back(table[b], static_cast<unsigned char>(b));
    std::sort(reverse.begin(), reverse.end());
    return reverse;
}

// Gives the place of a face in the arrays of symbolCharacters() and symbolByte(), whose order must
// match these numbers. None and Unknown share place 3, the table without signs, so callers that
// must tell them apart test for None first.
size_t indexOf(SymbolFace face)
{
    switch (face) {
    case SymbolFace::Symbol: return 0;
    case SymbolFace::Dingbats: return 1;
    case SymbolFace::Wingdings: return 2;
    case SymbolFace::None:
    case SymbolFace::Unknown: break;
    }
    return 3;
}

} // namespace

// The name decides before the character set does, and it must match whole, apart from case and
// outer blanks: "Wingdings 2" is not taken for Wingdings. The writer asks by name alone, so the
// names listed as Unknown are what makes it still declare those fonts with \fcharset2.
SymbolFace symbolFaceOf(QStringView name, bool symbolCharset)
{
    static const std::array<std::pair<const char *, SymbolFace>, 11> Named = {{
        {"Symbol", SymbolFace::Symbol},
        {"Zapf Dingbats", SymbolFace::Dingbats},
        {"ZapfDingbats", SymbolFace::Dingbats},
        {"ITC Zapf Dingbats", SymbolFace::Dingbats},
        {"Wingdings", SymbolFace::Wingdings},
        {"Wingdings 2", SymbolFace::Unknown},
        {"Wingdings 3", SymbolFace::Unknown},
        {"Webdings", SymbolFace::Unknown},
        {"Marlett", SymbolFace::Unknown},
        {"MT Extra", SymbolFace::Unknown},
        {"Monotype Sorts", SymbolFace::Unknown},
    }};
    const QStringView trimmed = name.trimmed();
    for (const auto &[faceName, face] : Named)
        if (trimmed.compare(QLatin1String(faceName), Qt::CaseInsensitive) == 0)
            return face;
    return symbolCharset ? SymbolFace::Unknown : SymbolFace::None;
}

const std::array<char16_t, 256> &symbolCharacters(SymbolFace face)
{
    // Built once, on the first call, so the returned reference stays good for the rest of the
    // program. The last table is a builder left untouched: private codes from 0x20 up.
    static const std::array<Table, 4> tables = {symbolTable(), dingbatsTable(), wingdingsTable(), TableBuilder().table};
    return tables[indexOf(face)];
}

char16_t symbolCharacter(SymbolFace face, char16_t c)
{
    // Codes below 0xF020 would stand for control bytes and pass through unchanged. Past this test
    // the index lies between 0x20 and 0xFF: 0xF061 in Symbol reads entry 0x61, U+03B1.
    if (face == SymbolFace::None || c < 0xF020 || c > 0xF0FF)
        return c;
    return symbolCharacters(face)[c - 0xF000];
}

int symbolByte(SymbolFace face, char16_t c)
{
    // Must come before the search, since None would otherwise be looked up in Unknown's table.
    if (face == SymbolFace::None)
        return -1;
    // A private code carries its byte, whatever the face. The search alone would miss it where the
    // byte has a sign: Symbol's list holds U+03B1 for 0x61, not 0xF061.
    if (c >= 0xF020 && c <= 0xF0FF)
        return c - 0xF000;
    static const std::array<Reverse, 4> reverses = {
        reverseOf(symbolCharacters(SymbolFace::Symbol)), reverseOf(symbolCharacters(SymbolFace::Dingbats)),
        reverseOf(symbolCharacters(SymbolFace::Wingdings)), reverseOf(symbolCharacters(SymbolFace::Unknown))};
    const Reverse &reverse = reverses[indexOf(face)];
    // Byte 0 is the lowest a pair can hold, so this stops at the first pair for `c`, or at the
    // next greater character if there is none.
    const auto it = std::lower_bound(reverse.begin(), reverse.end(), std::make_pair(c, static_cast<unsigned char>(0)));
    return it != reverse.end() && it->first == c ? it->second : -1;
}

} // namespace scrivane::rtf
