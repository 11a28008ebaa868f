/*
 * A flat, self-drawn button that shows a glyph followed by a caption. When the width is too small,
 * the caption is shortened with an ellipsis and the full text becomes the tooltip. One timer does
 * two jobs. While the pointer is over the button, it checks whether the pointer has left so the
 * raised edge can be cleared. While the left button is held and ClickOnMouseHold is set, it
 * repeats Click, first after 400 ms and then every 50 ms. Click comes on press or on release
 * inside the button, depending on ClickOnMouseDown; Down, Enter or Space also emit it.
 */
#include "controls/FlatButton_.h"

#include "abi/VirtualKeys.h"
#include "controls/WinApi_.h"
#include "core/Bug_.h"
#include "platform/OleColor.h"
#include "platform/Twips.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {
// Hover tracking runs at this interval until the first press sets another.
constexpr int TrackingInterval = 200;
// Delay from the press to the first repeated Click; RepeatInterval paces the rest. Whichever was
// set last stays as the hover checking interval.
constexpr int FirstRepeatDelay = 400;
constexpr int RepeatInterval = 50;
} // namespace

FlatButton_::FlatButton_(QWidget *parent)
    : QWidget(parent)
{
    // The single timer used for hover checking and hold repeats; its timeouts run with errors
    // ignored.
    Timer1 = new QTimer(this);
    Timer1->setInterval(TrackingInterval);
    connect(Timer1, &QTimer::timeout, this, [this] { IgnoreErrors([this] { Timer1_Timer(); }); });
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
}

FlatButton_::~FlatButton_() = default;

void FlatButton_::setCaption(const QString &sNew)
{
    m_caption = sNew;
    FollowCaptionFit();
    WinApi_::InvalidateWholeWindow(this);
}

void FlatButton_::setGlyph(const QString &sNew)
{
    m_glyph = sNew;
    FollowCaptionFit();
    WinApi_::InvalidateWholeWindow(this);
}

// Created on first request and shared, so a caller may change the returned font in place; Refresh
// then picks up the new metrics for the tooltip.
std::shared_ptr<QFont> FlatButton_::GlyphFont()
{
    if (!m_glyphFont)
        m_glyphFont = std::make_shared<QFont>();
    return m_glyphFont;
}

void FlatButton_::setGlyphFont(std::shared_ptr<QFont> fontNew)
{
    m_glyphFont = std::move(fontNew);
    FollowCaptionFit();
}

void FlatButton_::setAlignment(qint32 algnNew)
{
    m_alignment = algnNew;
}

void FlatButton_::Refresh()
{
    // A glyph font changed in place is seen here.
    FollowCaptionFit();
    repaint();
}

bool FlatButton_::pointerIsOver() const
{
    return WinApi_::WindowUnderCursor() == this;
}

bool FlatButton_::leftButtonDown() const
{
    return WinApi_::IsKeyDown(VK::LButton);
}

// On each timeout, a pointer that has left gets a repaint without the edge and the checking stops.
// A held left button with ClickOnMouseHold switches to the fast interval and repeats Click. With
// the pointer over and no hold, the timer simply keeps checking.
void FlatButton_::Timer1_Timer()
{
    if (!pointerIsOver()) {
        WinApi_::InvalidateWholeWindow(this);
        Timer1->stop();
    } else if (leftButtonDown() && ClickOnMouseHold) {
        Timer1->start(RepeatInterval);
        emit Click();
    }
}

// Places glyph and caption as one run. The caption may use the width less the glyph and a pixel on
// each side: a 100-pixel button with a 16-pixel glyph leaves 82 pixels, so a 90-pixel caption is
// elided to fit. Glyph and caption are each centred vertically for their own font.
FlatButton_::Layout FlatButton_::layout() const
{
    Layout run;
    // Without a glyph font of its own the glyph is drawn in the control's font.
    run.glyphFont = m_glyphFont ? *m_glyphFont : font();
    const QFontMetricsF captionMetrics(font(), this);
    const QFontMetricsF glyphMetrics(run.glyphFont, this);
    const qreal glyphWidth = glyphMetrics.horizontalAdvance(m_glyph);
    // The run keeps a pixel clear of each edge.
    const qreal room = width() - 2 - glyphWidth;
    run.caption = m_caption;
    if (captionMetrics.horizontalAdvance(m_caption) > room)
        run.caption = captionMetrics.elidedText(m_caption, Qt::ElideRight, std::max<qreal>(0, room));
    const qreal captionWidth = captionMetrics.horizontalAdvance(run.caption);
    run.width = captionWidth + glyphWidth;
    run.height = qMax(captionMetrics.height(), glyphMetrics.height());

    // While pressed, the run shifts one pixel right and down for a pushed look.
    const qreal p = m_pressed ? 1 : 0;
    qreal x = 0;
    switch (m_alignment) {
    case 0:
        x = 1 + p;
        break;
    case 1:
        // Right alignment ends the run at the right edge; centring splits the spare width evenly
        // on both sides.
        x = width() - run.width + p;
        break;
    case 2:
        x = (width() - run.width) / 2 + p;
        break;
    default:
        break; // an unknown alignment draws from the left edge
    }
    run.glyphAt = QPointF(x, (height() - glyphMetrics.height()) / 2 + p);
    run.captionAt = QPointF(x + glyphWidth, (height() - captionMetrics.height()) / 2 + p);
    return run;
}

QRectF FlatButton_::textBounds() const
{
    const Layout run = layout();
    return QRectF(run.glyphAt.x(), qMin(run.glyphAt.y(), run.captionAt.y()), run.width, run.height);
}

QString FlatButton_::ShownCaption() const
{
    return layout().caption;
}

// Width needed to show the caption whole beside the glyph, matching the room layout() allows: the
// ceiling of the two advances plus the two clear pixels. A 16-pixel glyph and a 57.3-pixel caption
// give 76, which leaves 58 pixels of room.
int FlatButton_::WidthFor(const QString &caption) const
{
    const QFont glyphFont = m_glyphFont ? *m_glyphFont : font();
    const qreal run = QFontMetricsF(glyphFont, this).horizontalAdvance(m_glyph) +
                      QFontMetricsF(font(), this).horizontalAdvance(caption);
    return int(std::ceil(run)) + 2;
}

// The tooltip carries the full caption only while layout() shows it shortened, and is cleared once
// it fits again. It is called after changes to caption, glyph, glyph font, control font or size.
void FlatButton_::FollowCaptionFit()
{
    const QString shown = ShownCaption();
    setToolTip(shown == m_caption ? QString() : m_caption);
}

void FlatButton_::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FollowCaptionFit();
}

void FlatButton_::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        FollowCaptionFit();
}

void FlatButton_::paintEvent(QPaintEvent *)
{
    IgnoreErrors([this] {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        const Layout run = layout();
        painter.setFont(run.glyphFont);
        // Positions from layout() are the tops of the text, so the ascent is added to reach the
        // baseline that drawText expects.
        painter.drawText(run.glyphAt + QPointF(0, QFontMetricsF(run.glyphFont, this).ascent()), m_glyph);
        painter.setFont(font());
        painter.drawText(run.captionAt + QPointF(0, QFontMetricsF(font(), this).ascent()), run.caption);

        if (pointerIsOver()) {
            paintEdge(painter);
            // Hover tracking keeps its current interval; a running timer is left alone
            // so that repainting never delays a repeat.
            if (!Timer1->isActive())
                Timer1->start();
        }
        if (m_hasFocus)
            WinApi_::DrawFocusRectangle(&painter, 1, 1, width() - 2, height() - 2, Twips::ScaleMode::Pixels);
    });
}

// Draws a one-pixel frame, light at top and left and dark at bottom and right; the colours swap
// for the sunken look.
void FlatButton_::paintEdge(QPainter &painter)
{
    const QColor shadow = OleColor::toQColor(OleColor::Sys::ButtonShadow);
    const QColor highlight = OleColor::toQColor(OleColor::Sys::ButtonHighlight);
    // The sunken look follows the physical button, the text offset the pressed flag.
    const bool sunken = leftButtonDown();
    const QColor topLeft = sunken ? shadow : highlight;
    const QColor bottomRight = sunken ? highlight : shadow;
    const int right = width() - 1;
    const int bottom = height() - 1;
    painter.setPen(topLeft);
    painter.drawLine(0, 0, right, 0);
    painter.drawLine(0, 0, 0, bottom);
    painter.setPen(bottomRight);
    painter.drawLine(0, bottom, right, bottom);
    painter.drawLine(right, 0, right, bottom);
}

// Shared by single and double presses. It emits MouseDown, then Click when ClickOnMouseDown is
// set, and then arms the timer for the first repeat.
void FlatButton_::UserControl_MouseDown(const QString &routine)
{
    DeferredErrors errors(routine);
    m_pressed = true;
    const int hidesBefore = m_hides;
    errors.step([this] { emit MouseDown(); });
    if (ClickOnMouseDown)
        errors.step([this] { emit Click(); });
    // A host that hides the button from its Click (a scroll button at the end of
    // its list) has ended the press already.
    if (m_hides == hidesBefore)
        Timer1->start(FirstRepeatDelay);
    WinApi_::InvalidateWholeWindow(this);
}

void FlatButton_::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    m_clickArmed = true;
    UserControl_MouseDown(QStringLiteral("FlatButton_.UserControl_MouseDown()"));
}

void FlatButton_::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    // The second press of a double click is a press of its own, so a fast second
    // press still scrolls or drops down; it is not followed by an ordinary click.
    m_clickArmed = false;
    UserControl_MouseDown(QStringLiteral("FlatButton_.UserControl_DblClick()"));
}

void FlatButton_::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    // A Click on release needs a press that armed it and a release inside the button, so moving
    // off before letting go cancels it.
    const bool click = m_clickArmed && rect().contains(event->position().toPoint());
    m_clickArmed = false;
    {
        DeferredErrors errors(QStringLiteral("FlatButton_.UserControl_MouseUp()"));
        m_pressed = false;
        // Stopping the timer ends the repeats; the repaint below restarts hover checking at the
        // current interval if the pointer is still over.
        Timer1->stop();
        errors.step([this] { emit MouseUp(); });
        WinApi_::InvalidateWholeWindow(this);
    }
    // With ClickOnMouseDown set, the press already emitted Click, so the release does not emit
    // another.
    if (click && !ClickOnMouseDown) {
        DeferredErrors errors(QStringLiteral("FlatButton_.UserControl_Click()"));
        errors.step([this] { emit Click(); });
    }
}

// Each move repaints; a repaint with the pointer over draws the edge and starts hover checking.
void FlatButton_::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    WinApi_::InvalidateWholeWindow(this);
}

void FlatButton_::keyPressEvent(QKeyEvent *event)
{
    // Down arrow, Enter or Space emit Click at once, whatever ClickOnMouseDown says. Other keys go
    // to QWidget, which passes them on to the parent.
    const bool down = VirtualKeys::fromEvent(event) == VK::Down;
    const QString text = event->text();
    const bool enterOrSpace = text == QLatin1String("\r") || text == QLatin1String(" ");
    if (!down && !enterOrSpace) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    DeferredErrors errors(down ? QStringLiteral("FlatButton_.UserControl_KeyDown()")
                               : QStringLiteral("FlatButton_.UserControl_KeyPress()"));
    errors.step([this] { emit Click(); });
}

void FlatButton_::focusInEvent(QFocusEvent *event)
{
    // m_hasFocus decides whether paintEvent draws the focus rectangle, inset one pixel.
    m_hasFocus = true;
    WinApi_::InvalidateWholeWindow(this);
    QWidget::focusInEvent(event);
}

void FlatButton_::focusOutEvent(QFocusEvent *event)
{
    m_hasFocus = false;
    WinApi_::InvalidateWholeWindow(this);
    QWidget::focusOutEvent(event);
}

void FlatButton_::hideEvent(QHideEvent *event)
{
    // A hidden button gets no mouse-up: end the repetition and the pressed look here.
    Timer1->stop();
    m_pressed = false;
    m_clickArmed = false;
    // Counting hides lets UserControl_MouseDown tell whether its own signals hid the button.
    ++m_hides;
    QWidget::hideEvent(event);
}
