#pragma once

#include "CharacterFile.h"

#include <QHash>
#include <QPainterPath>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace scrivane::agent {

/// The character's own window: frameless, with a transparent background,
/// beside the main window and above it. It plays animations, shows a word
/// balloon with the text being spoken, can be dragged, and never takes the
/// keyboard focus.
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

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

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
};

} // namespace scrivane::agent
