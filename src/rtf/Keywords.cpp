/*
 * Builds, while the program is compiled, the table that turns an RTF control word into a Keyword
 * and, where one keyword serves several words, a character telling them apart. A single function
 * fills it word by word, either by direct calls or by running over short lists of pairs, and its
 * result becomes the constant keywordTable. keywordOf() then only reads that constant, so nothing
 * here changes at run time. To teach the reader a new word, it needs an entry here and, if no
 * present keyword fits, a new Keyword. A word without an entry comes back as Keyword::Unknown.
 */
#include "Keywords.h"

#include "Document.h"

namespace scrivane::rtf {

namespace {
using K = Keyword;

// Each add hashes the word and puts it in the first free slot from where the hash points. For "b"
// the hash is 5381 * 33 + 98 = 177671, which points to slot 733; if that is taken, 734 is tried,
// and so on. Nothing checks for a word added twice: both entries are stored, but find() stops at
// the earlier one, so the later one has no effect. Before adding a word, look for it in the lists
// too.
constexpr KeywordTable buildTable()
{
    // All slots start with an empty word, which is what marks them free. For that reason an empty
    // word must not be added: its slot would still look free, and find() would stop there.
    KeywordTable t;
    // The slots keep views of the words, not copies, so each word must be a string literal or
    // otherwise last as long as the program. The character is left at 0 where the keyword alone
    // says everything; 0 is also a real value for some keywords, so it can be understood only
    // together with its keyword.
    auto add = [&t](std::string_view w, Keyword k, char16_t c = 0) { t.add(w, KeywordInfo{k, c}); };
    add("fonttbl", K::FontTable);
    add("colortbl", K::ColorTable);
    add("fldrslt", K::FieldResult);
    add("fldinst", K::FieldInstruction);
    // Both words give the same KeywordInfo, so the text of old and new list numbers is handled
    // alike from here on.
    add("pntext", K::BulletText);
    add("listtext", K::BulletText);
    add("pn", K::OldBullet);
    add("pict", K::Picture);
    add("shppict", K::ShapePicture);
    add("object", K::Object);
    add("do", K::Object); // a drawing object: only its text box is shown
    add("result", K::ObjectResult);
    add("dptxbxtext", K::ObjectResult);
    add("shp", K::Shape);
    add("shpgrp", K::Shape);
    add("shpinst", K::ShapeInstructions);
    add("shptxt", K::ShapeText);
    add("shprslt", K::ShapeResult);
    add("sn", K::ShapePropertyName);
    add("sv", K::ShapePropertyValue);
    {
        using S = ShapeWord;
        const std::pair<std::string_view, S> shapeWords[] = {
            {"shpleft", S::Left},
            {"shptop", S::Top},
            {"shpright", S::Right},
            {"shpbottom", S::Bottom},
            {"shpbxpage", S::FromPageX},
            {"shpbxmargin", S::FromMarginX},
            {"shpbxcolumn", S::FromColumnX},
            {"shpbypage", S::FromPageY},
            {"shpbymargin", S::FromMarginY},
            {"shpbypara", S::FromParagraphY},
            {"shpwr", S::Wrap},
        };
        // The enumerator travels as the character and has to be turned back into the enumeration
        // that belongs to the keyword. "shpwr", for instance, gives ShapeWord with 10, the
        // position of Wrap, while "shpleft" gives 0.
        for (const auto &[w, which] : shapeWords)
            add(w, K::ShapeWord, static_cast<char16_t>(which));
    }
    // Kept and written back where they stood (a note's text, the place of a
    // bookmark or a comment, index and contents entries).
    for (std::string_view w : {"footnote", "annotation", "atnid", "atnauthor", "atnref", "atndate", "atnparent",
                               "atrfstart", "atrfend", "bkmkstart", "bkmkend", "xe", "tc", "tcn"})
        add(w, K::KeptInText);
    // Kept and written after the tables: the document's properties, its
    // headers and footers, its variables and its background.
    for (std::string_view w : {"info", "header", "footer", "headerl", "headerr", "headerf", "footerl", "footerr",
                               "footerf", "userprops", "docvar", "background"})
        add(w, K::KeptInDocument);
    add("chftn", K::NoteMark);
    {
        // Footnotes' numbering, and endnotes' (0x100 over).
        using N = NoteNumbering;
        // The values are held as int because those for endnotes are no enumerators of
        // NoteNumbering. The two ranges stay apart only while each enumerator is below 0x100: then
        // the 0x100 bit says whose numbering it is, and the rest which one.
        const std::pair<std::string_view, int> numberings[] = {
            {"ftnnar", int(N::Arabic)},
            {"ftnnalc", int(N::LowerLetters)},
            {"ftnnauc", int(N::UpperLetters)},
            {"ftnnrlc", int(N::LowerRoman)},
            {"ftnnruc", int(N::UpperRoman)},
            {"ftnnchi", int(N::Symbols)},
            {"aftnnar", 0x100 + int(N::Arabic)},
            {"aftnnalc", 0x100 + int(N::LowerLetters)},
            {"aftnnauc", 0x100 + int(N::UpperLetters)},
            {"aftnnrlc", 0x100 + int(N::LowerRoman)},
            {"aftnnruc", 0x100 + int(N::UpperRoman)},
            {"aftnnchi", 0x100 + int(N::Symbols)},
        };
        for (const auto &[w, which] : numberings)
            add(w, K::NoteNumbering, static_cast<char16_t>(which));
    }
    // It needs its own entry although it changes no formatting here: its number points into a
    // table of the file read, and would mean something else in a file written with new tables.
    add("af", K::TableReference);
    add("stylesheet", K::StyleSheet);
    add("s", K::ParagraphStyle);
    add("sbasedon", K::BasedOn);
    add("listtable", K::ListTable);
    add("listoverridetable", K::ListOverrideTable);
    add("list", K::List);
    add("listlevel", K::ListLevel);
    add("leveltext", K::LevelText);
    add("pntxtb", K::NumberBefore);
    add("pntxta", K::NumberAfter);
    // The two words give equal results, so a level that has both sets its numbering twice, in the
    // order they stand in the file.
    add("levelnfc", K::LevelNumbering);
    add("levelnfcn", K::LevelNumbering);
    add("listid", K::ListId);
    add("ilvl", K::ListItemLevel);
    // Here the word itself names the numbering, so it goes in the character; for "levelnfc" above
    // it is a number in the file, and the table can give only the keyword.
    add("pndec", K::NumberStyle, static_cast<char16_t>(ListStyle::Decimal));
    add("pnlcltr", K::NumberStyle, static_cast<char16_t>(ListStyle::LowerLetter));
    add("pnucltr", K::NumberStyle, static_cast<char16_t>(ListStyle::UpperLetter));
    add("pnlcrm", K::NumberStyle, static_cast<char16_t>(ListStyle::LowerRoman));
    add("pnucrm", K::NumberStyle, static_cast<char16_t>(ListStyle::UpperRoman));
    add("levelstartat", K::NumberStart);
    add("pnstart", K::NumberStart);
    add("lfolevel", K::OverrideLevel);
    // Dropped: what refers to styles and lists this program writes otherwise
    // or not at all, what only its writer meant (revision marks, session
    // numbers, its name), and what stands for a group shown instead.
    for (std::string_view w : {"objdata",      "nonshppict", "revtbl",    "rsidtbl",
                               "generator",    "xmlnstbl",   "themedata", "colorschememapping",
                               "latentstyles", "datastore",  "filetbl",   "template",
                               "company",      "author",     "title",     "operator",
                               "doccomm",      "keywords",   "subject",   "mmathPr",
                               "pgdsctbl",     "txe",        "fchars",    "lchars",
                               "nonesttables"})
        add(w, K::Skipped);
    // Writers put "\*" before style references in the text ({\b0\*\cs7 text}):
    // Word and LibreOffice know these words, so the group goes on being read.
    for (const char *w : {"cs", "ds", "ts"})
        add(w, K::StyleReference);
    add("red", K::Red);
    add("green", K::Green);
    add("blue", K::Blue);
    add("f", K::Font);
    add("fcharset", K::FontCharset);
    add("cpg", K::CodePageOfFont);
    add("deff", K::DefaultFont);
    // There is no entry for "ansi" itself: it comes back as Unknown, and only the words that name
    // another character set, or a code page by number, are told to the reader.
    add("ansicpg", K::AnsiCodePage);
    add("mac", K::Mac);
    add("pc", K::Pc);
    add("pca", K::Pca);
    add("uc", K::UnicodeSkip);
    add("u", K::Unicode);
    // For these words the character is the text itself: "emdash" gives Special with U+2014. As it
    // is a single char16_t, a character that needs a surrogate pair cannot be given this way.
    add("emdash", K::Special, 0x2014);
    add("endash", K::Special, 0x2013);
    add("bullet", K::Special, 0x2022);
    add("lquote", K::Special, 0x2018);
    add("rquote", K::Special, 0x2019);
    add("ldblquote", K::Special, 0x201C);
    add("rdblquote", K::Special, 0x201D);
    add("tab", K::Special, u'\t');
    // U+2028, the line separator, breaks the line inside a paragraph. The end of a paragraph has a
    // keyword of its own below, since it does more than put a character in the text.
    add("line", K::Special, 0x2028);
    add("emspace", K::Special, 0x2003);
    add("enspace", K::Special, 0x2002);
    add("qmspace", K::Special, 0x2005);
    add("zwj", K::Special, 0x200D);
    add("zwnj", K::Special, 0x200C);
    add("par", K::ParagraphEnd);
    add("sect", K::SectionEnd);
    add("column", K::ColumnBreak);
    add("sectd", K::SectionDefaults);
    {
        using S = SectionWord;
        const std::pair<std::string_view, S> sectionWords[] = {
            {"sbkpage", S::BreakPage},   {"sbknone", S::BreakNone},      {"sbkcol", S::BreakColumn},
            {"sbkodd", S::BreakOdd},     {"sbkeven", S::BreakEven},      {"cols", S::Columns},
            {"colsx", S::ColumnSpace},   {"linebetcol", S::LineBetween}, {"pgnrestart", S::RestartNumbers},
            {"pgncont", S::NumbersGoOn}, {"pgnstarts", S::FirstNumber},  {"pgwsxn", S::PageWidth},
            {"pghsxn", S::PageHeight},   {"marglsxn", S::MarginLeft},    {"margrsxn", S::MarginRight},
            {"margtsxn", S::MarginTop},  {"margbsxn", S::MarginBottom},
        };
        // These values are not those of PageWord, though some names are the same: "marglsxn" gives
        // SectionWord with 13, "margl" further down gives PageWord with 2. The keyword has to be
        // looked at before the character is cast.
        for (const auto &[w, which] : sectionWords)
            add(w, K::SectionWord, static_cast<char16_t>(which));
    }
    {
        using F = FrameWord;
        // "posx" and "posnegx" are kept apart, as are their counterparts for Y, so that the reader
        // can tell from the character alone which of the two forms the file used.
        const std::pair<std::string_view, F> frameWords[] = {
            {"absw", F::Width},
            {"absh", F::Height},
            {"posx", F::X},
            {"posy", F::Y},
            {"posnegx", F::XNegative},
            {"posnegy", F::YNegative},
            {"posxl", F::XLeft},
            {"posxc", F::XCentre},
            {"posxr", F::XRight},
            {"posxi", F::XInside},
            {"posxo", F::XOutside},
            {"posyt", F::YTop},
            {"posyc", F::YCentre},
            {"posyb", F::YBottom},
            {"posyin", F::YInside},
            {"posyout", F::YOutside},
            {"posyil", F::YInline},
            {"phcol", F::AcrossFromColumn},
            {"phmrg", F::AcrossFromMargin},
            {"phpg", F::AcrossFromPage},
            {"pvpara", F::DownFromParagraph},
            {"pvmrg", F::DownFromMargin},
            {"pvpg", F::DownFromPage},
            {"dxfrtext", F::Distance},
            {"dfrmtxtx", F::DistanceX},
            {"dfrmtxty", F::DistanceY},
            {"nowrap", F::NoWrap},
            {"wraparound", F::WrapAround},
            {"wraptight", F::WrapTight},
            {"wrapthrough", F::WrapThrough},
        };
        for (const auto &[w, which] : frameWords)
            add(w, K::FrameWord, static_cast<char16_t>(which));
    }
    add("page", K::PageBreak);
    add("chpgn", K::PageNumber);
    add("pagebb", K::PageBreakBefore);
    add("keepn", K::KeepWithNext);
    add("keep", K::KeepTogether);
    // One keyword for both words; the character is the state to set, 1 for on and 0 for off.
    add("widctlpar", K::WidowControl, 1);
    add("nowidctlpar", K::WidowControl, 0);
    add("plain", K::Plain);
    add("fs", K::FontSize);
    add("cf", K::ColorIndex);
    // Words are compared whole, length included, so "b" is not mistaken for "box" or "blue", and
    // the order in which short and long words are added does not matter. The number after a word
    // is no part of it: \b and \b0 both find this entry, while a lookup of "b0" would find
    // nothing.
    add("b", K::Bold);
    add("i", K::Italic);
    // The underline words; "uldouble" is an old name of "uldb".
    {
        // The style is the word's position in UnderlineWords: the first gets 0, the next 1. That
        // list must therefore keep the order of UnderlineStyle; moving a word in one of them alone
        // would still compile, but give the wrong underline.
        char16_t style = 0;
        for (std::string_view w : UnderlineWords)
            add(w, K::Underline, style++);
        add("uldouble", K::Underline, static_cast<char16_t>(UnderlineStyle::Double));
    }
    add("ulnone", K::UnderlineNone);
    add("strike", K::StrikeOut);
    add("striked", K::DoubleStrike);
    add("caps", K::AllCaps);
    add("scaps", K::SmallCaps);
    add("v", K::Hidden);
    add("super", K::Superscript);
    add("sub", K::Subscript);
    add("nosupersub", K::NoSuperSub);
    add("up", K::Up);
    add("dn", K::Down);
    // Two keywords because the units differ: a quarter point is 5 twips, so \expnd4 and \expndtw20
    // ask for the same spacing.
    add("expndtw", K::Expand);
    add("expnd", K::ExpandQuarter);
    add("highlight", K::Highlight);
    // Both words give the same KeywordInfo, so the reader treats either as the background of
    // characters; that of a paragraph is "cbpat", with its own keyword.
    add("chcbpat", K::Shading);
    add("cb", K::Shading);
    add("pard", K::ParagraphDefault);
    add("ql", K::AlignLeft);
    add("qc", K::AlignCentre);
    add("qr", K::AlignRight);
    add("qj", K::AlignJustify);
    add("li", K::LeftIndent);
    add("ri", K::RightIndent);
    add("fi", K::FirstIndent);
    add("sb", K::SpaceBefore);
    add("sa", K::SpaceAfter);
    add("sbauto", K::SpaceBeforeAuto);
    add("saauto", K::SpaceAfterAuto);
    add("sl", K::LineSpacing);
    add("slmult", K::LineMultiple);
    add("contextualspace", K::ContextualSpacing);
    // The kind and leader words come before the \tx they belong to, so what they say has to be
    // held until the position arrives. There is no word for a left tab, which is a \tx with no
    // kind before it.
    add("tqr", K::TabKindWord, static_cast<char16_t>(TabKind::Right));
    add("tqc", K::TabKindWord, static_cast<char16_t>(TabKind::Centre));
    add("tqdec", K::TabKindWord, static_cast<char16_t>(TabKind::Decimal));
    add("tldot", K::TabLeaderWord, static_cast<char16_t>(TabLeader::Dots));
    add("tlmdot", K::TabLeaderWord, static_cast<char16_t>(TabLeader::MiddleDots));
    add("tlhyph", K::TabLeaderWord, static_cast<char16_t>(TabLeader::Hyphens));
    add("tlul", K::TabLeaderWord, static_cast<char16_t>(TabLeader::Underline));
    add("tlth", K::TabLeaderWord, static_cast<char16_t>(TabLeader::ThickLine));
    add("tleq", K::TabLeaderWord, static_cast<char16_t>(TabLeader::Equals));
    add("tx", K::TabPosition);
    add("tb", K::BarTab);
    add("brdrt", K::BorderSideWord, TopBorder);
    add("brdrl", K::BorderSideWord, LeftBorder);
    add("brdrb", K::BorderSideWord, BottomBorder);
    add("brdrr", K::BorderSideWord, RightBorder);
    // 4 is one past the four sides and stands for all of them at once. It must not be used as the
    // index of a single side.
    add("box", K::BorderSideWord, 4);
    // The line words below, such as "brdrs" and "brdrw", do not say which border they describe;
    // that is the one named before them. Were these words left out, they would be ignored, and in
    // \brdrb\brdrs\chbrdr\brdrdb the double line meant for the characters would fall to the
    // paragraph's bottom border.
    for (std::string_view w : {"chbrdr", "pgbrdrt", "pgbrdrl", "pgbrdrb", "pgbrdrr", "brdrbtw", "brdrbar"})
        add(w, K::OtherBorder);
    // Several line words share a style, so finer differences are lost here: a shadowed or hairline
    // border becomes a single line, and small dashes become dashes.
    add("brdrs", K::BorderLineStyle, static_cast<char16_t>(BorderStyle::Single));
    add("brdrsh", K::BorderLineStyle, static_cast<char16_t>(BorderStyle::Single));
    add("brdrhair", K::BorderLineStyle, static_cast<char16_t>(BorderStyle::Single));
    add("brdrdb", K::BorderLineStyle, static_cast<char16_t>(BorderStyle::Double));
    add("brdrdot", K::BorderLineStyle, static_cast<char16_t>(BorderStyle::Dotted));
    add("brdrdash", K::BorderLineStyle, static_cast<char16_t>(BorderStyle::Dashed));
    add("brdrdashsm", K::BorderLineStyle, static_cast<char16_t>(BorderStyle::Dashed));
    add("brdrth", K::BorderLineStyle, static_cast<char16_t>(BorderStyle::Thick));
    add("brdrnone", K::BorderLineStyle, static_cast<char16_t>(BorderStyle::None));
    add("brdrw", K::BorderWidth);
    add("brdrcf", K::BorderColor);
    add("brsp", K::BorderSpace);
    add("cbpat", K::ParagraphBackground);
    add("cfpat", K::ParagraphPattern);
    add("shading", K::ParagraphShading);
    // The document's page (its first section's, read as section words, is too).
    {
        using P = PageWord;
        const std::pair<std::string_view, P> pageWords[] = {
            {"paperw", P::Width},
            {"paperh", P::Height},
            {"margl", P::MarginLeft},
            {"margr", P::MarginRight},
            {"margt", P::MarginTop},
            {"margb", P::MarginBottom},
            {"deftab", P::DefaultTab},
            {"headery", P::HeaderDistance},
            {"footery", P::FooterDistance},
            {"titlepg", P::TitlePage},
            {"enddoc", P::NotesAtTheEnd},
            {"endnotes", P::NotesAtTheEnd},
            {"fet", P::EndnotesOnly},
            {"ftnbj", P::NotesAtTheFoot},
            {"ftntj", P::NotesAtTheFoot},
            {"ftnrstcont", P::FootnotesOn},
            {"ftnrestart", P::FootnotesAnewBySection},
            {"ftnrstpg", P::FootnotesAnewByPage},
        };
        // Words that share an enumerator, such as "enddoc" and "endnotes", cannot be told apart
        // after the lookup. The size of a measure, as in \paperw, is the number in the file; the
        // table says only which measure it is.
        for (const auto &[w, which] : pageWords)
            add(w, K::PageWord, static_cast<char16_t>(which));
    }
    add("ls", K::ListBullet);
    add("pnlvlblt", K::BulletLevel);
    add("pnlvlbody", K::BulletLevel);
    add("pnlvlcont", K::BulletLevel, 1); // a paragraph going on from the item before: no number of its own
    add("intbl", K::InTable);
    add("itap", K::TableLevel);
    add("trowd", K::RowDefaults);
    add("cellx", K::CellEdge);
    add("trleft", K::RowLeft);
    add("trgaph", K::RowGap);
    add("trrh", K::RowHeight);
    add("trql", K::RowAlignment, static_cast<char16_t>(Alignment::Left));
    add("trqc", K::RowAlignment, static_cast<char16_t>(Alignment::Centre));
    add("trqr", K::RowAlignment, static_cast<char16_t>(Alignment::Right));
    add("trhdr", K::HeaderRow);
    add("trkeep", K::KeepRowTogether);
    add("trbrdrt", K::RowBorderSide, TopBorder);
    add("trbrdrl", K::RowBorderSide, LeftBorder);
    add("trbrdrb", K::RowBorderSide, BottomBorder);
    add("trbrdrr", K::RowBorderSide, RightBorder);
    // Under this keyword 4 and 5 are the lines between cells, across and down. The same 4 under
    // BorderSideWord means the whole box, so code for the two keywords cannot share the meaning of
    // the character.
    add("trbrdrh", K::RowBorderSide, 4);
    add("trbrdrv", K::RowBorderSide, 5);
    add("clbrdrt", K::CellBorderSide, TopBorder);
    add("clbrdrl", K::CellBorderSide, LeftBorder);
    add("clbrdrb", K::CellBorderSide, BottomBorder);
    add("clbrdrr", K::CellBorderSide, RightBorder);
    // The same two values serve merging across and, under the next keyword, merging down, so a
    // cell can have both without one overwriting the other. No word stands for an unmerged cell:
    // that is what a cell is when neither comes.
    add("clmgf", K::CellMergeWord, static_cast<char16_t>(CellMerge::First));
    add("clmrg", K::CellMergeWord, static_cast<char16_t>(CellMerge::Continue));
    add("clvmgf", K::CellVerticalMerge, static_cast<char16_t>(CellMerge::First));
    add("clvmrg", K::CellVerticalMerge, static_cast<char16_t>(CellMerge::Continue));
    add("clvertalt", K::CellAlignmentWord, static_cast<char16_t>(CellAlignment::Top));
    add("clvertalc", K::CellAlignmentWord, static_cast<char16_t>(CellAlignment::Centre));
    add("clvertalb", K::CellAlignmentWord, static_cast<char16_t>(CellAlignment::Bottom));
    // All four give the same KeywordInfo, so the reader learns that the text is vertical, but not
    // which way it runs.
    add("cltxbtlr", K::CellVerticalText);
    add("cltxtbrl", K::CellVerticalText);
    add("cltxbtlrv", K::CellVerticalText);
    add("cltxtbrlv", K::CellVerticalText);
    add("clcbpat", K::CellBackground);
    add("clcfpat", K::CellPattern);
    add("clshdng", K::CellShading);
    add("trpaddt", K::RowPadding, TopBorder);
    add("trpaddl", K::RowPadding, LeftBorder);
    add("trpaddb", K::RowPadding, BottomBorder);
    add("trpaddr", K::RowPadding, RightBorder);
    // The number after a unit word decides whether the padding of the same side counts at all, so
    // the sides here must match those of the padding words above.
    add("trpaddft", K::RowPaddingUnit, TopBorder);
    add("trpaddfl", K::RowPaddingUnit, LeftBorder);
    add("trpaddfb", K::RowPaddingUnit, BottomBorder);
    add("trpaddfr", K::RowPaddingUnit, RightBorder);
    // Word writes a cell's left padding as \clpadt and its top as \clpadl;
    // LibreOffice reads and writes them so too.
    add("clpadl", K::CellPadding, TopBorder);
    add("clpadt", K::CellPadding, LeftBorder);
    add("clpadb", K::CellPadding, BottomBorder);
    add("clpadr", K::CellPadding, RightBorder);
    // The units are crossed like the paddings: "clpadfl" goes to the top with "clpadl", and
    // "clpadft" to the left with "clpadt". Uncrossing only one of the two pairs would judge one
    // side's padding by the other side's unit. The words for rows are not crossed.
    add("clpadfl", K::CellPaddingUnit, TopBorder);
    add("clpadft", K::CellPaddingUnit, LeftBorder);
    add("clpadfb", K::CellPaddingUnit, BottomBorder);
    add("clpadfr", K::CellPaddingUnit, RightBorder);
    // Nested cells and rows have keywords of their own, so the end of an inner cell is not taken
    // for the end of the outer one.
    add("cell", K::Cell);
    add("nestcell", K::NestedCell);
    add("row", K::Row);
    add("nestrow", K::NestedRow);
    add("nesttableprops", K::NestedTableProperties);
    // Each picture format has its own keyword, while the size, scale and crop words further down
    // are shared by them all.
    add("pngblip", K::PngBlip);
    add("jpegblip", K::JpegBlip);
    add("picwgoal", K::PictureWidthGoal);
    add("pichgoal", K::PictureHeightGoal);
    add("picscalex", K::PictureScaleX);
    add("picscaley", K::PictureScaleY);
    add("wmetafile", K::WindowsMetafile);
    add("emfblip", K::EnhancedMetafile);
    add("dibitmap", K::DeviceIndependentBitmap);
    add("wbitmap", K::DeviceBitmap);
    add("macpict", K::MacPicture);
    add("picw", K::PictureWidth);
    add("pich", K::PictureHeight);
    add("wbmbitspixel", K::BitmapBitsPerPixel);
    add("wbmwidthbytes", K::BitmapWidthBytes);
    add("piccropl", K::PictureCropLeft);
    add("piccropt", K::PictureCropTop);
    add("piccropr", K::PictureCropRight);
    add("piccropb", K::PictureCropBottom);
    // At least one slot must stay free, because find() ends its search for an unknown word at an
    // empty slot. With 1024 slots there is ample room now; if the words grow much, raise SlotBits,
    // which also keeps the searches short.
    return t;
}
} // namespace

// constinit makes the compiler refuse a table it cannot build itself. The table is thus ready
// before any code runs, even for the constructors of other global objects, and an add() that found
// no free slot would stop the build instead of hanging the program.
constinit const KeywordTable keywordTable = buildTable();

} // namespace scrivane::rtf
