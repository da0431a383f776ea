/*
 * Keeps a picture of the control's client area and copies it to the screen, so painting costs no
 * drawing of its own. A skin change or a resize only marks the picture stale; the next paint or
 * notice then rebuilds it as background, grid and the subclass's points, in that order. Notices
 * from the recogniser arrive through the message window and let the subclass draw onto the
 * existing picture.
 */
#include "CHrkDisplay.h"

#include "CHrkRecognizer.h"
#include "TonegrabModule.h"

#include "platform/GuiThread.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

// The pen styles of the grid as the skin numbers them: solid, dash, dot, dash-dot,
// dash-dot-dot, none.
Qt::PenStyle PenStyleOf(int style) {
    static constexpr Qt::PenStyle styles[] = {Qt::SolidLine,   Qt::DashLine,       Qt::DotLine,
                                              Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen};
    return style >= 0 && style < 6 ? styles[style] : Qt::SolidLine;
}

// QColor::rgb() sets alpha to 255, so the colour compares equal to a pixel read back from the
// canvas.
QRgb Opaque(COLORREF color) {
    return controls::ToQColor(color).rgb();
}

} // namespace

CHrkDisplay::CHrkDisplay(QWidget* parent, const char* className, bool verticalGrid)
    : CControlBase(parent), platform::MessageWindow(className, {}, nullptr),
      m_verticalGrid(verticalGrid) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (CHrkRecognizer* recognizer = CTonegrabApp::Recognizer())
        recognizer->AddListener(Handle());
}

CHrkDisplay::~CHrkDisplay() {
    // Unregisters while the handle still exists; the recogniser may be absent.
    if (CHrkRecognizer* recognizer = CTonegrabApp::Recognizer())
        recognizer->RemoveListener(Handle());
    DestroyWindow();
}

void CHrkDisplay::ReadGridSkin(int majorField, int majorColorField, int minorField,
                               int minorColorField) {
    GetSkinTriple(m_majorGridOn, m_majorStep, m_majorPenStyle, majorField);
    GetSkinColor(m_majorGridColor, majorColorField);
    GetSkinTriple(m_minorGridOn, m_minorStep, m_minorPenStyle, minorField);
    GetSkinColor(m_minorGridColor, minorColorField);
    // The skin readers write the members directly, bypassing SetAndRepaint, so the picture is
    // marked stale here.
    m_dirty = true;
    update();
}

void CHrkDisplay::SetPoint(int x, int y, QRgb color, QRgb& saved) {
    if (x < 0 || y < 0 || x >= m_canvas.width() || y >= m_canvas.height())
        return;
    const QRgb under = m_canvas.pixel(x, y);
    // Redrawing a point in its own colour keeps the pixel saved earlier. Where points of different
    // colours share a pixel, the later one saves the earlier one's colour, so they must be
    // restored in reverse order.
    if (under != color)
        saved = under;
    m_canvas.setPixel(x, y, color);
}

void CHrkDisplay::RestorePoint(int x, int y, QRgb saved) {
    if (saved == kNothingSaved || x < 0 || y < 0 || x >= m_canvas.width() || y >= m_canvas.height())
        return;
    m_canvas.setPixel(x, y, saved);
}

// Lines pass through the centre: the first one lies at (size / 2) % spacing.
void CHrkDisplay::DrawGrid() {
    QPainter dc(&m_canvas);
    const struct {
        int on;
        int spacing;
        int style;
        COLORREF color;
    } grids[] = {{m_minorGridOn, m_minorStep, m_minorPenStyle, m_minorGridColor},
                 {m_majorGridOn, m_majorStep * m_minorStep, m_majorPenStyle, m_majorGridColor}};
    // Major lines come second, to lie over the minor ones. With steps 5 and 10 they are 50 apart;
    // at width 320 the first is at 160 % 50 = 10 and the fourth at the centre, 160.
    for (const auto& grid : grids) {
        if (!grid.on || grid.spacing <= 0)
            continue;
        dc.setPen(QPen(controls::ToQColor(grid.color), 1, PenStyleOf(grid.style)));
        if (m_verticalGrid) {
            for (int x = (m_width / 2) % grid.spacing; x < m_width; x += grid.spacing)
                dc.drawLine(x, 0, x, m_height - 1);
        }
        for (int y = (m_height / 2) % grid.spacing; y < m_height; y += grid.spacing)
            dc.drawLine(0, y, m_width - 1, y);
    }
}

void CHrkDisplay::Rebuild() {
    // At least one pixel each way, since an empty QImage cannot be painted on.
    m_canvas = QImage(std::max(m_width, 1), std::max(m_height, 1), QImage::Format_RGB32);
    m_canvas.fill(Opaque(m_bkColor));
    DrawGrid();
    m_dirty = false;
    OnRedraw();
}

LRESULT CHrkDisplay::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    platform::AssertGuiThread();
    if (message == WM_COMMAND && wParam == HRK_NOTICE && lParam == LPARAM(Handle())) {
        // Rebuilding first gives OnNotice a canvas of the current size.
        if (m_dirty)
            Rebuild();
        OnNotice();
        update();
    }
    return 0;
}

void CHrkDisplay::paintEvent(QPaintEvent* e) {
    if (m_dirty)
        Rebuild();
    QPainter dc(this);
    dc.drawImage(e->rect(), m_canvas, e->rect());
}

void CHrkDisplay::resizeEvent(QResizeEvent* e) {
    m_width = width();
    m_height = height();
    m_dirty = true;
    // The new size is set by now, but the canvas keeps its old one until the rebuild.
    OnSized();
    CControlBase::resizeEvent(e);
}
