#pragma once
// The picture of a playing clip: a plain child widget that paints the latest frame of its video
// sink, stretched over its rectangle (by default the parent's contents rectangle). Being an
// ordinary child (not a native window) it lies under the display's transparent panes, so the lyrics
// are drawn over the video. It follows its parent's size while it shows the whole destination, and
// lets mouse events through.
//
// Thread: the user-interface thread (frames arrive there by queued signals).

#include <QImage>
#include <QWidget>

class QVideoFrame;
class QVideoSink;

class VideoPicture final : public QWidget {
    Q_OBJECT

public:
    VideoPicture(QWidget* parent, QVideoSink& sink);

    // The parent's contents (destination empty) or a rectangle of it.
    void SetDestination(const QRect& destination);
    // Frames painted since the picture was made.
    int FramesShown() const { return m_frames; }
    const QImage& Frame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TakeFrame(const QVideoFrame& frame);

    QImage m_frame;
    QRect m_destination;
    int m_frames = 0;
};
