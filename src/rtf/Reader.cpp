/*
 * Turns a stream of RTF tokens into calls on a Sink. Reader::run pulls one token at a time and
 * keeps a stack with one State per open group; the destination in the top State decides whether
 * bytes become text, a font name, a colour, picture data or nothing. Control words go to
 * controlWord or straight to formatWord, and both change the top State, so closing the group
 * undoes their formatting. Bytes wait to be decoded, so flushBytes has to come before a change of
 * format, destination or group. What a group collected is mostly put to use at its closing brace.
 * The readRtf functions wrap the loop for memory, a device or a whole Document.
 */
#include "ReaderMachine.h"

// The reading loop and the dispatch of the keywords to the reader's parts.
namespace scrivane::rtf {

namespace reading {

inline void Reader::textRun(QByteArrayView bytes)
{
    switch (state().destination) {
    case Destination::Text:
    case Destination::FieldInstruction:
    case Destination::FieldResult:
    case Destination::Kept:
    case Destination::LevelText: textBytes(bytes); return;
    case Destination::Picture:
        // The limit of 256 << 20, or 268,435,456 digits, is tested before the run is added, so the
        // run that crosses it is still taken whole and the later ones are dropped.
        if (m_pictureHex.size() < (qsizetype(256) << 20))
            m_pictureHex += bytes;
        return;
    case Destination::ColorTable:
        // The numbers of a colour come as control words; here only the ";" counts, and it closes
        // one entry. So ";\red255\green0\blue0;" gives entry 0 without a colour and entry 1 as
        // red. An entry without a colour must still be appended, or the indexes of those after it
        // would shift.
        for (char c : bytes) {
            if (c == ';') {
                m_colors.append(m_colorSet ? std::optional<Rgb>(makeRgb(m_red, m_green, m_blue)) : std::nullopt);
                m_red = m_green = m_blue = 0;
                m_colorSet = false;
            }
        }
        return;
    case Destination::FontTable:
        m_fontEntryName.clear(); // a font table without groups: "\f0 Name;\f1 Other;"
        return;
    case Destination::FontEntry: {
        // The name ends at its ";" and is decoded only then: a character of
        // two bytes may be split between two runs.
        const qsizetype end = bytes.indexOf(';');
        if (end < 0) {
            textBytes(bytes);
            return;
        }
        // Only the part before the ";" belongs to the name, and the rest of the run is dropped.
        // The flush has to come before the name is used, since bytes still waiting are not in
        // m_fontEntryName yet.
        textBytes(bytes.first(end));
        flushBytes();
        addFont(m_fontEntryNumber, fontEntry(m_fontEntryName.trimmed()));
        m_fontEntryName.clear();
        state().destination = Destination::FontTable; // no more name up to the next entry
        return;
    }
    case Destination::ShapeName:
    case Destination::ShapeValue: {
        // Name and value share one rule: at most 64 bytes are held. With 60 held and a run of 10
        // arriving, 4 are taken and 6 dropped, so a long value cannot grow without bound.
        QByteArray &to = state().destination == Destination::ShapeName ? m_shapePropertyName : m_shapePropertyValue;
        if (to.size() < 64)
            to += bytes.first(std::min<qsizetype>(bytes.size(), 64 - to.size()));
        return;
    }
    // Plain text in these destinations is dropped. Bullets, list tables, styles and objects are
    // read from their control words, which controlWord passes on.
    case Destination::Skip:
    case Destination::BulletText:
    case Destination::Object:
    case Destination::ListTable:
    case Destination::StyleSheet:
    case Destination::StyleEntry: return;
    }
}

void Reader::controlSymbol(char symbol)
{
    // In a kept group these symbols are copied with their backslash, to be written back as they
    // came. Returning here also keeps a "*" from setting optionalNext, which would otherwise wait
    // for a word that is to be kept, not judged.
    if (state().destination == Destination::Kept &&
        (symbol == '*' || symbol == '-' || symbol == '|' || symbol == ':')) {
        flushBytes();
        m_kept += '\\';
        m_kept += symbol;
        return;
    }
    switch (symbol) {
    case '\\':
    case '{':
    case '}': textBytes(QByteArrayView(&symbol, 1)); return;
    case '~': appendCharacter(0x00A0); return;
    case '_': appendCharacter(0x2011); return;
    case '-': appendCharacter(0x00AD); return; // an optional hyphen, shown only where a line breaks
    // This only leaves a mark. The next word that reaches controlWord clears it and decides
    // whether the group is read or skipped, and a new group starts with the mark cleared.
    case '*': state().optionalNext = true; return;
    case '|':
    case ':': return;
    case '\t': appendCharacter(u'\t'); return;
    default: return;
    }
}

void Reader::controlWord(const Token &token, const KeywordInfo &info)
{
    const Keyword k = info.keyword;
    const int p = token.parameter;
    const bool on = !token.hasParameter || p != 0;
    State &s = state();

    // Skipping the fallback of a \u counts a control word as one character.
    if (m_skipAfterUnicode > 0 && k != Keyword::Unicode) {
        --m_skipAfterUnicode;
        return;
    }

    // Tested before the \* and the destinations, so that a word inside a kept group goes to
    // keptWord and does not open a destination of its own here.
    if (s.destination == Destination::Kept) {
        keptWord(token, k);
        return;
    }
    const bool starred = s.optionalNext;
    if (s.optionalNext) {
        s.optionalNext = false;
        // Destinations we know keep their meaning; any other \* group is skipped whole.
        if (k == Keyword::ShapePicture)
            return; // the picture inside is the one to show
        // Kept groups and list tables mean something only where the text goes.
        const bool readHere = (isDocumentText(s.destination) &&
                               (k == Keyword::KeptInText || k == Keyword::KeptInDocument || k == Keyword::ListTable ||
                                k == Keyword::ListOverrideTable || k == Keyword::StyleSheet)) ||
                              k == Keyword::StyleReference; // no destination: reading goes on
        if (k != Keyword::FieldInstruction && k != Keyword::FieldResult && k != Keyword::OldBullet &&
            k != Keyword::NestedTableProperties && k != Keyword::Object && k != Keyword::ShapeInstructions &&
            !readHere) {
            flushBytes();
            s.destination = Destination::Skip;
            return;
        }
    }

    if (s.destination == Destination::Skip)
        return;
    if (s.destination == Destination::Object) {
        objectWord(k, token, info.character);
        return;
    }
    if (s.destination == Destination::ShapeValue && k == Keyword::Picture && !m_shapes.empty() &&
        m_shapePropertyName.trimmed() == "pib" && m_shapeTextDepth == 0) {
        // A picture shape's picture: shown where the shape stands, in place
        // of its result, which draws it again.
        beginShapePicture();
        return;
    }
    if (s.destination == Destination::ShapeName || s.destination == Destination::ShapeValue)
        return;
    // Destinations open only where text goes: a picture in a font table is
    // no picture of the text.
    switch (isDocumentText(s.destination) ? k : Keyword::Unknown) {
    case Keyword::KeptInText:
    case Keyword::KeptInDocument: beginKept(token, k, starred); return;
    case Keyword::NoteMark: m_noteMarkBefore = true; return;
    // One number carries two facts: the low byte is the numbering, and 0x100 or more means
    // endnotes. So 0x102 sets m_endnoteNumbering to value 2, and 0x002 sets m_footnoteNumbering to
    // the same value.
    case Keyword::NoteNumbering:
        (info.character >= 0x100 ? m_endnoteNumbering : m_footnoteNumbering) =
            static_cast<NoteNumbering>(info.character & 0xFF);
        return;
    // Both tables are read in the same destination, so m_readingOverrides has to tell
    // listTableWord which one it is in. Levels left from an earlier table are cleared first.
    case Keyword::ListTable:
    case Keyword::ListOverrideTable:
        flushBytes();
        s.destination = Destination::ListTable;
        m_readingOverrides = k == Keyword::ListOverrideTable;
        m_readingLevels.clear();
        return;
    case Keyword::StyleSheet:
        flushBytes();
        s.destination = Destination::StyleSheet;
        return;
    case Keyword::ParagraphStyle: applyStyle(p, false); return;
    case Keyword::StyleReference:
        if (token.bytes == "cs")
            applyStyle(p, true);
        return;
    case Keyword::Object:
    case Keyword::ShapeInstructions:
        flushBytes();
        s.destination = Destination::Object;
        return;
    case Keyword::Shape:
        flushBytes();
        s.destination = Destination::Object;
        openShape();
        return;
    case Keyword::FontTable:
        flushBytes();
        s.destination = Destination::FontTable;
        return;
    // A later table replaces the earlier one, so its indexes count from 0 again. The colours in
    // use are worked out anew when the group closes.
    case Keyword::ColorTable:
        flushBytes();
        s.destination = Destination::ColorTable;
        m_colors.clear();
        return;
    case Keyword::FieldResult:
        flushBytes();
        // The flag is read and cleared in one step, so that it holds for this field alone and
        // cannot hide the result of the next one.
        if (std::exchange(m_symbolShown, false)) {
            s.destination = Destination::Skip; // the character again, or nothing
            return;
        }
        s.destination = Destination::FieldResult;
        // The field's result is the text of its link, if it is one; a field
        // of another kind inside a link's result stays in the link.
        if (QString link = linkOf(m_fieldInstruction); !link.isEmpty())
            s.chars.link = std::move(link);
        // The link is part of the character format, so the index is reset here as formatWord does
        // for its own changes. The instruction is cleared only now, because linkOf has just read
        // it.
        s.madeIndex = -1;
        m_fieldInstruction.clear();
        return;
    case Keyword::BulletText:
        flushBytes();
        s.destination = Destination::BulletText;
        return;
    // The group counts as a bullet from the start. A level word inside it with a character other
    // than 0 turns that off again, so the flag must be set before the group's own words are read.
    case Keyword::OldBullet:
        flushBytes();
        setOldNumbering([](ParaFormat &f) { f.bullet = true; });
        s.destination = Destination::BulletText;
        return;
    case Keyword::Picture:
        flushBytes();
        beginPicture();
        return;
    default: break;
    }

    if (s.destination == Destination::Picture) {
        // Only the words kept to write back mean something: read back, the
        // picture is the same.
        if (m_pictureWords.size() >= 4096)
            return;
        // The word is stored for writing back and then also read for its value. Past the size
        // limit above neither happens, so the stored words and the values read from them stay in
        // step.
        appendWord(m_pictureWords, token);
        switch (k) {
        case Keyword::PngBlip: m_pictureType = "png"; break;
        case Keyword::JpegBlip: m_pictureType = "jpeg"; break;
        case Keyword::PictureWidthGoal: m_pictureWidthGoal = std::clamp(p, 0, MaxPictureTwips); break;
        case Keyword::PictureHeightGoal: m_pictureHeightGoal = std::clamp(p, 0, MaxPictureTwips); break;
        // Scales are percentages and are held between 1 and 1000: 0 becomes 1, so the picture
        // keeps some size, and 5000 becomes 1000.
        case Keyword::PictureScaleX: m_pictureScaleX = std::clamp(p, 1, 1000); break;
        case Keyword::PictureScaleY: m_pictureScaleY = std::clamp(p, 1, 1000); break;
        case Keyword::WindowsMetafile: m_keptPicture.type = "wmf"; break;
        case Keyword::EnhancedMetafile: m_keptPicture.type = "emf"; break;
        case Keyword::DeviceIndependentBitmap: m_keptPicture.type = "dib"; break;
        case Keyword::DeviceBitmap: m_keptPicture.type = "ddb"; break;
        case Keyword::MacPicture: m_keptPicture.type = "pict"; break;
        case Keyword::PictureWidth: m_keptPicture.bitmapWidth = std::clamp(p, 0, MaxPictureTwips); break;
        case Keyword::PictureHeight: m_keptPicture.bitmapHeight = std::clamp(p, 0, MaxPictureTwips); break;
        case Keyword::BitmapBitsPerPixel: m_keptPicture.bitmapBitsPerPixel = std::clamp(p, 0, 32); break;
        case Keyword::BitmapWidthBytes: m_keptPicture.bitmapBytesPerLine = std::clamp(p, 0, MaxPictureTwips); break;
        // Unlike the widths and heights, a crop may be negative, which in RTF adds space around
        // the picture, so it is clamped on both sides of zero.
        case Keyword::PictureCropLeft: m_keptPicture.cropLeft = std::clamp(p, -MaxPictureTwips, MaxPictureTwips); break;
        case Keyword::PictureCropTop: m_keptPicture.cropTop = std::clamp(p, -MaxPictureTwips, MaxPictureTwips); break;
        case Keyword::PictureCropRight:
            m_keptPicture.cropRight = std::clamp(p, -MaxPictureTwips, MaxPictureTwips);
            break;
        case Keyword::PictureCropBottom:
            m_keptPicture.cropBottom = std::clamp(p, -MaxPictureTwips, MaxPictureTwips);
            break;
        default: break;
        }
        return;
    }
    // The instruction text and m_symbolShown belong to one field. Both are reset here, or the text
    // of an earlier field without a result would run into this one.
    if (k == Keyword::FieldInstruction) {
        flushBytes();
        s.destination = Destination::FieldInstruction;
        m_fieldInstruction.clear();
        m_symbolShown = false;
        return;
    }
    // A word for a kept group gets this far only where no document text goes, since the switch
    // above takes it otherwise. There is no place in the text to keep it at, so its group is
    // skipped.
    if (k == Keyword::Skipped || k == Keyword::KeptInText || k == Keyword::KeptInDocument) {
        flushBytes();
        s.destination = Destination::Skip;
        return;
    }
    if (k == Keyword::UnicodeSkip) {
        s.uc = std::clamp(p, 0, 16);
        return;
    }
    if (k == Keyword::Unicode) {
        unicodeCharacter(p);
        return;
    }

    // A flag says that a colour was given, as the numbers alone cannot: "\red0\green0\blue0;" is
    // black, while a bare ";" is an entry with no colour, and both leave the three numbers at 0.
    if (s.destination == Destination::ColorTable) {
        if (k == Keyword::Red) {
            m_red = p;
            m_colorSet = true;
        } else if (k == Keyword::Green) {
            m_green = p;
            m_colorSet = true;
        } else if (k == Keyword::Blue) {
            m_blue = p;
            m_colorSet = true;
        }
        return;
    }
    if (s.destination == Destination::FontTable || s.destination == Destination::FontEntry) {
        if (k == Keyword::Font) {
            flushBytes(); // what was read belongs to the entry before
            s.destination = Destination::FontEntry;
            // Code page and symbol flag start afresh with each \f, so that an entry without a
            // charset does not take over the one before it.
            m_fontEntryNumber = p;
            m_fontEntryName.clear();
            m_fontEntryCodePage = 0;
            m_fontEntrySymbols = false;
        } else if (k == Keyword::FontCharset) {
            // Charset 2 marks a symbol font. A code page word later in the entry replaces the code
            // page found here but leaves the symbol flag alone, so the order of the two words
            // matters.
            m_fontEntryCodePage = codePageForCharset(p);
            m_fontEntrySymbols = p == 2;
        } else if (k == Keyword::CodePageOfFont) {
            m_fontEntryCodePage = p;
        }
        return;
    }
    if (s.destination == Destination::LevelText)
        return; // a \u or a placeholder's word: the bytes say it all
    if (s.destination == Destination::BulletText) {
        // The group turns into level text from here on: its bytes are collected for the text
        // before or after the number, and run calls endLevelText when the group closes.
        if (k == Keyword::NumberBefore || k == Keyword::NumberAfter) {
            s.destination = Destination::LevelText;
            m_levelTextOf = k == Keyword::NumberBefore ? LevelTextOf::Before : LevelTextOf::After;
            m_levelText.clear();
            m_levelUnicode = 0;
            return;
        }
        if (k == Keyword::BulletLevel && info.character == 0) {
            s.para.edit().bullet = true;
        } else if (k == Keyword::BulletLevel) {
            setOldNumbering([](ParaFormat &f) { f.bullet = false; });
        } else if (k == Keyword::NumberStart) {
            setOldNumbering([start = std::clamp(p, 0, MaxListStart)](ParaFormat &f) { f.listStart = start; });
        } else if (k == Keyword::NumberStyle) {
            setOldNumbering([style = static_cast<ListStyle>(info.character)](ParaFormat &f) { f.listStyle = style; });
        }
        return;
    }
    if (s.destination == Destination::ListTable) {
        listTableWord(k, p);
        return;
    }
    if (s.destination == Destination::StyleEntry || s.destination == Destination::StyleSheet) {
        styleEntryWord(token, k, FormatWord{k, p, token.hasParameter, info.character});
        return;
    }

    switch (k) {
    case Keyword::AnsiCodePage: setDocumentCodePage(isKnownCodePage(p) ? p : 1252); return;
    case Keyword::Mac: setDocumentCodePage(10000); return;
    case Keyword::Pc: setDocumentCodePage(437); return;
    case Keyword::Pca: setDocumentCodePage(850); return;
    case Keyword::DefaultFont:
        m_defaultFont = p;
        fontsChanged();
        return;
    case Keyword::PageWord:
        // The document's page, or its first section's: later sections' are not shown.
        if (!m_pageSettled) {
            // Three of these words are switches, whose meaning may lie in having no number at all.
            // They are turned into 1 or 0, so a bare \titlepg gives 1 and \titlepg0 gives 0; the
            // others pass their number on as it is.
            const auto which = static_cast<PageWord>(info.character);
            const bool flag =
                which == PageWord::TitlePage || which == PageWord::NotesAtTheEnd || which == PageWord::NotesAtTheFoot;
            setPageWord(which, flag ? int(!token.hasParameter || p != 0) : p);
        }
        // A title page is each section's own.
        if (static_cast<PageWord>(info.character) == PageWord::TitlePage)
            m_section.titlePage = !token.hasParameter || p != 0;
        return;
    case Keyword::Special:
        // A quote or a dash in a symbol face's text is no byte of the face;
        // a tab or a line break goes on with whatever it is in.
        if (m_symbolForm != CharFormat::SymbolForm::Signs && info.character != u'\t' && info.character != 0x2028)
            symbolFormOfText(CharFormat::SymbolForm::Signs);
        appendCharacter(info.character);
        return;
    case Keyword::PageNumber:
        if (m_options.pageFields)
            appendCharacter(PageNumberCharacter);
        return;
    case Keyword::ParagraphEnd: endParagraph(); return;
    // The break is only remembered: it belongs to the paragraph that comes next, not to the one
    // ended here. If the file ends first, run gives it to the last paragraph, provided that one
    // holds something.
    case Keyword::PageBreak:
        endParagraph();
        m_breakBeforeNext = true;
        return;
    case Keyword::SectionEnd:
        // A \sect right after a paragraph's end (or a table's) ends that
        // paragraph's section, as LibreOffice reads it: no empty paragraph
        // between.
        flushBytes();
        // "a\par\sect" leaves no paragraph open after a mark at level 0, so nothing more is ended;
        // "a\sect" still has one open and ends it. Before the page is settled, or after a mark
        // inside a table, a paragraph is ended even when none is open. The flush above comes first
        // because waiting bytes may belong to the open paragraph.
        if (m_paragraphLevel >= 0 || !m_pageSettled ||
            !((m_lastEnd.kind == ParagraphEnd::Mark && m_lastEnd.level == 0) || m_lastEnd.kind == ParagraphEnd::Row))
            endParagraph();
        m_sectionBegins = true;
        m_firstSection = false;
        if (m_page.footnotesRestart == PageFormat::NoteRestart::EachSection)
            m_footnotes = 0; // \ftnrestart: each section's footnotes from the first
        return;
    case Keyword::ColumnBreak: {
        // In a table it only ends the paragraph: no column breaks in a cell
        // (the paragraph's own level, which a \\pard in it does not change).
        const bool inTable = (m_paragraphLevel >= 0 ? m_paragraphLevel : s.para->tableLevel) > 0;
        // The level had to be read before this call, which closes the paragraph it belongs to. A
        // column break already waiting is kept, even when this one stands in a table and adds
        // none.
        endParagraph();
        m_columnBreakNext = m_columnBreakNext || !inTable;
        return;
    }
    case Keyword::SectionDefaults: m_section = {}; return;
    case Keyword::SectionWord: setSectionWord(static_cast<SectionWord>(info.character), token); return;
    case Keyword::FrameWord: setFrameWord(static_cast<FrameWord>(info.character), token); return;
    case Keyword::Cell:
    case Keyword::NestedCell: endCell(); return;
    case Keyword::Row: endRow(false); return;
    case Keyword::NestedRow: endRow(true); return;
    // The level of the paragraph follows from both inTable and tableDepth, so it is worked out
    // again whenever either of them changes.
    case Keyword::InTable:
        s.inTable = on;
        s.para.edit().tableLevel = tableLevelOf(s);
        return;
    case Keyword::TableLevel:
        s.tableDepth = std::max(p, 0);
        s.para.edit().tableLevel = tableLevelOf(s);
        return;
    case Keyword::RowDefaults:
        if (s.para->tableLevel == 0 && s.destination == Destination::Text) {
            // Some writers define a row and give its cells without \intbl:
            // what follows, up to the row's end, is the row's text.
            s.inTable = true;
            s.para.edit().tableLevel = tableLevelOf(s);
            m_rowWithoutInTable = true;
        }
        // A row defined outside any table still belongs to level 1, so the level is never below
        // that. The word then goes on to tableWord with the others.
        m_rowDefinitionLevel = std::max(s.para->tableLevel, 1);
        [[fallthrough]];
    case Keyword::CellEdge:
    case Keyword::RowLeft:
    case Keyword::RowGap:
    case Keyword::RowHeight:
    case Keyword::RowAlignment:
    case Keyword::HeaderRow:
    case Keyword::KeepRowTogether:
    case Keyword::RowBorderSide:
    case Keyword::CellBorderSide:
    case Keyword::CellMergeWord:
    case Keyword::CellVerticalMerge:
    case Keyword::CellAlignmentWord:
    case Keyword::CellVerticalText:
    case Keyword::CellBackground:
    case Keyword::CellPattern:
    case Keyword::CellShading:
    case Keyword::RowPadding:
    case Keyword::RowPaddingUnit:
    case Keyword::CellPadding:
    case Keyword::CellPaddingUnit:
        // Takes the paragraph's border side out of play, so that line words following a table word
        // go to the table's border and not to a side of the paragraph named earlier.
        s.borderSide = -1;
        tableWord(k, p, info.character);
        return;
    case Keyword::Unknown: return;
    default: break;
    }

    formatWord(FormatWord{k, p, token.hasParameter, info.character});
}

// Applies one formatting word to the top State. Run calls it directly for some words, controlWord
// for those it has not used up, and replayFormatWord for the rest of the reader. It does not look
// at a waiting \* or at most destinations, so the caller has to settle those first.
inline void Reader::formatWord(const FormatWord &w)
{
    State &s = state();
    const Keyword k = w.keyword;
    const int p = w.parameter;
    const bool on = !w.hasParameter || p != 0;
    // Character formatting: a change ends the bytes decoded in the old format.
    flushBytes();
    s.madeIndex = -1;
    switch (k) {
    case Keyword::Plain: {
        // Copied from a format made once: one built here on the stack would be
        // written a byte at a time and read back a word at a time, which stalls.
        static const CharFormat defaults;
        QString link = std::move(s.chars.link); // a field's link is no character attribute
        s.chars = defaults;
        s.chars.link = std::move(link);
    }
        // The font number and colour indexes lie beside the format, not in it, and need their own
        // reset. Left alone, an old highlight could come back with the next applyColor, which
        // works from these indexes.
        s.fontNumber = -1;
        s.decoder = nullptr;
        s.colorIndex = s.highlightIndex = s.shadingIndex = 0;
        break;
    case Keyword::Font:
        s.fontNumber = p;
        s.decoder = nullptr;
        break;
    // Sizes are in half points, so \fs28 is 14 points. Without a number, or with one of 0 or less,
    // 24 is used, which is 12 points.
    case Keyword::FontSize: s.chars.halfPoints = w.hasParameter && p > 0 ? p : 24; break;
    case Keyword::ColorIndex:
        // The index is stored as well as applied, because the colour table may come later in the
        // file; run applies it again when that table closes.
        s.colorIndex = p;
        applyColor();
        break;
    case Keyword::Bold: s.chars.bold = on; break;
    case Keyword::Italic: s.chars.italic = on; break;
    case Keyword::Underline:
        s.chars.underline = on;
        s.chars.underlineStyle = on ? static_cast<UnderlineStyle>(w.character) : UnderlineStyle::Single;
        break;
    case Keyword::UnderlineNone:
        s.chars.underline = false;
        s.chars.underlineStyle = UnderlineStyle::Single;
        break;
    case Keyword::StrikeOut: s.chars.strikeOut = on; break;
    case Keyword::DoubleStrike: s.chars.doubleStrike = on; break;
    case Keyword::AllCaps: s.chars.allCaps = on; break;
    case Keyword::SmallCaps: s.chars.smallCaps = on; break;
    case Keyword::Hidden: s.chars.hidden = on; break;
    // Superscript and subscript share one field, so the later word wins, and switching either off
    // gives the normal position even if the other one was on.
    case Keyword::Superscript: s.chars.vertical = on ? VerticalPosition::Super : VerticalPosition::Normal; break;
    case Keyword::Subscript: s.chars.vertical = on ? VerticalPosition::Sub : VerticalPosition::Normal; break;
    case Keyword::NoSuperSub: s.chars.vertical = VerticalPosition::Normal; break;
    // Without a number, 6 half points, as Word has it.
    case Keyword::Up: s.chars.raise = std::clamp(w.hasParameter ? p : 6, -1000, 1000); break;
    case Keyword::Down: s.chars.raise = -std::clamp(w.hasParameter ? p : 6, -1000, 1000); break;
    // Letters a few points apart at most: more is no spacing but a mistake.
    case Keyword::Expand: s.chars.spacing = std::clamp(p, -MaxLetterSpacing, MaxLetterSpacing); break;
    // The number is in quarter points and the spacing in twentieths, hence the 5: \expnd2 gives
    // 10. It is clamped before multiplying, so a huge number cannot overflow.
    case Keyword::ExpandQuarter:
        s.chars.spacing = std::clamp(p, -MaxLetterSpacing / 5, MaxLetterSpacing / 5) * 5;
        break;
    case Keyword::Highlight:
        s.highlightIndex = p;
        applyColor();
        break;
    case Keyword::Shading:
        s.shadingIndex = p;
        applyColor();
        break;
    case Keyword::ParagraphDefault: {
        s.para = m_defaultParagraph; // as for \plain
    }
        // A \pard normally takes the paragraph out of its table. In a row given without \intbl
        // nothing would put it back, so there it stays inside until the row ends. The depth is
        // reset before the level is worked out from it.
        s.inTable = m_rowWithoutInTable && s.destination == Destination::Text;
        s.tableDepth = 0;
        if (s.inTable)
            s.para.edit().tableLevel = tableLevelOf(s);
        // These values lie in the State beside the paragraph format, so the copy above does not
        // reset them.
        s.listOverride = -1;
        s.listLevel = 0;
        s.indentGiven = false;
        s.borderSide = -1;
        s.backgroundIndex = 0;
        s.patternIndex = -1;
        s.shadingPercent = 0;
        break;
    case Keyword::AlignLeft: s.para.edit().alignment = Alignment::Left; break;
    case Keyword::PageBreakBefore: s.para.edit().pageBreakBefore = on; break;
    case Keyword::KeepWithNext: s.para.edit().keepWithNext = on; break;
    case Keyword::KeepTogether: s.para.edit().keepTogether = on; break;
    // Words for both on and off arrive here: one with character 0 switches the control off
    // whatever its number, and the others follow their number.
    case Keyword::WidowControl: s.para.edit().widowControl = on && w.character != 0; break;
    case Keyword::AlignCentre: s.para.edit().alignment = Alignment::Centre; break;
    case Keyword::AlignRight: s.para.edit().alignment = Alignment::Right; break;
    case Keyword::AlignJustify: s.para.edit().alignment = Alignment::Justify; break;
    case Keyword::LeftIndent:
        s.para.edit().leftIndent = p;
        s.indentGiven = true;
        break;
    case Keyword::RightIndent: s.para.edit().rightIndent = p; break;
    case Keyword::FirstIndent:
        s.para.edit().firstIndent = p;
        s.indentGiven = true;
        break;
    case Keyword::ListBullet:
        s.para.edit().bullet = true;
        s.listOverride = p;
        break;
    case Keyword::ListItemLevel: s.listLevel = p; break;
    case Keyword::SpaceBefore: s.para.edit().spaceBefore = std::clamp(p, 0, MaxParagraphSpace); break;
    case Keyword::SpaceAfter: s.para.edit().spaceAfter = std::clamp(p, 0, MaxParagraphSpace); break;
    case Keyword::SpaceBeforeAuto: s.para.edit().spaceBeforeAuto = on; break;
    case Keyword::SpaceAfterAuto: s.para.edit().spaceAfterAuto = on; break;
    // A negative number keeps its sign, as in RTF \sl-240 asks for exactly that height and \sl240
    // for at least that much.
    case Keyword::LineSpacing:
        // \sl1000 and \sl0 both mean single spacing to Word. A \slmult after
        // it says whether it is in lines (not Normal's, which \pard gave).
        s.para.edit().lineSpacing = p == 1000 ? 0 : std::clamp(p, -MaxParagraphSpace, MaxParagraphSpace);
        s.para.edit().lineMultiple = false;
        break;
    case Keyword::LineMultiple: s.para.edit().lineMultiple = on; break;
    case Keyword::ContextualSpacing: s.para.edit().contextualSpacing = on; break;
    // Only one side is the target of the line words that follow. Naming a side of the paragraph
    // therefore drops the table's side, and a border of another kind drops both, so its style and
    // width do not land on a side named before.
    case Keyword::BorderSideWord:
        s.borderSide = static_cast<qint8>(w.character);
        m_tableBorderSide = -1;
        break;
    case Keyword::OtherBorder:
        s.borderSide = -1;
        m_tableBorderSide = -1;
        break;
    case Keyword::BorderLineStyle:
    case Keyword::BorderWidth:
    case Keyword::BorderColor:
    case Keyword::BorderSpace:
        if (s.borderSide >= 0)
            borderWord(s, k, static_cast<BorderStyle>(w.character), p);
        else if (BorderLine *line = tableBorderLine()) {
            setBorderLine(*line, k, static_cast<BorderStyle>(w.character), p);
            // A cell's side given no line has none, whatever the row's borders say.
            if (k == Keyword::BorderLineStyle && m_tableBorderSide >= 0 && m_tableBorderSide < 4) {
                // One bit stands for each side: side 2 is 1 << 2, or 4. With side 0 already
                // marked, giving side 2 no line turns 1 into 5, and a real line for it later turns
                // 5 back into 1.
                const auto bit = quint8(1U << unsigned(m_tableBorderSide));
                m_pendingCell.sidesWithoutLine = line->style == BorderStyle::None
                                                     ? quint8(m_pendingCell.sidesWithoutLine | bit)
                                                     : quint8(m_pendingCell.sidesWithoutLine & ~bit);
            }
        }
        break;
    case Keyword::ParagraphBackground: s.backgroundIndex = p; break;
    case Keyword::ParagraphPattern: s.patternIndex = p; break;
    case Keyword::ParagraphShading: s.shadingPercent = std::clamp(p, 0, 10000); break;
    case Keyword::TabKindWord: m_pendingTab.kind = static_cast<TabKind>(w.character); break;
    case Keyword::TabLeaderWord: m_pendingTab.leader = static_cast<TabLeader>(w.character); break;
    // Kind and leader come before the position and wait in m_pendingTab; the position completes
    // the tab and clears them for the next. So \tqr\tldot\tx5000\tx6000 gives a right tab with
    // dots at 5000 and a default one at 6000. A bar tab keeps only its position.
    case Keyword::TabPosition:
    case Keyword::BarTab:
        m_pendingTab.position = std::clamp(p, 0, MaxParagraphSpace);
        if (k == Keyword::BarTab)
            m_pendingTab = {m_pendingTab.position, TabKind::Bar, TabLeader::None};
        addTab(s.para.edit().tabs, m_pendingTab);
        m_pendingTab = {};
        break;
    default: break;
    }
}

// formatWord is inline and needs its body in view, so this ordinary function lets the reader's
// other parts apply a stored word.
void Reader::replayFormatWord(const FormatWord &w) { formatWord(w); }

// Reads the whole input and reports how it ended. Input that is not RTF is refused before the sink
// is told anything. The other errors come while reading or after it, when the sink may already
// hold part of the text but has not been given the closing paragraph, so a caller must drop what
// it got.
ReadError Reader::run()
{
    if (!m_tokens.startsLikeRtf())
        return ReadError::NotRtf;
    m_stack.reserve(64);
    // A base state lies below the first group, so the stack is always one longer than depth. That
    // makes back() valid from the start, and the look at size() - 2 valid wherever a group closes
    // with depth at 1 or more.
    m_stack.push_back(State{});
    int depth = 0;
    bool started = false;
    Token token;
    // In the switch, continue goes on to the next token, while break leaves the switch and meets
    // the break behind it, which ends the loop. Only the end of the input and the close of the
    // outermost group do that, so a new case must end in continue.
    for (;;) {
        m_tokens.next(token);
        switch (token.kind) {
        case Token::Kind::End: break;
        case Token::Kind::GroupStart:
            flushBytes();
            m_skipAfterUnicode = 0;
            if (++depth > MaxDepth)
                return ReadError::TooDeep;
            // The new group inherits everything from the one around it, the destination included,
            // and the changes below touch only its own copy.
            m_stack.push_back(m_stack.back());
            m_stack.back().optionalNext = false;
            if (state().destination == Destination::Kept) {
                m_kept += '{';
            } else if (state().destination == Destination::StyleSheet) {
                state().destination = Destination::StyleEntry;
                m_styleNumber = 0; // an entry without \sN is the normal style
                m_styleKept = true;
                m_styleCharacter = false;
                m_readingStyle.clear();
            } else if (state().destination == Destination::StyleEntry) {
                state().destination = Destination::Skip; // a group inside an entry (\*\keycode …)
            }
            started = true;
            continue;
        case Token::Kind::GroupEnd: {
            flushBytes();
            m_skipAfterUnicode = 0;
            // With depth at 0 only the base state is left, and popping it would leave the reader
            // without a state.
            if (depth == 0)
                continue; // surplus closing brace
            const Destination closing = state().destination;
            if (closing == Destination::StyleEntry &&
                m_stack[m_stack.size() - 2].destination == Destination::StyleSheet && m_styleKept &&
                m_styles.size() < 10000) {
                // This must come before the insert, which moves the style out and leaves
                // m_readingStyle empty for the next entry. Only the paragraph style with number 0
                // sets the normal line spacing.
                if (m_styleNumber == 0 && !m_styleCharacter)
                    takeNormalLineSpacing(m_readingStyle);
                m_styles.insert(styleKey(m_styleNumber, m_styleCharacter), std::exchange(m_readingStyle, {}));
            }
            if (closing == Destination::Kept)
                m_kept += '}';
            // Nested groups copy the destination, so a group ends its destination only if the one
            // around it has another. In "{\pict{a}b}" the inner brace closes a Picture state too,
            // but only the outer one ends the picture. These tests need the parent state and so
            // run before the pop.
            const bool endsLevelText =
                closing == Destination::LevelText && m_stack[m_stack.size() - 2].destination != Destination::LevelText;
            const bool endsKept = closing == Destination::Kept && m_stack.size() == m_keptDepth;
            if (closing == Destination::ShapeValue &&
                m_stack[m_stack.size() - 2].destination != Destination::ShapeValue)
                endShapeProperty();
            const bool endsPicture =
                closing == Destination::Picture && m_stack[m_stack.size() - 2].destination != Destination::Picture;
            if (closing == Destination::FontEntry &&
                m_stack[m_stack.size() - 2].destination != Destination::FontEntry) {
                // Serves an entry such as "{\f0 Arial}", which has no \";\" to end it. With one,
                // textRun has already added the font and moved the group back to FontTable. A
                // \";\" can still be at the end of the name here when it was written as a hex
                // byte.
                QString name = m_fontEntryName.trimmed();
                if (name.endsWith(QLatin1Char(';')))
                    name.chop(1);
                if (!name.trimmed().isEmpty()) // else the name was complete at its ";"
                    addFont(m_fontEntryNumber, fontEntry(name));
                m_fontEntryName.clear();
            }
            // Taken before the pop, which discards the formatting that the last paragraph still
            // needs after the loop.
            if (depth == 1)
                m_finalParagraph = paragraphFormat(state()); // the document's group is closing
            m_stack.pop_back();
            // A shape is finished once the stack is shallower than the depth noted for it: one
            // with depth 5 is shown when the stack is down to 4. The innermost comes last in
            // m_shapes and so goes first.
            while (!m_shapes.empty() && m_shapes.back().depth > m_stack.size()) {
                showShapePicture(m_shapes.back());
                m_shapes.pop_back();
            }
            if (m_shapeTextDepth > m_stack.size())
                m_shapeTextDepth = 0; // the text box is read
            --depth;
            // What the group held goes to the text in the format around it.
            if (endsPicture)
                endPicture();
            if (endsKept)
                endKept();
            if (closing == Destination::ColorTable)
                applyColor(); // the colour index may have been given before the table
            if (endsLevelText)
                endLevelText();
            // The pop has already happened, so the stack size noted here is that of the group
            // holding both instruction and result. The two tests below use it to tell a field with
            // a result from one without.
            if (closing == Destination::FieldInstruction && isDocumentText(state().destination)) {
                showSymbol();
                m_pageField = m_options.pageFields ? pageFieldOf(m_fieldInstruction) : 0;
                m_pageFieldShown = false;
                m_pageFieldDepth = m_stack.size(); // the field's group
            }
            if (closing == Destination::FieldResult && state().destination != Destination::FieldResult &&
                m_pageField != 0) {
                if (!m_pageFieldShown)
                    appendCharacter(m_pageField); // a result without text stands for the number too
                m_pageField = 0;
            }
            // Reached with m_pageField still set only if no result has cleared it. With a noted
            // depth of 3, closing the result leaves 3 on the stack and closing the field leaves 2,
            // which is when the number is put in.
            if (m_pageField != 0 && m_stack.size() < m_pageFieldDepth) {
                appendCharacter(m_pageField); // a field without a result stands for the number
                m_pageField = 0;
            }
            if (depth == 0 && started)
                break; // the end of the document; anything after it is junk
            continue;
        }
        case Token::Kind::ControlWord: {
            // Words that formatsText accepts go past the tests of controlWord, so any rule added
            // there does not hold for them.
            const KeywordInfo info = keywordOf(token.bytes, token.hash);
            if (formatsText(info.keyword))
                formatWord(FormatWord{info.keyword, token.parameter, token.hasParameter, info.character});
            else
                controlWord(token, info);
            continue;
        }
        case Token::Kind::ControlSymbol:
            if (m_skipAfterUnicode > 0) {
                --m_skipAfterUnicode;
                continue;
            }
            controlSymbol(token.symbol);
            continue;
        case Token::Kind::HexByte:
            // Each hex byte counts as one character of the fallback: with 2 left to skip, \'97\'97
            // is dropped whole and the next byte is text again.
            if (m_skipAfterUnicode > 0) {
                --m_skipAfterUnicode;
                continue;
            }
            {
                const char byte = token.symbol;
                textBytes(QByteArrayView(&byte, 1));
            }
            continue;
        case Token::Kind::Text: textRun(token.bytes); continue;
        case Token::Kind::Binary:
            if (state().destination == Destination::Picture) {
                m_pictureBinary += token.bytes;
            } else if (state().destination == Destination::Kept) {
                // The length is written anew from the data, followed by the one space that ends
                // the word: three bytes become "\bin3 " and the bytes themselves, braces and
                // backslashes included.
                m_kept += "\\bin" + QByteArray::number(token.bytes.size()) + ' ';
                m_kept += token.bytes;
            }
            continue; // anywhere else, data skipped with its group
        }
        break;
    }
    if (m_tokens.binaryOverrun())
        return ReadError::BinaryOverrun;
    flushBytes();
    // The document's last paragraph; when it holds nothing it stands outside
    // any table, and a break before it (a file ending with \page or \sect)
    // starts no page of nothing.
    const bool empty = m_paragraphLevel < 0;
    // The sink gets a paragraph even when none is open, so a document without text still has one,
    // at level 0.
    if (empty) {
        m_paragraphLevel = 0;
        m_sink.beginParagraph(0);
    }
    // The format noted at the outermost closing brace is used. If the input ended with groups
    // still open there is none, and the format of the innermost open group takes its place.
    ParaFormat last = m_finalParagraph.value_or(paragraphFormat(state()));
    numberList(last);
    last.tableLevel = m_paragraphLevel;
    if (!empty) {
        last.pageBreakBefore = last.pageBreakBefore || m_breakBeforeNext;
        last.columnBreakBefore = m_columnBreakNext;
        markSectionStart(last);
    }
    // The paragraph is still open here: its mark must reach the sink before endParagraph closes
    // it. The page goes out this late because words anywhere before could still set it.
    m_sink.pageFormat(m_page);
    m_sink.paragraphMark(formatForText());
    m_sink.endParagraph(last);
    return ReadError::None;
}

} // namespace reading

using reading::Reader;

ReadError readRtf(const QByteArray &input, Sink &sink, const ReadOptions &options)
{
    Tokenizer tokens(input);
    return Reader(tokens, sink, options).run();
}

// Reads from the device through a tokenizer given pieceSize, with the reader's default options.
ReadError readRtf(QIODevice &device, Sink &sink, qsizetype pieceSize)
{
    Tokenizer tokens(device, pieceSize);
    return Reader(tokens, sink).run();
}

// The document is taken from the sink only after success. On an error what was read so far is
// dropped with the sink, and the result carries the error beside a document left as it was made.
ReadResult readRtf(const QByteArray &input)
{
    DocumentSink sink;
    ReadResult result;
    result.error = readRtf(input, sink);
    if (result.ok())
        result.document = sink.take();
    return result;
}

} // namespace scrivane::rtf
