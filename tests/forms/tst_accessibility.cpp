// Screen readers read every control of the three windows by a French name.
#include "About.h"
#include "Unit1.h"
#include "W2kMain.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

using namespace scrivane;

namespace {
// Asks Qt's accessibility layer, the source a screen reader uses. A widget without an interface
// yields an empty name and is thus reported by unnamed() as well.
QString accessibleName(QWidget *w)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(w);
    return face != nullptr ? face->text(QAccessible::Name) : QString();
}

// Every control that a user can reach or that shows something.
QStringList unnamed(QWidget *window)
{
    QStringList missing;
    // findChildren goes through all levels, so controls nested in panels and tool bars are covered
    // too.
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // A menu is a window of its own, yet it belongs to the controls of the window that owns
        // it. Other separate windows found among the children are skipped.
        const bool ownWindow = w->window() == window || qobject_cast<QMenu *>(w) != nullptr;
        // Widgets with no object name, or with one starting with "qt_", are taken as inner parts
        // of Qt's own controls. Separators have nothing to read out.
        if (!ownWindow || w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")) ||
            w->property("separator").toBool())
            continue;
        // Collects object names rather than a count, so that a failed comparison can point to the
        // control concerned.
        if (accessibleName(w).isEmpty())
            missing << w->objectName();
    }
    return missing;
}
} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

private slots:
    // Switches accessibility on without waiting for a screen reader to ask for it.
    void initTestCase() { QAccessible::setActive(true); }

    void mainWindow()
    {
        Tscrivane w;
        w.FormCreate();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(unnamed(&w), QStringList());
        QCOMPARE(accessibleName(w.findChild<QWidget *>("ComboBox1")), QStringLiteral("Taille"));
        // The name says what the box is for, while the value carries the current choice.
        QCOMPARE(QAccessible::queryAccessibleInterface(w.findChild<QWidget *>("ComboBox1"))->text(QAccessible::Value),
                 QStringLiteral("8"));
        QCOMPARE(accessibleName(w.findChild<QWidget *>("ColorBox1")), QStringLiteral("Couleur"));
        QCOMPARE(accessibleName(w.findChild<QWidget *>("RichEdit1")), QStringLiteral("Document"));
        QCOMPARE(accessibleName(w.findChild<QWidget *>("Formatdutexte1")), QStringLiteral("Format du texte"));
        QCOMPARE(accessibleName(w.findChild<QWidget *>("ToolButton1")), QStringLiteral("Nouveau"));
        QCOMPARE(accessibleName(w.findChild<QWidget *>("ToolButton15")), QStringLiteral("Gras"));
        // Name and description differ: the name is the short caption, the description the longer
        // hint.
        QAccessibleInterface *button = QAccessible::queryAccessibleInterface(w.findChild<QWidget *>("ToolButton1"));
        QCOMPARE(button->text(QAccessible::Description), QStringLiteral("Créer un nouveau fichier"));

        // A box's choice is its text too, and its items are reachable.
        QAccessibleInterface *colour = QAccessible::queryAccessibleInterface(w.findChild<QWidget *>("ColorBox1"));
        // Not every accessible object offers a text interface, so this is checked before the text
        // is read through it.
        QVERIFY(colour->textInterface() != nullptr);
        QCOMPARE(colour->textInterface()->text(0, colour->textInterface()->characterCount()), QStringLiteral("Noir"));
        QVERIFY(colour->childCount() >= 1);
        // The entries are not direct children of the box: its first child holds them, and that
        // child's count must exceed ten.
        QVERIFY(colour->child(0)->childCount() > 10);

        // The status bar's name follows its message.
        auto *status = w.findChild<QStatusBar *>("StatusBar1");
        // While a message is showing, it is the bar's name; once cleared, the name falls back to a
        // fixed one, so the bar does not become nameless.
        status->showMessage(QStringLiteral("Créer un nouveau fichier"));
        QCOMPARE(accessibleName(status), QStringLiteral("Créer un nouveau fichier"));
        status->clearMessage();
        QCOMPARE(accessibleName(status), QStringLiteral("Barre d'état"));
    }

    void aboutBoxAndBanner()
    {
        TAboutBox about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QCOMPARE(unnamed(&about), QStringList());
        // A label is read out by the text it shows.
        QCOMPARE(accessibleName(about.findChild<QWidget *>("Label15")), QStringLiteral("23 Décembre 2005"));
        TForm1 banner;
        // The banner is not shown first, so its names must be in place once it has been built.
        QCOMPARE(unnamed(&banner), QStringList());
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
