/*
 * Each valid frame from the sink becomes a QImage, is counted and asks for a repaint; painting
 * stretches the newest image over the widget. The geometry is either a set rectangle or the
 * parent's contents, whose changes arrive through an event filter.
 */
#include "video/VideoPicture.h"

#include <QEvent>
#include <QPainter>
#include <QVideoFrame>
#include <QVideoSink>

VideoPicture::VideoPicture(QWidget* parent, QVideoSink& sink) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt clears nothing under an opaque widget, so paintEvent has to cover the whole rectangle;
    // black does it until a frame has come.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&sink, &QVideoSink::videoFrameChanged, this, &VideoPicture::TakeFrame);
    parent->installEventFilter(this);
    SetDestination({});
    lower();
}

void VideoPicture::SetDestination(const QRect& destination) {
    m_destination = destination;
    setGeometry(destination.isEmpty() ? parentWidget()->contentsRect() : destination);
}

void VideoPicture::TakeFrame(const QVideoFrame& frame) {
    if (!frame.isValid())
        return;
    m_frame = frame.toImage();
    ++m_frames;
    update();
}

void VideoPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_frame.isNull())
        painter.fillRect(rect(), Qt::black);
    else
        painter.drawImage(rect(), m_frame);
}

bool VideoPicture::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && m_destination.isEmpty() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::ContentsRectChange))
        setGeometry(parentWidget()->contentsRect());
    return QWidget::eventFilter(watched, event);
}
