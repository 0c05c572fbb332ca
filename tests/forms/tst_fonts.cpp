// The windows' designed faces resolve to the free faces that stand in for
// them, and a document's fonts are left alone.
#include "About.h"
#include "DesignedFonts.h"
#include "RichEdit.h"
#include "Unit1.h"
#include "W2kMain.h"

#include <QFontInfo>
#include <QTest>

using namespace scrivane;

namespace {
// "ObjectName: designed → resolved" for every control that sets a designed face.
QStringList resolved(QWidget *window)
{
    QStringList lines;
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *w : widgets) {
        if (!w->testAttribute(Qt::WA_SetFont))
            continue;
        for (const auto &[designed, standIn] : designedFaces())
            if (w->font().families().value(0) == designed)
                lines << QStringLiteral("%1: %2 -> %3").arg(w->objectName(), designed, QFontInfo(w->font()).family());
    }
    return lines;
}
} // namespace

class TestFonts : public QObject {
    Q_OBJECT

private slots:
    void eachDesignedFaceResolvesToItsStandIn()
    {
        Tscrivane w;
        TAboutBox about;
        TForm1 banner;
        QStringList all = resolved(&w) + resolved(&about) + resolved(&banner);
        QStringList faces;
        for (const QString &line : all) {
            const QString designed = line.section(QStringLiteral(": "), 1).section(QStringLiteral(" -> "), 0, 0);
            const QString got = line.section(QStringLiteral(" -> "), 1);
            for (const auto &[face, standIn] : designedFaces())
                if (face == designed)
                    QVERIFY2(got == standIn || got == designed, qPrintable(line));
            faces << designed;
        }
        // The boxes of the second tool bar and the status bar were drawn in Comic Sans MS.
        for (const char *name : {"ComboBox1", "ComboBox2", "ColorBox1", "StatusBar1"}) {
            const QString family = QFontInfo(w.findChild<QWidget *>(QLatin1String(name))->font()).family();
            QVERIFY2(family == QLatin1String("Comic Neue") || family == QLatin1String("Comic Sans MS"),
                     qPrintable(QLatin1String(name) + QLatin1String(": ") + family));
        }
        faces.removeDuplicates();
        QVERIFY2(faces.size() >= 4, qPrintable(faces.join(QLatin1Char(','))));
    }

    void aDocumentsFontsAreLeftToTheSystem()
    {
        Tscrivane w;
        RichEdit *editor = w.RichEdit1();
        editor->setPlainText(QStringLiteral("texte"));
        editor->selectAll();
        editor->setSelectionFaceName(QStringLiteral("Comic Sans MS"));
        QCOMPARE(editor->textCursor().charFormat().fontFamilies().toStringList(), QStringList{"Comic Sans MS"});
    }
};

QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
