/*
 * A bitmap button that works either as a push button or as a toggle, and can also unfold into a
 * taller panel that shows other dialog items. Slot 0 holds the raised face and slot 1 the pressed
 * one; m_bDown picks which is painted, while m_bArmed decides whether a release counts as a click.
 * Mouse handlers change these flags and report through ZN_PUSHED. InitButtonValue sets the mode
 * and the module the faces come from.
 */
#include "Controls/CZelBtn.h"

#include "SkinResources.h"
#include "SysColors.h"

#include "platform/DialogItems.h"

#include <QPainter>

#include <algorithm>

namespace {

// Replaces the grey, dark grey, black and white entries of a face's colour table by the
// button face, shadow, dark shadow and highlight colours.
void Recolor(QImage& face, const QRgb (&sysColors)[4]) {
    QList<QRgb> table = face.colorTable();
    for (QRgb& entry : table) {
        // Only pure greys are candidates: (192, 192, 192) becomes the button face colour, while
        // (192, 192, 0) stays.
        const int r = qRed(entry);
        if (r != qGreen(entry) || r != qBlue(entry)) {
            continue;
        }
        switch (r) {
        case 192:
            entry = sysColors[0];
            break;
        case 128:
            entry = sysColors[1];
            break;
        case 0:
            entry = sysColors[2];
            break;
        case 255:
            entry = sysColors[3];
            break;
        default:
            break;
        }
    }
    face.setColorTable(table);
}

} // namespace

CZelBtn::CZelBtn(QWidget* parent) : CControlBase(parent) {
    using controls::SysColor;
    // Recolor picks these colours by index, so their order must match its cases.
    const SysColor roles[4] = {SysColor::BtnFace, SysColor::BtnShadow, SysColor::DkShadow3D,
                               SysColor::BtnHighlight};
    for (int i = 0; i < 4; ++i) {
        m_sysColors[i] = controls::GetSysColor(*this, roles[i]).rgb();
    }
}

void CZelBtn::InitButtonValue(SkinModule module, SkinPalette palette, BOOL push, const char* up,
                              const char* down, const char* face3, const char* face4,
                              BOOL recolor) {
    m_bPush = push != 0;
    m_hFaceModule = module;
    m_bRecolor = recolor;
    m_palette = palette;
    m_bDropOpen = FALSE;
    // Comes last because LoadFace reads the module and the recolour flag set above.
    LoadFaces({up, down, face3, face4});
}

void CZelBtn::SetButtonFace(const char* up, const char* down, const char* face3,
                            const char* face4) {
    LoadFaces({up, down, face3, face4});
    update();
}

void CZelBtn::LoadFaces(const char* const (&names)[kFaces]) {
    for (int slot = 0; slot < kFaces; ++slot) {
        // A null name keeps the face already in that slot, so a caller can replace some faces
        // only.
        if (names[slot] != nullptr) {
            LoadFace(slot, names[slot]);
        }
    }
}

void CZelBtn::LoadFace(int slot, const char* name) {
    QImage face = controls::LoadModuleBitmap(m_hFaceModule, name);
    if (m_bRecolor && !face.isNull()) {
        Recolor(face, m_sysColors);
    }
    // A null image is stored as well; paintEvent then draws nothing for that state.
    m_faces[slot] = face;
}

void CZelBtn::SetCheckBox(BOOL state) {
    m_bDown = m_bArmed = state != 0;
    update();
}

void CZelBtn::paintEvent(QPaintEvent*) {
    // The face drawn must cover the whole button; a smaller one would show stale pixels.
    const QImage& face = m_faces[m_bDown ? 1 : 0];
    if (face.isNull() || face.width() < width() || face.height() < height()) {
        return;
    }
    QPainter dc(this);
    if (isEnabled()) {
        controls::DrawSkinImage(dc, face, rect());
        return;
    }
    // A disabled button shows its face in grey, washed out.
    controls::DrawSkinImage(dc, face.convertToFormat(QImage::Format_Grayscale8), rect());
    // White at opacity 110 of 255 lifts black to a grey of about 110 and leaves white as it is.
    dc.fillRect(rect(), QColor(255, 255, 255, 110));
}

void CZelBtn::OnLButtonDown(UINT, QPoint) {
    m_bHeld = TRUE;
    // A toggle flips and reports its new state on the press itself. A push button reports on
    // release, or every 100 ms while held if auto-repeat is on.
    if (!m_bPush) {
        m_bDown = !m_bDown;
        m_bArmed = m_bDown;
        SendNotification(ZN_PUSHED, m_bDown);
        update();
        return;
    }
    m_bDown = m_bArmed = TRUE;
    if (m_bAutoRepeat) {
        SetTimer(kRepeatTimer, 100);
    }
    update();
}

void CZelBtn::OnTimer(UINT nIDEvent) {
    if (nIDEvent == kRepeatTimer) {
        SendNotification(ZN_PUSHED, m_bDown);
    }
}

void CZelBtn::OnMouseMove(UINT nFlags, QPoint point) {
    CControlBase::OnMouseMove(nFlags, point);
    if (!m_bPush || !m_bHeld || (nFlags & MK_LBUTTON) == 0) {
        return;
    }
    const bool inside = rect().contains(point);
    // Acts only when the pointer crosses the edge: dragging off raises and disarms the button,
    // coming back presses it again.
    if (inside != bool(m_bArmed)) {
        m_bDown = m_bArmed = inside;
        update();
    }
}

void CZelBtn::OnLButtonUp(UINT, QPoint) {
    m_bHeld = FALSE;
    if (!m_bPush) {
        return;
    }
    m_bDown = FALSE;
    update();
    // Stopped even when the owner switched auto-repeat off while the button was held.
    KillTimer(kRepeatTimer);
    // A release after dragging off finds the button disarmed and sends nothing. The flag is
    // cleared before the notification goes out, so its receiver already finds the button at rest.
    if (m_bArmed) {
        m_bArmed = FALSE;
        SendNotification(ZN_PUSHED, 0);
    }
}

// Opens or closes the panel, depending on m_bDropOpen. Field 1 of the skin string is the number of
// heights and the next fields are the heights: "3/20/60/100" sets the first three, and the fourth
// stays at the present height. Opening steps through heights 1, 2, 3 and closing through 2, 1, 0.
void CZelBtn::SetDownBtn(SkinModule module, int id, int count, const int* ids) {
    LoadSkinString(module, id);
    int heightCount = 0;
    GetSkinInt(heightCount, 1);
    // Limits the loop below to the four places in the array.
    heightCount = std::clamp(heightCount, 0, 4);
    // Heights the skin does not give keep the button's present height.
    int heights[4] = {height(), height(), height(), height()};
    for (int k = 0; k < heightCount; ++k) {
        GetSkinInt(heights[k], k + 2);
    }
    m_hFaceModule = module;
    if (!m_bDropOpen) {
        const int steps[3] = {heights[1], heights[2], heights[3]};
        const char* const faces[3] = {"IDB_DROPBTN1U", "IDB_DROPBTN2U", "IDB_DROPBTN3U"};
        AnimateDrop(steps, faces, "IDB_DROPBTN3D");
        update();
        m_bDropOpen = TRUE;
        // Items appear only once the panel has its full height, and on closing they are hidden
        // before it shrinks.
        ShowItems(count, ids, true);
    } else {
        ShowItems(count, ids, false);
        const int steps[3] = {heights[2], heights[1], heights[0]};
        const char* const faces[3] = {"IDB_DROPBTN2U", "IDB_DROPBTN1U", "IDB_DROPBTN0U"};
        AnimateDrop(steps, faces, "IDB_DROPBTN0D");
        update();
        m_bDropOpen = FALSE;
    }
}

void CZelBtn::AnimateDrop(const int* heights, const char* const* upFaces, const char* lastDown) {
    for (int k = 0; k < 3; ++k) {
        const QRect g = geometry();
        // The bottom edge stays put and the button grows upwards: top 100 and height 20 become top
        // 60 at height 60, with the bottom at 119 both times.
        setGeometry(g.left(), g.bottom() + 1 - heights[k], g.width(), heights[k]);
        LoadFace(0, upFaces[k]);
        if (k == 2) {
            LoadFace(1, lastDown);
        }
        if (QWidget* parent = parentWidget()) {
            // Painted at once, because update() would merge the three steps and only the last
            // would be seen.
            parent->repaint();
        }
    }
}

void CZelBtn::ShowItems(int count, const int* ids, bool show) {
    QWidget* parent = parentWidget();
    if (parent == nullptr || ids == nullptr) {
        return;
    }
    // The list ends at count or at the first 0, whichever comes first; ids without an item are
    // skipped.
    for (int i = 0; i < count && ids[i] != 0; ++i) {
        if (QWidget* item = platform::GetDlgItem(parent, ids[i])) {
            item->setVisible(show);
        }
    }
}
