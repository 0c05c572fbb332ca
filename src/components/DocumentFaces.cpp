/*
 * Maps names made of a common face plus a character set suffix to the family the font system
 * resolves the plain face to. The two lists are crossed, seven faces by eight suffixes, giving 56
 * entries in Qt's substitution table.
 */
#include "DocumentFaces.h"

#include "typography/SymbolFonts.h"

#include <QFont>
#include <QFontInfo>
#include <QStringList>

namespace scrivane {

void installDocumentFaceSubstitutes()
{
    // Initialising a function-local static runs the lambda on the first call only; later calls
    // find it set and add nothing.
    static const bool installed = [] {
        typography::installSymbolFonts();
        const QStringList faces = {QStringLiteral("Arial"),       QStringLiteral("Times New Roman"),
                                   QStringLiteral("Courier New"), QStringLiteral("Calibri"),
                                   QStringLiteral("Cambria"),     QStringLiteral("Tahoma"),
                                   QStringLiteral("Verdana")};
        const QStringList sets = {QStringLiteral(" CYR"),      QStringLiteral(" CE"),
                                  QStringLiteral(" Greek"),    QStringLiteral(" Tur"),
                                  QStringLiteral(" Baltic"),   QStringLiteral(" (Hebrew)"),
                                  QStringLiteral(" (Arabic)"), QStringLiteral(" (Vietnamese)")};
        for (const QString &face : faces) {
            // The face fontconfig draws the plain name in: Qt substitutes only
            // names of faces it has.
            const QString drawnIn = QFontInfo(QFont(face)).family();
            // Each suffix brings its own leading space, so "Arial" and " CE" join as "Arial CE".
            for (const QString &set : sets)
                QFont::insertSubstitution(face + set, drawnIn);
        }
        return true;
    }();
    (void)installed;
}

} // namespace scrivane
