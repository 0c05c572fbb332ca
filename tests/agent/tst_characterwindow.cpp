// Robby's window beside the work: where the line being typed comes under
// him, he steps to another corner; elsewhere he stays put.
#include "CharacterWindow.h"
#include "Robby.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QScreen>
#include <QTest>

using namespace scrivane::agent;

namespace {

// A control whose caret is where the test puts it.
class TypingSpot : public QWidget {
public:
    TypingSpot()
    {
        setAttribute(Qt::WA_InputMethodEnabled);
        setFocusPolicy(Qt::StrongFocus);
    }
    void putCaretAt(const QPoint &global)
    {
        m_caret = QRect(mapFromGlobal(global), QSize(1, 16));
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
    }
    // The line of the caret across the window.
    QRect lineOnScreen() const
    {
        return QRect(mapToGlobal(QPoint(0, m_caret.top())), QSize(width(), m_caret.height()));
    }
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override
    {
        if (query == Qt::ImCursorRectangle)
            return m_caret;
        if (query == Qt::ImEnabled)
            return true;
        return QWidget::inputMethodQuery(query);
    }

private:
    QRect m_caret{0, 0, 1, 16};
};

} // namespace

class TestCharacterWindow : public QObject {
    Q_OBJECT

private slots:
    void heStepsOutOfTheCaretsWay()
    {
        CharacterWindow robbyWindow(robby());
        robbyWindow.show();
        robbyWindow.placeBesideWork();
        QVERIFY(QTest::qWaitForWindowExposed(&robbyWindow));
        TypingSpot page; // the window typed into, which has the focus
        page.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        page.show();
        page.activateWindow();
        page.setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        const QRect resting = robbyWindow.geometry();

        page.putCaretAt(QPoint(10, 10)); // a line far above him: he stays
        QTest::qWait(50);
        QCOMPARE(robbyWindow.geometry(), resting);

        // A signature typed at the bottom right, its caret beside him at the
        // right and its text growing under him.
        page.putCaretAt(QPoint(resting.right() + 10, resting.center().y()));
        QTRY_VERIFY(!robbyWindow.geometry().intersects(page.lineOnScreen()));
        QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(robbyWindow.geometry()));
        // And the caret following him there: he goes on to another corner.
        const QRect stepped = robbyWindow.geometry();
        page.putCaretAt(stepped.center());
        QTRY_VERIFY(!robbyWindow.geometry().intersects(page.lineOnScreen()));
        QVERIFY(robbyWindow.geometry() != stepped);
    }
};

QTEST_MAIN(TestCharacterWindow)
#include "tst_characterwindow.moc"
