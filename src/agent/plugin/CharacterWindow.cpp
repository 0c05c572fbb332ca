#include "CharacterWindow.h"

#include "AccessibleCharacterWindow.h"

#include <QBitmap>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QSvgRenderer>
#include <QWindow>

namespace scrivane::agent {

namespace {
constexpr int BalloonWidth = 220;
constexpr int BalloonHeight = 90;
// How long the voice may take to say where it is before the balloon pages
// through the line on its own.
constexpr int WordsAwaitedMs = 2000;
constexpr int FocusFrameWidth = 2;
// From the screen's edges; and the room kept around the caret.
constexpr int CornerGap = 24;
constexpr int CaretRoom = 16;
constexpr int CaretLookMs = 150;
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
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &CharacterWindow::keepBelowModalBoxes);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &CharacterWindow::focusWindowChanged);
    // Looked at once typing pauses: asking where the caret is costs the
    // editor a layout query, which every keystroke would pay.
    m_caretLook.setSingleShot(true);
    m_caretLook.setInterval(CaretLookMs);
    connect(&m_caretLook, &QTimer::timeout, this, &CharacterWindow::keepOutOfTheCaretsWay);
    connect(QGuiApplication::inputMethod(), &QInputMethod::cursorRectangleChanged, &m_caretLook,
            qOverload<>(&QTimer::start));
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CharacterWindow::nextStep);
    m_pageTimer.setSingleShot(true);
    connect(&m_pageTimer, &QTimer::timeout, this, &CharacterWindow::nextPage);
    m_wordsTimer.setSingleShot(true);
    connect(&m_wordsTimer, &QTimer::timeout, this, [this] {
        if (!m_wordsCame)
            pageThrough(std::max(m_lineMs - int(m_lineClock.elapsed()), 1000));
    });
}

// Renders a frame on its first use, at the character's size, and keeps it: both the mask and the
// painting ask for it at each step.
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
    // The painter must let go of the pixmap before it is copied into the cache.
    painter.end();
    return *m_rendered.insert(name, pixmap);
}

// Starting from step -1 makes nextStep() show step 0 at once, also when the same animation is
// already playing. An unknown name leaves the current one running.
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
            // The timer is not started again, so this frame stays until the next play().
            m_step = static_cast<int>(animation.steps.size()) - 1; // hold the last frame
            return;
        }
        m_step = 0;
    }
    updateShape();
    update();
    // Starting the timer again drops a time-out still pending, so a play() in the middle of a step
    // does not leave two sequences running.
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
    if (hasFocus()) {
        QPainterPathStroker stroker;
        stroker.setWidth(FocusFrameWidth + 1);
        shape += QRegion(stroker.createStroke(focusFramePath()).toFillPolygon().toPolygon(), Qt::WindingFill);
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
    // Cut with the font and box that paintEvent() draws with; a difference would let a page
    // overflow the balloon.
    m_pages = BalloonPages(text, balloonFont(), balloonTextBox().size());
    m_pageTimer.stop();
    m_wordsTimer.stop();
    m_wordsCame = false;
    m_lineClock.start();
    showPage(0, m_pages.pages().isEmpty() ? 0 : m_pages.pages().first().end);
    // What a screen reader says of the window, the whole line; a change is announced.
    setAccessibleDescription(text.isEmpty() ? QStringLiteral("Ne lit rien") : QStringLiteral("Lit : « %1 »").arg(text));
    updateShape();
}

void CharacterWindow::showPage(int page, int end)
{
    m_page = page;
    // An empty line has no pages, and its range is then 0 to 0.
    m_shownFrom = page < m_pages.pages().size() ? m_pages.pages().at(page).start : 0;
    // Keeps the length that shownText() passes to mid() from going below zero: a length of -1
    // would mean the whole rest of the line.
    m_shownTo = std::max(m_shownFrom, end);
    update();
}

void CharacterWindow::showWordsUpTo(int end)
{
    if (m_balloon.isEmpty())
        return;
    m_wordsCame = true;
    // One word is enough to give up timed paging for this line; from then on the voice alone moves
    // the text.
    m_wordsTimer.stop();
    m_pageTimer.stop();
    end = std::clamp(end, 0, int(m_balloon.size()));
    // The end is one past the last character shown, so the page is sought at end - 1. With pages
    // [0, 40) and [40, 80), an end of 40 stays on the first; looking up 40 itself would turn the
    // page a word early.
    showPage(m_pages.pageOf(std::max(end - 1, 0)), end);
}

void CharacterWindow::expectWords(int milliseconds)
{
    m_lineMs = milliseconds;
    showPage(0, 0); // the words come as they are said
    m_wordsTimer.start(WordsAwaitedMs);
}

void CharacterWindow::pageThrough(int milliseconds)
{
    m_lineMs = std::max(milliseconds, 1);
    m_lineClock.start();
    m_wordsCame = false;
    m_wordsTimer.stop();
    if (m_pages.pages().isEmpty())
        return;
    showPage(0, m_pages.pages().first().end);
    // A single page needs no timer and stays until the balloon changes.
    if (m_pages.pages().size() > 1)
        m_pageTimer.start(pageMs(m_pages.pages().first()));
}

// A page of 40 characters in a line of 100 lasting 6000 ms stays 2400 ms. The product is taken in
// 64 bits so that a long line cannot overflow it, and the divisor is at least 1 for an empty line.
int CharacterWindow::pageMs(const BalloonPages::Page &page) const
{
    // The line's time shared out by the pages' lengths.
    return std::max(1, int(qint64(m_lineMs) * (page.end - page.start) / std::max<qsizetype>(m_balloon.size(), 1)));
}

void CharacterWindow::nextPage()
{
    const int page = m_page + 1;
    // Past the last page nothing changes: it stays shown.
    if (page >= m_pages.pages().size())
        return;
    const BalloonPages::Page &shown = m_pages.pages().at(page);
    showPage(page, shown.end);
    if (page + 1 < m_pages.pages().size())
        m_pageTimer.start(pageMs(shown));
}

void CharacterWindow::keepBelowModalBoxes()
{
    QWindow *window = windowHandle();
    if (window == nullptr)
        return;
    const bool modalOpen = QGuiApplication::modalWindow() != nullptr;
    if (window->flags().testFlag(Qt::WindowStaysOnTopHint) != modalOpen)
        return;
    // The flag changed on the native window, which stays shown where it is.
    window->setFlag(Qt::WindowStaysOnTopHint, !modalOpen);
    if (modalOpen)
        window->lower();
    else
        window->raise();
}

void CharacterWindow::acceptFocus(bool accept)
{
    // A click to drag the character must not take the focus from the text
    // being typed: the window accepts it only while given it.
    setFocusPolicy(accept ? Qt::StrongFocus : Qt::NoFocus);
    if (QWindow *window = windowHandle())
        window->setFlag(Qt::WindowDoesNotAcceptFocus, !accept);
    else
        setWindowFlag(Qt::WindowDoesNotAcceptFocus, !accept);
}

void CharacterWindow::takeKeyboardFocus()
{
    QWindow *current = QGuiApplication::focusWindow();
    if (current != nullptr && current != windowHandle())
        m_focusWasIn = current;
    acceptFocus(true);
    if (isHidden())
        show();
    raise();
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}

void CharacterWindow::giveBackKeyboardFocus()
{
    acceptFocus(false);
    if (m_focusWasIn != nullptr)
        m_focusWasIn->requestActivate();
}

void CharacterWindow::focusWindowChanged(QWindow *window)
{
    // Gone elsewhere (a click, the window manager), but not into the menu:
    // the character stops accepting the focus, as before it was given it.
    if (focusPolicy() == Qt::NoFocus || window == nullptr || window == windowHandle())
        return;
    if (m_menu->isVisible() && window == m_menu->windowHandle())
        return;
    acceptFocus(false);
}

void CharacterWindow::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (key == Qt::Key_Menu || (key == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
        // The menu opens over the character, its first entry chosen, as a
        // context menu opened from the keyboard does.
        m_menu->popup(mapToGlobal(pictureBox().center()));
        if (!m_menu->actions().isEmpty())
            m_menu->setActiveAction(m_menu->actions().first());
        return;
    }
    if (key == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        if (!m_balloon.isEmpty())
            emit stopRequested();
        else
            giveBackKeyboardFocus();
        return;
    }
    if (key == Qt::Key_F6 && (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)) {
        giveBackKeyboardFocus();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CharacterWindow::focusInEvent(QFocusEvent *)
{
    updateShape();
    update();
}

void CharacterWindow::focusOutEvent(QFocusEvent *)
{
    updateShape();
    update();
}

QPainterPath CharacterWindow::focusFramePath() const
{
    QPainterPath frame;
    frame.addRoundedRect(QRectF(pictureBox()).adjusted(2, 2, -2, -2), 8, 8);
    return frame;
}

QRect CharacterWindow::pictureBox() const
{
    return {(width() - m_character.size.width()) / 2, BalloonHeight, m_character.size.width(),
            m_character.size.height()};
}

void CharacterWindow::placeBesideWork()
{
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.right() - width() - CornerGap, area.bottom() - height() - CornerGap);
    }
}

void CharacterWindow::keepOutOfTheCaretsWay()
{
    QWindow *typing = QGuiApplication::focusWindow();
    if (!isVisible() || typing == nullptr || typing == windowHandle())
        return;
    const QRectF caret = QGuiApplication::inputMethod()->cursorRectangle();
    if (!caret.isValid())
        return;
    // The line being typed, across the window typed into, with some room
    // above and below: a right-aligned signature grows to the left of the
    // caret, under whatever stands there.
    const QRect onScreen(typing->mapToGlobal(caret.topLeft().toPoint()), caret.size().toSize());
    const QRect window = typing->frameGeometry();
    const QRect near(window.left(), onScreen.top() - CaretRoom, window.width(), onScreen.height() + 2 * CaretRoom);
    if (!frameGeometry().intersects(near))
        return;
    QScreen *screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    const int left = area.left() + CornerGap, right = area.right() - width() - CornerGap;
    const int top = area.top() + CornerGap, bottom = area.bottom() - height() - CornerGap;
    for (const QPoint corner : {QPoint(right, bottom), QPoint(left, bottom), QPoint(right, top), QPoint(left, top)}) {
        if (!QRect(corner, frameGeometry().size()).intersects(near)) {
            move(corner);
            return;
        }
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
    if (hasFocus()) {
        // Where the keyboard is: a dotted frame around the character.
        painter.setPen(QPen(palette().color(QPalette::Highlight), FocusFrameWidth, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(focusFramePath());
    }
    if (m_balloon.isEmpty())
        return;
    const QPainterPath bubble = balloonPath();
    painter.setPen(QPen(QColor(60, 60, 60), 1.5));
    painter.setBrush(QColor(255, 255, 240));
    painter.drawPath(bubble);
    painter.setPen(Qt::black);
    // The page's words from its top left, wrapped as the pages were cut:
    // the words said so far stay where they are as the next ones come.
    BalloonPages::draw(painter, balloonTextBox(), shownText(), balloonFont());
}

QRectF CharacterWindow::balloonBox() const { return {2, 2, width() - 4.0, BalloonHeight - 16.0}; }

// In a window 220 wide, the box is 216 by 74 and leaves 200 by 66 for the text.
QRectF CharacterWindow::balloonTextBox() const { return balloonBox().adjusted(8, 4, -8, -4); }

QFont CharacterWindow::balloonFont() const
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(9);
    return font;
}

QPainterPath CharacterWindow::balloonPath() const
{
    QPainterPath bubble;
    const QRectF box = balloonBox();
    bubble.addRoundedRect(box, 10, 10);
    QPolygonF tail;
    // The tail's base lies on the box's bottom edge and its tip 12 below.
    tail << QPointF(width() / 2.0 - 8, box.bottom()) << QPointF(width() / 2.0 + 8, box.bottom())
         << QPointF(width() / 2.0, BalloonHeight - 2);
    bubble.addPolygon(tail);
    // Merges box and tail into one outline; otherwise the pen would draw the edge between them.
    return bubble.simplified();
}

void CharacterWindow::mousePressEvent(QMouseEvent *event)
{
    // Where the window was grabbed: mouseMoveEvent() takes this off the pointer's position, so the
    // window does not jump its corner to the pointer.
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void CharacterWindow::contextMenuEvent(QContextMenuEvent *event) { m_menu->popup(event->globalPos()); }

void CharacterWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_dragOffset);
}

} // namespace scrivane::agent
