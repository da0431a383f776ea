#pragma once
// A bitmap button: a push button (with optional auto-repeat) or a toggle, drawn from faces
// of the owner's bundle; it can also grow and shrink to open a panel of its parent.
// Notifies code 5: on release inside (lParam 0), every 100 ms while held with auto-repeat
// (lParam 1 inside, 0 outside), or on a toggle's press (lParam the new state).

#include "Controls/CControlBase.h"

#include <QImage>

class CZelBtn : public CControlBase {
    Q_OBJECT

public:
    explicit CZelBtn(QWidget* parent = nullptr);

    // In push mode, a notification every 100 ms while the button is held.
    bool m_bAutoRepeat = false;

    // Push mode (1) or toggle (0), the module and palette of the faces, and the four face
    // names; each named face is loaded (null names leave their slot). No repaint.
    void InitButtonValue(SkinModule module, SkinPalette palette, BOOL push, const char* up,
                         const char* down, const char* face3, const char* face4, BOOL recolor);
    // New faces from the stored module; repaints.
    void SetButtonFace(const char* up, const char* down, const char* face3, const char* face4);
    void SetCheckBox(BOOL state);
    BOOL GetCheckBox() const { return m_bArmed; }
    // Grows the button through the heights of skin string id to show the parent's items ids
    // (up to count, ending at a 0 id), or shrinks it back and hides them when open.
    void SetDownBtn(SkinModule module, int id, int count, const int* ids);

protected:
    void paintEvent(QPaintEvent* e) override;
    void OnLButtonDown(UINT nFlags, QPoint point) override;
    void OnLButtonUp(UINT nFlags, QPoint point) override;
    void OnMouseMove(UINT nFlags, QPoint point) override;
    void OnTimer(UINT nIDEvent) override;

private:
    static constexpr UINT kRepeatTimer = 100;
    static constexpr int kFaces = 4;

    void LoadFace(int slot, const char* name);
    void LoadFaces(const char* const (&names)[kFaces]);
    // Steps the button through heights, giving each step its up face (and the last its down
    // face).
    void AnimateDrop(const int* heights, const char* const* upFaces, const char* lastDown);
    void ShowItems(int count, const int* ids, bool show);

    SkinPalette m_palette = nullptr;
    QImage m_faces[kFaces];
    // Button face, shadow, dark shadow and highlight when the button was made.
    QRgb m_sysColors[4];
    SkinModule m_hFaceModule = nullptr;
    BOOL m_bDown = FALSE;
    BOOL m_bArmed = FALSE;
    BOOL m_bHeld = FALSE;
    BOOL m_bPush = TRUE;
    BOOL m_bRecolor = FALSE;
    BOOL m_bDropOpen = FALSE;
};
