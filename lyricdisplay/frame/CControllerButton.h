#pragma once
// A button of the controller window, drawn from three pictures of the display's bundle: up,
// down (while pressed) and disabled, in the desktop's 3D colours. Its caption names it for tool
// tips and accessibility; the picture shows what it does.
// Thread: the user-interface thread.

#include <records/WinTypes.h>

#include <QAbstractButton>
#include <QImage>

#include <array>

namespace platform {
class ResourceBundle;
}

// The picture with its 3D colours made the palette's own: light grey (192) the button face,
// white the light and grey (128) the shadow; other colours stay.
QImage Map3DColors(QImage picture, const QPalette& palette);

class CControllerButton final : public QAbstractButton {
public:
    enum Face { kUp = 0, kDown = 1, kDisabled = 2 };

    explicit CControllerButton(QWidget* parent) : QAbstractButton(parent) {}

    // The faces are the bitmaps first, first + 1 and first + 2 of the bundle.
    void LoadBitmaps(const platform::ResourceBundle& bundle, UINT first);
    const QImage& FaceImage(Face face) const { return m_faces[face]; }
    // The face drawn now.
    Face ShownFace() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<QImage, 3> m_faces;
};
