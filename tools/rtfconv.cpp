// rtfconv [--to text|rtf|pdf|saved-rtf] INPUT [OUTPUT|-]: reads INPUT as the notepad opens
// a file (RTF, else plain text) and writes it as UTF-8 text, as RTF, or as a
// PDF laid out and painted as printing does, on the document's own page.
// Text and RTF need Qt Core only and start as a small tool does; the page
// work (PDF, the editor's save) is rtfconv-pages, beside this program, run
// in its stead.
#include "ConversionArguments.h"
#include "rtf/FileReading.h"
#include "rtf/PlainText.h"
#include "rtf/Sink.h"
#include "rtf/Writer.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

using namespace scrivane::rtf;

namespace {
// Writes the text as it is read, without keeping the document: paragraphs end
// in LF, a bulleted one starts with "• ", line breaks inside one are LF too.
// The text is gathered as read and made UTF-8 once, at the end.
class TextSink : public Sink {
public:
    // The text is never longer than the file: room for it once.
    explicit TextSink(qint64 fileSize = 0) { m_text.reserve(qsizetype(std::min<qint64>(fileSize, 1 << 28))); }
    void beginParagraph(int) override { m_paragraphStart = m_text.size(); }
    void text(QStringView text, const CharFormat &) override { m_text += text; }
    void picture(const Picture &, const CharFormat &) override { m_text += QChar(ObjectCharacter); }
    void endParagraph(const ParaFormat &format) override { end(format, u'\n'); }
    // Cells of a row are separated by tabs, the row ends the line.
    void endCell(const ParaFormat &format) override { end(format, u'\t'); }
    void endRow(int, const RowFormat &) override
    {
        if (m_text.endsWith(u'\t'))
            m_text.back() = u'\n';
    }
    QByteArray finish() const { return m_text.toUtf8(); }

private:
    void end(const ParaFormat &format, char16_t separator)
    {
        m_paragraphStart = std::min(m_paragraphStart, m_text.size());
        for (qsizetype i = m_paragraphStart; i < m_text.size(); ++i)
            if (m_text.at(i) == QChar(0x2028))
                m_text[i] = u'\n';
        if (format.bullet)
            m_text.insert(m_paragraphStart, u"\u2022 ");
        m_text += separator;
        m_paragraphStart = m_text.size();
    }
    QString m_text;
    qsizetype m_paragraphStart = 0;
};

QByteArray asText(const Document &document)
{
    TextSink sink;
    replay(document, sink);
    return sink.finish();
}

// Becomes rtfconv-pages, from this program's own folder, with the same
// arguments; returns only when that fails.
int runPagesProgram(char *argv[])
{
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    QByteArray pages = QFile::encodeName(QFileInfo(self).absolutePath() + QStringLiteral("/rtfconv-pages"));
    argv[0] = pages.data();
    execv(pages.constData(), argv);
    std::fprintf(stderr, "rtfconv: cannot run %s: %s\n", pages.constData(), std::strerror(errno));
    return 1;
}
} // namespace

int main(int argc, char *argv[])
{
    const auto [to, args] = readConversionArguments(argc, argv, QStringLiteral("text"));
    const bool pdf = to == QLatin1String("pdf"), saved = to == QLatin1String("saved-rtf");
    if (args.isEmpty() || args.size() > 2 ||
        (to != QLatin1String("text") && to != QLatin1String("rtf") && !pdf && !saved) ||
        ((pdf || saved) && (args.size() != 2 || args.at(1) == QLatin1String("-")))) {
        std::fputs("usage: rtfconv [--to text|rtf] INPUT [OUTPUT|-]\n"
                   "       rtfconv --to pdf|saved-rtf INPUT OUTPUT\n",
                   stderr);
        return 2;
    }
    if (pdf || saved)
        return runPagesProgram(argv);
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
        TextSink sink(input.size());
        content = readFile(input, sink);
        if (content.isRtf)
            out = sink.finish();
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
