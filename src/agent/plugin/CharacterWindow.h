#pragma once

#include "CharacterFile.h"

#include <QHash>
#include <QPainterPath>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

class QMenu;

namespace scrivane::agent {

/// The character's own window: frameless, with a transparent background,
/// beside the main window and above it. It plays animations, shows a word
/// balloon with the text being spoken, can be dragged, and never takes the
/// keyboard focus. A right click opens its menu: stop reading, and come back
/// to its starting place. Assistive tools read it by name, and its
/// description says what it is reading.
class CharacterWindow : public QWidget {
    Q_OBJECT

public:
    explicit CharacterWindow(const CharacterData &character);

    /// Plays an animation by name; returns false when the file has none.
    bool play(const QString &animation);
    QString currentAnimation() const { return m_animation; }

    /// The balloon's text; empty hides the balloon.
    void setBalloon(const QString &text);
    QString balloon() const { return m_balloon; }

    /// Places the window at the bottom right of the screen, beside the work.
    void placeBesideWork();

    /// The menu a right click opens.
    QMenu *menu() const { return m_menu; }

signals:
    /// "Arrêter la lecture" was chosen.
    void stopRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void nextStep();
    void updateShape();
    QRectF balloonBox() const;
    QPainterPath balloonPath() const;
    QPixmap frame(const QString &name);

    CharacterData m_character;
    QHash<QString, QPixmap> m_rendered;
    QString m_animation;
    int m_step = 0;
    QTimer m_timer;
    QString m_balloon;
    QPoint m_dragOffset;
    QMenu *m_menu;
};

} // namespace scrivane::agent
