#include "CAboutDlg.h"

#include "platform/ResourceBundle.h"

#include <QPainter>

namespace {

constexpr UINT IDT_ABOUT = 100;
constexpr UINT IDB_PICTURE = 193;
constexpr int IDC_PICTURE_FRAME = 1380;

} // namespace

CAboutDlg::CAboutDlg(const platform::ResourceBundle& bundle, QWidget* parent)
    : TemplateDialog(bundle, IDT_ABOUT, parent), m_bitmap(bundle.LoadBitmap(IDB_PICTURE)) {}

QRect CAboutDlg::PictureRect() const {
    const QWidget* frame = GetDlgItem(IDC_PICTURE_FRAME);
    if (frame == nullptr)
        return {};
    const QRect area(frame->mapTo(this, QPoint(0, 0)), frame->size());
    return {area.left() + 10, area.top() + 10, area.width() - 21, area.height() - 21};
}

void CAboutDlg::paintEvent(QPaintEvent* event) {
    TemplateDialog::paintEvent(event);
    const QRect target = PictureRect();
    if (target.isEmpty() || m_bitmap.isNull())
        return;
    QPainter painter(this);
    // Scaled smoothly: a thin staff line must not drop out when the picture is drawn smaller.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_bitmap);
}
