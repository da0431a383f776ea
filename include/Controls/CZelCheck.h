#pragma once
// A drawn check mark: a fill colour shows the state (0 unchecked, 1 checked, -1 disabled,
// which ignores clicks; other states draw no fill). A press toggles it and notifies code 0
// with lParam the control itself (the QWidget*).

#include "Controls/CControlBase.h"

class CZelCheck : public CControlBase {
    Q_OBJECT

public:
    explicit CZelCheck(QWidget* parent = nullptr);

    // Skin: state:no-frame / checked colour / unchecked colour / disabled colour.
    void LoadResources(SkinModule module, int id);
    void InitCheck(short state, short noFrame, COLORREF checked, COLORREF unchecked,
                   COLORREF disabled);
    void SetCheck(short state);
    short GetCheck() const { return m_nState; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void OnLButtonDown(UINT nFlags, QPoint point) override;

private:
    short m_nState = 0;
    short m_nNoFrame = 0;
    COLORREF m_crChecked = 0xFFFF00;
    COLORREF m_crUnchecked = 0;
    COLORREF m_crDisabled = 0x808080;
};
