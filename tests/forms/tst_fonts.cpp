// The windows' designed faces resolve to the free faces that stand in for
// them; a document's fonts are left to the system, which draws Windows faces in
// faces of the same metrics; what is typed draws as it is saved.
#include "About.h"
#include "DesignedFonts.h"
#include "RichEdit.h"
#include "Unit1.h"
#include "W2kMain.h"

#include "WindowTest.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QTemporaryDir>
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

    // The family box names each family as documents name it, once.
    void theFamilyBoxListsFamiliesByTheirNames()
    {
        Tscrivane w;
        w.FormCreate();
        auto *box = w.findChild<QComboBox *>(QStringLiteral("ComboBox2"));
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        QVERIFY(items.contains(QStringLiteral("Carlito")));
        for (qsizetype i = 0; i < items.size(); ++i) {
            QVERIFY2(!items.at(i).endsWith(QLatin1Char(']')), qPrintable(items.at(i)));
            QVERIFY2(i == 0 || items.at(i).compare(items.at(i - 1), Qt::CaseInsensitive) != 0, qPrintable(items.at(i)));
        }
    }

    // Every script that documents of the corpus are written in has a face
    // that draws it (else its characters show as empty boxes, and a PDF loses them).
    void everyScriptHasAFace()
    {
        for (const auto system :
             {QFontDatabase::Latin, QFontDatabase::Greek, QFontDatabase::Cyrillic, QFontDatabase::Hebrew,
              QFontDatabase::Arabic, QFontDatabase::Thai, QFontDatabase::SimplifiedChinese,
              QFontDatabase::TraditionalChinese, QFontDatabase::Japanese, QFontDatabase::Korean})
            QVERIFY2(!QFontDatabase::families(system).isEmpty(), qPrintable(QFontDatabase::writingSystemName(system)));
    }

    void windowsFacesDrawInFacesOfTheirMetrics_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("standIn");
        QTest::newRow("Calibri") << "Calibri"
                                 << "Carlito";
        QTest::newRow("Cambria") << "Cambria"
                                 << "Caladea";
        QTest::newRow("Arial") << "Arial"
                               << "Liberation Sans";
        QTest::newRow("Times New Roman") << "Times New Roman"
                                         << "Liberation Serif";
        QTest::newRow("Courier New") << "Courier New"
                                     << "Liberation Mono";
        QTest::newRow("a Windows face for Cyrillic") << "Times New Roman CYR"
                                                     << "Liberation Serif";
        QTest::newRow("a Windows face for Central Europe") << "Arial CE"
                                                           << "Liberation Sans";
    }
    void windowsFacesDrawInFacesOfTheirMetrics()
    {
        QFETCH(QString, face);
        QFETCH(QString, standIn);
        RichEdit editor;
        editor.setPlainText(QStringLiteral("texte"));
        editor.selectAll();
        editor.setSelectionFaceName(face);
        QCOMPARE(QFontInfo(editor.textCursor().charFormat().font()).family(), standIn);
    }

    // What is typed into a new document is drawn as the same text saved and
    // opened again: the editor's face is Arial, regular, 10 points, whatever
    // the window around it uses. On a dark desktop the page stays white and the
    // text black.
    void typedTextDrawsAsItIsSavedOnAnyDesktop_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("desktop's usual colours") << false;
        QTest::newRow("dark desktop") << true;
    }
    void typedTextDrawsAsItIsSavedOnAnyDesktop()
    {
        QFETCH(bool, dark);
        const QPalette usual = QApplication::palette();
        if (dark) {
            QPalette night(QColor(50, 50, 50), QColor(35, 35, 35));
            night.setColor(QPalette::Text, QColor(230, 230, 230));
            night.setColor(QPalette::WindowText, QColor(230, 230, 230));
            night.setColor(QPalette::Highlight, QColor(40, 80, 160));
            night.setColor(QPalette::HighlightedText, Qt::white);
            QApplication::setPalette(night);
        }
        auto restore = qScopeGuard([&] { QApplication::setPalette(usual); });
        auto w = testing::startedMainWindow();
        QVERIFY(w != nullptr);
        RichEdit *editor = w->RichEdit1();
        QTest::keyClicks(editor, QStringLiteral("Bonjour tout le monde"));
        const QFont typedFont = editor->currentFont();
        editor->clearFocus(); // no caret in the pictures
        const QImage typed = editor->viewport()->grab().toImage();

        QTemporaryDir dir;
        editor->saveFile(dir.filePath(QStringLiteral("texte.rtf")));
        QVERIFY(editor->loadFile(dir.filePath(QStringLiteral("texte.rtf"))));
        const QImage reopened = editor->viewport()->grab().toImage();
        QCOMPARE(typed, reopened);

        // Dark ink on the white page.
        int ink = 0;
        for (int y = 0; y < typed.height(); ++y)
            for (int x = 0; x < typed.width(); ++x)
                ink += qGray(typed.pixel(x, y)) < 100 ? 1 : 0;
        QVERIFY2(ink > 100, qPrintable(QString::number(ink)));
        QCOMPARE(typed.pixelColor(typed.width() - 5, typed.height() - 5), QColor(Qt::white));
        QCOMPARE(QFontInfo(typedFont).weight(), int(QFont::Normal));
        QCOMPARE(typedFont.pointSize(), 10);
    }
};

QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
