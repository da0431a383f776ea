/*
 * Draws a button from three pictures recoloured to the desktop palette. LoadBitmaps does the
 * recolouring once and keeps the results, and paintEvent picks one by the button's state, so a new
 * palette shows only after the pictures are loaded again.
 */
#include "frame/CControllerButton.h"

#include "platform/ResourceBundle.h"

#include <QPainter>

QImage Map3DColors(QImage picture, const QPalette& palette) {
    // Gives each pixel the layout of a QRgb. The comparisons below include alpha, so only fully
    // opaque pixels are recoloured.
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb face = palette.color(QPalette::Active, QPalette::Button).rgba();
    const QRgb light = palette.color(QPalette::Active, QPalette::Light).rgba();
    const QRgb shadow = palette.color(QPalette::Active, QPalette::Dark).rgba();
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            switch (line[x]) {
            case qRgb(192, 192, 192):
                line[x] = face;
                break;
            case qRgb(255, 255, 255):
                line[x] = light;
                break;
            case qRgb(128, 128, 128):
                line[x] = shadow;
                break;
            default:
                break;
            }
        }
    }
    return picture;
}

void CControllerButton::LoadBitmaps(const platform::ResourceBundle& bundle, UINT first) {
    for (UINT i = 0; i < m_faces.size(); ++i)
        m_faces[i] = Map3DColors(bundle.LoadBitmap(first + i), palette());
    update();
}

CControllerButton::Face CControllerButton::ShownFace() const {
    // Disabled is tested first and wins over pressed.
    if (!isEnabled())
        return kDisabled;
    return isDown() ? kDown : kUp;
}

QSize CControllerButton::sizeHint() const {
    return m_faces[kUp].isNull() ? QSize(23, 18) : m_faces[kUp].size();
}

void CControllerButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QImage& face = m_faces[ShownFace()];
    // Until LoadBitmaps has supplied a picture, the button is a plain area in the button colour.
    if (face.isNull()) {
        painter.fillRect(rect(), palette().button());
        return;
    }
    painter.drawImage(QPoint(0, 0), face);
}
