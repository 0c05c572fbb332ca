// rtfconv [--to text|rtf|pdf|saved-rtf] INPUT [OUTPUT|-]: reads INPUT as the notepad opens
// a file (RTF, else plain text) and writes it as UTF-8 text, as RTF, or as a
// PDF laid out and painted as printing does, on the document's own page.
#include "PdfExport.h"
#include "rtf/FileReading.h"
#include "rtf/PlainText.h"
#include "rtf/Sink.h"
#include "rtf/Writer.h"
#include "typography/OutlineFaces.h"

#include <QFile>
#include <cstdio>

using namespace scrivane::rtf;

namespace {
// Writes the text as it is read, without keeping the document: paragraphs end
// in LF, a bulleted one starts with "• ", line breaks inside one are LF too.
class TextSink : public Sink {
public:
    void beginParagraph(int) override {}
    void text(QStringView text, const CharFormat &) override { m_paragraph += text; }
    void picture(const Picture &, const CharFormat &) override { m_paragraph += QChar(ObjectCharacter); }
    void endParagraph(const ParaFormat &format) override { end(format, '\n'); }
    // Cells of a row are separated by tabs, the row ends the line.
    void endCell(const ParaFormat &format) override { end(format, '\t'); }
    void endRow(int, const RowFormat &) override
    {
        if (out.endsWith('\t'))
            out.back() = '\n';
    }
    QByteArray out;

private:
    void end(const ParaFormat &format, char separator)
    {
        if (format.bullet)
            out += "\xe2\x80\xa2 ";
        m_paragraph.replace(QChar(0x2028), QLatin1Char('\n'));
        out += m_paragraph.toUtf8();
        out += separator;
        m_paragraph.clear();
    }
    QString m_paragraph;
};

QByteArray asText(const Document &document)
{
    TextSink sink;
    replay(document, sink);
    return sink.out;
}
} // namespace

int main(int argc, char *argv[])
{
    scrivane::typography::leaveOutType1Faces(); // laid out as the program lays it out
    QString to = QStringLiteral("text");
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--to") && i + 1 < argc)
            to = QString::fromLocal8Bit(argv[++i]);
        else
            args << arg;
    }
    const bool pdf = to == QLatin1String("pdf"), saved = to == QLatin1String("saved-rtf");
    if (args.isEmpty() || args.size() > 2 ||
        (to != QLatin1String("text") && to != QLatin1String("rtf") && !pdf && !saved) ||
        ((pdf || saved) && (args.size() != 2 || args.at(1) == QLatin1String("-")))) {
        std::fputs("usage: rtfconv [--to text|rtf] INPUT [OUTPUT|-]\n"
                   "       rtfconv --to pdf|saved-rtf INPUT OUTPUT\n",
                   stderr);
        return 2;
    }
    if (pdf)
        return writePdf(argc, argv, args.at(0), args.at(1));
    if (saved)
        return writeSavedRtf(argc, argv, args.at(0), args.at(1));
    QFile input(args.at(0));
    if (!input.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "rtfconv: cannot read %s: %s\n", qPrintable(args.at(0)), qPrintable(input.errorString()));
        return 1;
    }
    FileContent content;
    QByteArray out;
    if (to == QLatin1String("rtf")) {
        // Written as it is read: the document is never held whole.
        WriterSink sink(QStringLiteral("Arial"), input.size());
        content = readFile(input, sink);
        if (content.isRtf)
            out = sink.finish();
    } else {
        TextSink sink;
        content = readFile(input, sink);
        if (content.isRtf)
            out = std::move(sink.out);
    }
    if (content.readFailed) {
        std::fprintf(stderr, "rtfconv: cannot read %s: %s\n", qPrintable(args.at(0)), qPrintable(input.errorString()));
        return 1;
    }
    if (!content.isRtf) {
        const std::optional<Document> text = readPlainText(content.plainText);
        if (!text) {
            std::fprintf(stderr, "rtfconv: %s is neither RTF nor text\n", qPrintable(args.at(0)));
            return 1;
        }
        out = to == QLatin1String("rtf") ? writeRtf(*text) : asText(*text);
    }
    QFile output;
    const bool toStdout = args.size() < 2 || args.at(1) == QLatin1String("-");
    if (toStdout ? !output.open(stdout, QIODevice::WriteOnly)
                 : (output.setFileName(args.at(1)), !output.open(QIODevice::WriteOnly))) {
        std::fprintf(stderr, "rtfconv: cannot write: %s\n", qPrintable(output.errorString()));
        return 1;
    }
    if (output.write(out) != out.size() || !output.flush()) {
        std::fprintf(stderr, "rtfconv: write failed: %s\n", qPrintable(output.errorString()));
        return 1;
    }
    return 0;
}
