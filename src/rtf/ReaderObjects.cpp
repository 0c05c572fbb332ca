// The reader's pictures, objects and shapes, and the groups kept as read.
#include "ReaderMachine.h"

namespace scrivane::rtf::reading {

// A control word as it came, ended by a space.
void appendWord(QByteArray &out, const Token &token)
{
    out += '\\';
    out += token.bytes;
    if (token.hasParameter)
        out += QByteArray::number(token.parameter);
    out += ' ';
}

namespace {

// A picture's size as shown. Scaled, it stays within what a goal may say, so
// that it reads back the same.
int scaledTwips(int goal, int scale)
{
    return static_cast<int>(std::min<qint64>(qint64(goal) * scale / 100, MaxPictureTwips));
}

} // namespace

void Reader::beginPicture()
{
    state().destination = Destination::Picture;
    m_pictureType.clear();
    m_pictureHex.clear();
    m_pictureBinary.clear();
    m_pictureWidthGoal = m_pictureHeightGoal = 0;
    m_pictureScaleX = m_pictureScaleY = 100;
    m_pictureWords.clear();
    m_keptPicture = {};
    m_pictureOfShape = false;
}

void Reader::beginShapePicture()
{
    beginPicture();
    m_pictureOfShape = true;
    m_shapes.back().pictureGiven = true;
}

void Reader::showShapePicture(OpenShape &shape)
{
    if (!isDocumentText(state().destination))
        return;
    if (shape.picture) {
        beginParagraph();
        if (floatsOutOfTheFlow(shape.frame))
            shape.picture->floating = shape.frame;
        m_sink.picture(*shape.picture, formatForText());
    } else if (shape.keptPicture) {
        beginParagraph();
        if (floatsOutOfTheFlow(shape.frame))
            shape.keptPicture->floating = shape.frame;
        m_sink.kept(*shape.keptPicture, formatForText());
    }
}

void Reader::endPicture()
{
    QByteArray data = m_pictureBinary.isEmpty() ? QByteArray::fromHex(m_pictureHex) : m_pictureBinary;
    // A cropped PNG or JPEG is kept as it came, and drawn cropped, as the
    // editor's own pictures cannot be.
    const bool cropped = m_keptPicture.cropLeft != 0 || m_keptPicture.cropTop != 0 || m_keptPicture.cropRight != 0 ||
                         m_keptPicture.cropBottom != 0;
    if (!m_pictureType.isEmpty() && cropped)
        m_keptPicture.type = m_pictureType;
    if (!m_pictureType.isEmpty() && !data.isEmpty() && !cropped) {
        Picture picture;
        picture.data = std::move(data);
        picture.type = m_pictureType;
        // Without a goal, a scale applies to the size the picture was made at
        // (its pixels at 96 an inch); without either, it is drawn at that size.
        const bool scaled = m_pictureScaleX != 100 || m_pictureScaleY != 100;
        const auto goalOr = [scaled](int goal, int pixels) {
            return goal > 0 || !scaled || pixels <= 0 ? goal
                                                      : int(std::min<qint64>(qint64(pixels) * 15, MaxPictureTwips));
        };
        picture.widthTwips = scaledTwips(goalOr(m_pictureWidthGoal, m_keptPicture.bitmapWidth), m_pictureScaleX);
        picture.heightTwips = scaledTwips(goalOr(m_pictureHeightGoal, m_keptPicture.bitmapHeight), m_pictureScaleY);
        if (m_pictureOfShape && !m_shapes.empty()) {
            m_shapes.back().picture = std::move(picture);
        } else {
            beginParagraph();
            m_sink.picture(picture, formatForText());
        }
    } else if (!data.isEmpty() && !m_pictureWords.isEmpty()) {
        // A picture in a format not drawn here: kept as it came, shown as a frame of its size.
        KeptGroup kept;
        kept.kind = KeptGroup::Kind::Picture;
        kept.rtf = "{\\pict" + m_pictureWords + "\r\n";
        appendHexLines(kept.rtf, data);
        kept.rtf += '}';
        // Without goals, the size the picture was made at: metafiles give it
        // in hundredths of a millimetre, bitmaps in pixels.
        const bool metafile = m_keptPicture.type == "wmf" || m_keptPicture.type == "emf";
        const auto natural = [&](int size) {
            return int(metafile ? qint64(size) * 1440 / 2540 : std::min<qint64>(qint64(size) * 15, MaxPictureTwips));
        };
        // A crop cuts the picture before it is scaled.
        Picture &p = m_keptPicture;
        const int width = m_pictureWidthGoal > 0 ? m_pictureWidthGoal : natural(p.bitmapWidth);
        const int height = m_pictureHeightGoal > 0 ? m_pictureHeightGoal : natural(p.bitmapHeight);
        const auto cropped = [](int size, int a, int b) {
            return size > 0 ? int(std::clamp<qint64>(qint64(size) - a - b, 1, MaxPictureTwips)) : 0;
        };
        kept.widthTwips = scaledTwips(cropped(width, p.cropLeft, p.cropRight), m_pictureScaleX);
        kept.heightTwips = scaledTwips(cropped(height, p.cropTop, p.cropBottom), m_pictureScaleY);
        p.cropLeft = int(qint64(p.cropLeft) * m_pictureScaleX / 100);
        p.cropRight = int(qint64(p.cropRight) * m_pictureScaleX / 100);
        p.cropTop = int(qint64(p.cropTop) * m_pictureScaleY / 100);
        p.cropBottom = int(qint64(p.cropBottom) * m_pictureScaleY / 100);
        if (!m_keptPicture.type.isEmpty()) {
            m_keptPicture.data = std::move(data);
            kept.picture = m_keptPicture;
        }
        if (m_pictureOfShape && !m_shapes.empty()) {
            m_shapes.back().keptPicture = std::move(kept);
        } else {
            beginParagraph();
            m_sink.kept(kept, formatForText());
        }
    }
    m_pictureWords.clear();
    m_pictureType.clear();
    m_pictureHex.clear();
    m_pictureBinary.clear();
    m_pictureOfShape = false;
}

void Reader::beginKept(const Token &token, Keyword k, bool starred)
{
    flushBytes();
    State &s = state();
    s.destination = Destination::Kept;
    m_keptDepth = m_stack.size();
    m_keptInDocument = k == Keyword::KeptInDocument;
    if (m_keptInDocument) {
        // The document's properties are in its code page, as Word writes them.
        s.fontNumber = NoFont;
        s.decoder = nullptr;
    }
    m_keptKind = token.bytes == "footnote" ? KeptGroup::Kind::Note : KeptGroup::Kind::Other;
    // The note's number in the text goes with the note.
    m_kept = m_keptKind == KeptGroup::Kind::Note && m_noteMarkBefore ? "{\\super\\chftn}{" : "{";
    m_noteMarkBefore = false;
    if (starred)
        m_kept += "\\*";
    appendWord(m_kept, token);
}

void Reader::keptWord(const Token &token, Keyword k)
{
    State &s = state();
    switch (k) {
    case Keyword::Unicode: unicodeCharacter(token.parameter); return;
    case Keyword::UnicodeSkip: s.uc = std::clamp(token.parameter, 0, 16); return; // written as \uN? throughout
    case Keyword::Font:
        // Its text is decoded in the font's code page; the number means
        // nothing in the new file's font table. A header's or footer's face
        // is kept by its name.
        flushBytes();
        s.fontNumber = token.parameter;
        s.decoder = nullptr;
        // (Only a name that reads back the same: none of control characters.)
        if (m_keptInDocument)
            if (const Font *named = font(token.parameter);
                named != nullptr && !named->name.isEmpty() &&
                std::none_of(named->name.begin(), named->name.end(), [](QChar c) { return c.unicode() < 0x20; }))
                m_kept += KeptFaceStart + named->name.toUtf8() + KeptFaceEnd;
        return;
    case Keyword::ColorIndex:
    case Keyword::Highlight:
    case Keyword::Shading:
    case Keyword::StyleReference:
    case Keyword::ParagraphStyle:
    case Keyword::TableReference:
    case Keyword::ListBullet: return;
    default:
        flushBytes();
        appendWord(m_kept, token);
        return;
    }
}

void Reader::endKept()
{
    if (m_keptInDocument) {
        m_sink.documentGroup(m_kept);
    } else {
        KeptGroup kept;
        kept.rtf = m_kept;
        kept.kind = m_keptKind;
        if (kept.kind == KeptGroup::Kind::Note) {
            const bool endnote = isEndnoteGroup(m_kept);
            kept.numbering = endnote ? m_endnoteNumbering : m_footnoteNumbering;
            kept.mark = noteNumber(endnote ? ++m_endnotes : ++m_footnotes, kept.numbering);
        }
        beginParagraph();
        m_sink.kept(kept, formatForText());
    }
    m_kept.clear();
}

void Reader::openShape()
{
    const size_t depth = m_stack.size();
    if (m_shapes.empty() || m_shapes.back().depth != depth) {
        OpenShape shape;
        shape.depth = depth;
        m_shapes.push_back(std::move(shape));
    }
}

void Reader::objectWord(Keyword k, const Token &token, char16_t character)
{
    State &s = state();
    switch (k) {
    case Keyword::ObjectResult: s.destination = Destination::Text; return;
    case Keyword::Shape: openShape(); return; // a shape of a group
    case Keyword::ShapeText:
        // A text box; the result of its shape, and of the groups around it,
        // draws the same text again.
        for (OpenShape &shape : m_shapes)
            shape.textShown = true;
        s.destination = Destination::Text;
        if (m_shapeTextDepth == 0)
            m_shapeTextDepth = m_stack.size();
        return;
    case Keyword::ShapeWord:
        if (!m_shapes.empty())
            shapeWord(static_cast<ShapeWord>(character), token);
        return;
    case Keyword::ShapePropertyName:
        m_shapePropertyName.clear();
        s.destination = Destination::ShapeName;
        return;
    case Keyword::ShapePropertyValue:
        m_shapePropertyValue.clear();
        s.destination = Destination::ShapeValue;
        return;
    case Keyword::ShapeResult:
        s.destination = !m_shapes.empty() && (m_shapes.back().textShown || m_shapes.back().pictureGiven)
                            ? Destination::Skip
                            : Destination::Text;
        return;
    default: return;
    }
}

void Reader::shapeWord(ShapeWord which, const Token &token)
{
    ShapeFrame &frame = m_shapes.back().frame;
    const int value = token.hasParameter ? std::clamp(token.parameter, -MaxPictureTwips, MaxPictureTwips) : 0;
    switch (which) {
    case ShapeWord::Left: frame.left = value; break;
    case ShapeWord::Top: frame.top = value; break;
    case ShapeWord::Right: frame.right = value; break;
    case ShapeWord::Bottom: frame.bottom = value; break;
    case ShapeWord::FromPageX: frame.horizontal = ShapeAnchor::Page; break;
    case ShapeWord::FromMarginX: frame.horizontal = ShapeAnchor::Margin; break;
    case ShapeWord::FromColumnX: frame.horizontal = ShapeAnchor::ColumnOrParagraph; break;
    case ShapeWord::FromPageY: frame.vertical = ShapeAnchor::Page; break;
    case ShapeWord::FromMarginY: frame.vertical = ShapeAnchor::Margin; break;
    case ShapeWord::FromParagraphY: frame.vertical = ShapeAnchor::ColumnOrParagraph; break;
    case ShapeWord::Wrap: frame.wrap = std::clamp(value, 0, 5); break;
    }
}

void Reader::endShapeProperty()
{
    if (!m_shapes.empty() && m_shapePropertyName.trimmed() == "fLine")
        m_shapes.back().frame.line = m_shapePropertyValue.trimmed() != "0";
    m_shapePropertyName.clear();
    m_shapePropertyValue.clear();
}

} // namespace scrivane::rtf::reading
