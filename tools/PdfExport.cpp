/*
 * Turns an input file into an editor document and writes that out, either painted as a PDF or
 * converted back to RTF. Both entry points choose the Qt platform, create the QApplication, load
 * the input through one shared helper and return 0 on success or 1 after a message on standard
 * error. The loader streams RTF straight into the document, and builds the document from plain
 * text when the content is not RTF.
 */
#include "PdfExport.h"

#include "DocumentFaces.h"
#include "DocumentPages.h"
#include "EditorDocumentSink.h"
#include "Exception.h"
#include "ParagraphSpacing.h"
#include "RtfConversion.h"
#include "rtf/FileReading.h"
#include "rtf/PlainText.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>
#include <cstdio>
#include <memory>

using namespace scrivane;

namespace {

// The file as the notepad opens it into its editor; none, having said why.
std::unique_ptr<QTextDocument> openAsTheNotepadDoes(const QString &input)
{
    QFile file(input);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "rtfconv: cannot read %s: %s\n", qPrintable(input), qPrintable(file.errorString()));
        return nullptr;
    }
    // The editor's own face, as a new document has it.
    const QFont base(QStringLiteral("Arial"), 10, QFont::Normal, false);
    auto document = std::make_unique<QTextDocument>();
    rtf::FileContent content;
    {
        // The sink refers to the document, so this block ends its life before the plain-text path
        // below replaces that document.
        EditorDocumentSink sink(*document, base);
        content = rtf::readFile(file, sink);
    }
    // Checked before the content is judged, so a read that broke off is not reported as a wrong
    // file type.
    if (content.readFailed) {
        std::fprintf(stderr, "rtfconv: cannot read %s: %s\n", qPrintable(input), qPrintable(file.errorString()));
        return nullptr;
    }
    if (!content.isRtf) {
        rtf::CharFormat format;
        // Half-points: 20 is 10 points, the size of the base font above.
        format.halfPoints = 20;
        const std::optional<rtf::Document> text = rtf::readPlainText(content.plainText, format);
        if (!text) {
            std::fprintf(stderr, "rtfconv: %s is neither RTF nor text\n", qPrintable(input));
            return nullptr;
        }
        document = std::make_unique<QTextDocument>();
        fillTextDocument(*document, *text, base);
    }
    document->setDefaultFont(base);
    return document;
}

// Fonts and layout need a GUI application, not a display.
void useOffscreenWithoutDisplay()
{
    // Must run before QApplication is constructed, which is when Qt picks its platform plugin. A
    // QT_QPA_PLATFORM already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace

int writeSavedRtf(int &argc, char **argv, const QString &input, const QString &output)
{
    useOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    const std::unique_ptr<QTextDocument> document = openAsTheNotepadDoes(input);
    if (!document)
        return 1;
    QFile out(output);
    // Converted before the output is opened, because opening truncates it: INPUT and OUTPUT may
    // name the same file.
    const QByteArray saved = toRtf(*document, QStringLiteral("Arial"));
    if (!out.open(QIODevice::WriteOnly) || out.write(saved) != saved.size()) {
        std::fprintf(stderr, "rtfconv: cannot write %s: %s\n", qPrintable(output), qPrintable(out.errorString()));
        return 1;
    }
    return 0;
}

int writePdf(int &argc, char **argv, const QString &input, const QString &output)
{
    useOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    installDocumentFaceSubstitutes();
    const std::unique_ptr<QTextDocument> document = openAsTheNotepadDoes(input);
    if (!document)
        return 1;

    try {
        // Only the last suffix is dropped: "report.v2.rtf" gives "report.v2".
        printToPdf(*document, output, QFileInfo(input).completeBaseName());
    } catch (const Exception &e) {
        std::fprintf(stderr, "rtfconv: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
