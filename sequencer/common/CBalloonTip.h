#pragma once
// A speech-balloon callout with a short text, drawn straight onto a view's backing image with
// its tail touching a point, which keeps what lay under it and puts it back when it moves or
// hides. It is no window: the note editors draw it while the user drags, to show the position
// and value under the pointer, and the controller graph draws its stroke into the saved
// background so that hiding the balloon shows the stroke.
//
// GUI thread. The caller repaints the image's changed area (LastRect()) on its widget.

#include <records/WinTypes.h>

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRect>
#include <QString>

#include <array>

class CBalloonTip {
public:
    // Corner codes: where the tail's tip sits on the body.
    static constexpr BYTE CORNER_LOWER_RIGHT = 3;
    static constexpr BYTE CORNER_UPPER_RIGHT = 6;
    static constexpr BYTE CORNER_LOWER_LEFT = 9;
    static constexpr BYTE CORNER_UPPER_LEFT = 12;

    CBalloonTip() = default;

    // shape: 1 an ellipse with a tail, 0 a rounded rectangle. option: for the ellipse, 1 leaves
    // the body unfilled (outline only); for the rounded rectangle, 1 fills it with the fill
    // colour. Colours are 0x00BBGGRR. mode 0 moves through an off-screen buffer, 1 directly.
    BOOL Create(int width, int height, BYTE mode, int shape, int option, DWORD outlineColor,
                DWORD fillColor);

    // Shows (how -1), moves (0) or hides (1) the balloon with its tip at (x, y), choosing the
    // corner that keeps the body inside area. FALSE for any other how.
    BOOL ShowInRect(QImage& target, int x, int y, const QString& text, const QRect& area, int how,
                    int toggle);
    // The corner that leans the body toward the middle.
    BOOL ShowBySide(QImage& target, int x, int y, const QString& text, BOOL right, BOOL lower,
                    int how, int toggle);
    BOOL ShowAt(QImage& target, int x, int y, const QString& text, BYTE corner, int how,
                int toggle);
    // The corner ShowInRect takes for a tip at (x, y) inside area, and where the body then lies;
    // a view that paints the balloon itself last in each paint uses them with Draw.
    BYTE CornerInRect(int x, int y, const QRect& area) const;
    QRect BodyAt(int x, int y, BYTE corner) const;
    // Puts back what lay under the balloon at its last place.
    BOOL Hide(QImage& target);
    // Saves the area at (x, y) and draws the balloon and its text there.
    BOOL Draw(QImage& target, int x, int y, const QString& text, BYTE corner);

    // What lies under the balloon, and the top left of the area it was saved from.
    QImage& Background() { return m_background; }
    QPoint BackgroundOrigin() const { return m_lastRect.topLeft(); }
    // Where the balloon was last drawn (empty when hidden).
    const QRect& LastRect() const { return m_lastRect; }
    BYTE LastCorner() const { return m_lastCorner; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    QPainterPath Outline(BYTE corner) const;
    int MaskIndex(BYTE corner) const;
    void Restore(QImage& target, const QPoint& at) const;
    BOOL MoveBuffered(QImage& target, const QString& text, BYTE corner, int toggle);

    BYTE m_mode = 0;
    BYTE m_lastCorner = CORNER_LOWER_RIGHT;
    int m_shape = 1;
    int m_option = 0;
    bool m_shown = false;
    int m_width = 150;
    int m_height = 100;
    double m_cx = 0, m_cy = 0;
    QPointF m_base1, m_base2; // tail base offsets from the centre, corner 3
    int m_insetX = 0, m_insetY = 0;
    double m_cornerW = 0, m_cornerH = 0;
    QRect m_lastRect;
    QRect m_newRect;
    QImage m_buffer; // the off-screen union buffer of a move in mode 0
    QRect m_bufferRect;
    QImage m_background;
    std::array<QImage, 4> m_masks;
    QColor m_outline = Qt::black;
    QColor m_fill = QColor(0xFF, 0xFF, 0xC0);
    bool m_created = false;
};
