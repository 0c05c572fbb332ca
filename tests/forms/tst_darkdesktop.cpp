// On a dark desktop palette (as qt6ct's "darker" gives): every picture of
// the tool bars and the menus stands out from its background, and the About
// box keeps its designed colours on a light face of its own. Pictures of the
// window and the box are kept when SCRIVANE_SHOTS names a folder.
#include "About.h"
#include "W2kMain.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTest>
#include <QToolButton>

using namespace scrivane;

namespace {

QPalette darkPalette()
{
    QPalette dark;
    const QColor window(0x2b, 0x2b, 0x2b), button(0x35, 0x35, 0x35), text(0xe0, 0xe0, 0xe0);
    dark.setColor(QPalette::Window, window);
    dark.setColor(QPalette::Base, QColor(0x23, 0x23, 0x23));
    dark.setColor(QPalette::AlternateBase, window);
    dark.setColor(QPalette::Button, button);
    dark.setColor(QPalette::WindowText, text);
    dark.setColor(QPalette::Text, text);
    dark.setColor(QPalette::ButtonText, text);
    dark.setColor(QPalette::Highlight, QColor(0x3d, 0x6e, 0xa8));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    return dark;
}

// How far the most distinct pixel of a picture stands from a background, in
// lightness (0 to 255), weighted by how opaque it is.
int standOut(const QImage &picture, const QColor &background)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    int best = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = QColor::fromRgba(image.pixel(x, y));
            best = std::max(best, std::abs(pixel.lightness() - background.lightness()) * pixel.alpha() / 255);
        }
    return best;
}

void keep(QWidget &widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("SCRIVANE_SHOTS");
    if (!folder.isEmpty())
        widget.grab().save(folder + QLatin1Char('/') + name);
}

} // namespace

class TestDarkDesktop : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setPalette(darkPalette()); }

    void everyPictureStandsOut()
    {
        Tscrivane window;
        window.FormCreate();
        window.resize(800, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        keep(window, QStringLiteral("dark-window.png"));
        QStringList faint;
        for (QToolButton *button : window.findChildren<QToolButton *>()) {
            if (button->icon().isNull() || !button->isVisible())
                continue;
            const QColor face = button->palette().color(QPalette::Button);
            const QImage shown = button->grab().toImage();
            // The picture where the button draws it, at its middle.
            const QSize size = button->iconSize();
            const QRect middle(QPoint((shown.width() - size.width()) / 2, (shown.height() - size.height()) / 2), size);
            const int seen = standOut(shown.copy(middle), face);
            if (seen < 90)
                faint << QStringLiteral("%1 (%2)").arg(button->objectName()).arg(seen);
        }
        for (QMenu *menu : window.MainMenu1()->findChildren<QMenu *>())
            for (QAction *entry : menu->actions()) {
                if (entry->icon().isNull())
                    continue;
                const int seen =
                    standOut(entry->icon().pixmap(16, 16).toImage(), menu->palette().color(QPalette::Window));
                if (seen < 90)
                    faint << QStringLiteral("%1 (%2)").arg(entry->text()).arg(seen);
            }
        QVERIFY2(faint.isEmpty(), qPrintable(QStringLiteral("faint pictures: ") + faint.join(QLatin1String(", "))));
    }

    void theAboutBoxKeepsItsDesignedColours()
    {
        TAboutBox box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        keep(box, QStringLiteral("dark-about.png"));
        const QImage shown = box.grab().toImage();
        // The box's own face, between its group boxes, is light ...
        QVERIFY2(QColor(shown.pixel(280, 292)).lightness() > 180, "the box's face is dark");
        // ... and its black labels are black on it.
        for (const char *name : {"Label1", "Label7", "Label8"}) {
            auto *label = box.findChild<QLabel *>(QLatin1String(name));
            const QRect where(label->mapTo(&box, QPoint(0, 0)), label->size());
            const QImage text = shown.copy(where);
            QVERIFY2(standOut(text, Qt::white) > 180 && QColor(text.pixel(text.width() - 1, 0)).lightness() > 180,
                     name);
        }
    }
};

QTEST_MAIN(TestDarkDesktop)
#include "tst_darkdesktop.moc"
