/*
 * Loads the picture once at construction and draws it on each paint, into a rectangle worked out
 * anew from the picture frame's place. Without a frame or a bitmap only the dialog's own painting
 * remains.
 */
#include "CAboutDlg.h"

#include "rOstraIds.h"

#include "platform/ResourceBundle.h"

#include <QPainter>

CAboutDlg::CAboutDlg(const platform::ResourceBundle& bundle, QWidget* parent)
    : TemplateDialog(bundle, dlg::About, parent), m_bitmap(bundle.LoadBitmap(bitmap::Splash)) {}

QRect CAboutDlg::PictureRect() const {
    const QWidget* frame = GetDlgItem(ctl::about::PictureFrame);
    if (frame == nullptr)
        return {};
    // In dialog coordinates, which the painter uses. A frame of 200 by 100 leaves a picture of 179
    // by 79.
    const QRect area(frame->mapTo(this, QPoint(0, 0)), frame->size());
    return {area.left() + 10, area.top() + 10, area.width() - 21, area.height() - 21};
}

void CAboutDlg::paintEvent(QPaintEvent* event) {
    // The base class paints first, so that the picture lies on top.
    TemplateDialog::paintEvent(event);
    const QRect target = PictureRect();
    if (target.isEmpty() || m_bitmap.isNull())
        return;
    QPainter painter(this);
    // Scaled smoothly: a thin staff line must not drop out when the picture is drawn smaller.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_bitmap);
}
