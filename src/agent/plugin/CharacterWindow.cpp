#include "CharacterWindow.h"

#include "AccessibleCharacterWindow.h"

#include <QBitmap>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QSvgRenderer>

namespace scrivane::agent {

namespace {
constexpr int BalloonWidth = 220;
constexpr int BalloonHeight = 90;
} // namespace

CharacterWindow::CharacterWindow(const CharacterData &character) : m_character(character), m_menu(new QMenu(this))
{
    installAccessibleCharacterWindow();
    setObjectName(QStringLiteral("CharacterWindow"));
    setWindowTitle(character.name);
    setAccessibleName(QStringLiteral("%1, le personnage qui lit le texte").arg(character.name));
    setAccessibleDescription(QStringLiteral("Ne lit rien"));
    m_menu->setObjectName(QStringLiteral("CharacterMenu"));
    m_menu->setAccessibleName(QStringLiteral("Menu de %1").arg(character.name));
    m_menu->addAction(QStringLiteral("&Arrêter la lecture"), this, &CharacterWindow::stopRequested);
    m_menu->addAction(QStringLiteral("&Revenir à sa place"), this, &CharacterWindow::placeBesideWork);
    announceMenuOf(this);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(std::max(character.size.width(), BalloonWidth), character.size.height() + BalloonHeight);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CharacterWindow::nextStep);
}

QPixmap CharacterWindow::frame(const QString &name)
{
    auto it = m_rendered.find(name);
    if (it != m_rendered.end())
        return *it;
    QPixmap pixmap(m_character.size);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(m_character.frames.value(name));
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    return *m_rendered.insert(name, pixmap);
}

bool CharacterWindow::play(const QString &animation)
{
    if (!m_character.animations.contains(animation))
        return false;
    m_animation = animation;
    m_step = -1;
    nextStep();
    return true;
}

void CharacterWindow::nextStep()
{
    const Animation &animation = m_character.animations.value(m_animation);
    if (animation.steps.isEmpty())
        return;
    ++m_step;
    if (m_step >= animation.steps.size()) {
        if (!animation.loop) {
            m_step = static_cast<int>(animation.steps.size()) - 1; // hold the last frame
            return;
        }
        m_step = 0;
    }
    updateShape();
    update();
    m_timer.start(animation.steps.at(m_step).milliseconds);
}

void CharacterWindow::updateShape()
{
    // The window takes the shape of the picture and the balloon, so that it
    // looks right also where no compositor draws transparent windows.
    QRegion shape;
    const Animation &animation = m_character.animations.value(m_animation);
    if (m_step >= 0 && m_step < animation.steps.size()) {
        const QPixmap picture = frame(animation.steps.at(m_step).frame);
        shape = QRegion(picture.mask()).translated((width() - picture.width()) / 2, BalloonHeight);
    }
    if (!m_balloon.isEmpty()) {
        // The balloon with its outline's width, and nothing of the gap
        // between its tail and the character.
        const QPainterPath bubble = balloonPath();
        QPainterPathStroker stroker;
        stroker.setWidth(3);
        const QPainterPath outline = bubble.united(stroker.createStroke(bubble));
        shape += QRegion(outline.toFillPolygon().toPolygon(), Qt::WindingFill);
    }
    if (shape.isEmpty())
        clearMask();
    else
        setMask(shape);
}

void CharacterWindow::setBalloon(const QString &text)
{
    m_balloon = text;
    // What a screen reader says of the window; a change is announced.
    setAccessibleDescription(text.isEmpty() ? QStringLiteral("Ne lit rien") : QStringLiteral("Lit : « %1 »").arg(text));
    updateShape();
    update();
}

void CharacterWindow::placeBesideWork()
{
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.right() - width() - 24, area.bottom() - height() - 24);
    }
}

void CharacterWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Animation &animation = m_character.animations.value(m_animation);
    if (m_step >= 0 && m_step < animation.steps.size()) {
        const QPixmap picture = frame(animation.steps.at(m_step).frame);
        painter.drawPixmap((width() - picture.width()) / 2, BalloonHeight, picture);
    }
    if (m_balloon.isEmpty())
        return;
    const QPainterPath bubble = balloonPath();
    const QRectF box = balloonBox();
    painter.setPen(QPen(QColor(60, 60, 60), 1.5));
    painter.setBrush(QColor(255, 255, 240));
    painter.drawPath(bubble);
    painter.setPen(Qt::black);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(9);
    painter.setFont(font);
    painter.drawText(box.adjusted(8, 4, -8, -4), Qt::AlignCenter | Qt::TextWordWrap, m_balloon);
}

QRectF CharacterWindow::balloonBox() const { return {2, 2, width() - 4.0, BalloonHeight - 16.0}; }

QPainterPath CharacterWindow::balloonPath() const
{
    QPainterPath bubble;
    const QRectF box = balloonBox();
    bubble.addRoundedRect(box, 10, 10);
    QPolygonF tail;
    tail << QPointF(width() / 2.0 - 8, box.bottom()) << QPointF(width() / 2.0 + 8, box.bottom())
         << QPointF(width() / 2.0, BalloonHeight - 2);
    bubble.addPolygon(tail);
    return bubble.simplified();
}

void CharacterWindow::mousePressEvent(QMouseEvent *event)
{
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void CharacterWindow::contextMenuEvent(QContextMenuEvent *event) { m_menu->popup(event->globalPos()); }

void CharacterWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_dragOffset);
}

} // namespace scrivane::agent
