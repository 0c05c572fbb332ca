#pragma once

#include "BalloonPages.h"
#include "CharacterFile.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QMenu;
class QWindow;

namespace scrivane::agent {

/// The character's own window: frameless, with a transparent background,
/// beside the main window and above it. It plays animations, shows a word
/// balloon with the text being spoken, and can be dragged. A right click
/// opens its menu: stop reading, and come back to its starting place. It
/// takes the keyboard focus only when given it (F6 from the main window):
/// then the Menu key and Shift+F10 open its menu, Escape stops the reading
/// (or, when it reads nothing, gives the focus back), F6 gives it back.
/// Assistive tools read it by name, and its description says what it is
/// reading.
class CharacterWindow : public QWidget {
    Q_OBJECT

public:
    explicit CharacterWindow(const CharacterData &character);

    /// Plays an animation by name; returns false when the file has none.
    bool play(const QString &animation);
    QString currentAnimation() const { return m_animation; }

    /// The line being read; empty hides the balloon. The balloon shows it a
    /// page at a time (as many lines as it holds), from its first page.
    void setBalloon(const QString &text);
    QString balloon() const { return m_balloon; }
    /// The voice reached the word that ends at `end`: the balloon shows the
    /// words up to it, on the page that holds it.
    void showWordsUpTo(int end);
    /// The voice will say where it is; if it has not within a short time,
    /// the balloon pages through the line over `milliseconds` instead.
    void expectWords(int milliseconds);
    /// With no word from the voice: the balloon shows each page whole, over
    /// a time in proportion to its length, the line lasting `milliseconds`.
    void pageThrough(int milliseconds);
    /// What the balloon shows now.
    QString shownText() const { return m_balloon.mid(m_shownFrom, m_shownTo - m_shownFrom); }

    /// Places the window at the bottom right of the screen, beside the work.
    void placeBesideWork();
    /// Where the line being typed comes under the character (the last lines
    /// of a page, a signature at the bottom right, all the more on a screen
    /// scaled up), he steps to another corner of the screen.
    void keepOutOfTheCaretsWay();
    /// Above every window but a modal box: while one is open the character
    /// goes below, so that nothing of the box is hidden, and comes back above
    /// when it closes.
    void keepBelowModalBoxes();

    /// The menu a right click opens.
    QMenu *menu() const { return m_menu; }

    /// Takes the keyboard focus from the window that has it, which gets it
    /// back when the character gives it up.
    void takeKeyboardFocus();
    void giveBackKeyboardFocus();

signals:
    /// "Arrêter la lecture" was chosen.
    void stopRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void nextStep();
    void acceptFocus(bool accept);
    void focusWindowChanged(QWindow *window);
    QRect pictureBox() const;
    QPainterPath focusFramePath() const;
    void updateShape();
    QRectF balloonBox() const;
    QRectF balloonTextBox() const;
    QFont balloonFont() const;
    void showPage(int page, int end);
    void nextPage();
    int pageMs(const BalloonPages::Page &page) const;
    QPainterPath balloonPath() const;
    QPixmap frame(const QString &name);

    CharacterData m_character;
    QHash<QString, QPixmap> m_rendered;
    QString m_animation;
    int m_step = 0;
    QTimer m_timer;
    QString m_balloon;
    BalloonPages m_pages;
    int m_shownFrom = 0, m_shownTo = 0;
    int m_page = 0;
    bool m_wordsCame = false;
    int m_lineMs = 0;    // the time the line takes, paging through it
    QTimer m_pageTimer;  // the next page, paging through the line
    QTimer m_wordsTimer; // no word from the voice: page through instead
    QTimer m_caretLook;  // where the caret is, once typing pauses
    QElapsedTimer m_lineClock;
    QPoint m_dragOffset;
    QMenu *m_menu;
    QPointer<QWindow> m_focusWasIn; // where the keyboard focus goes back
};

} // namespace scrivane::agent
