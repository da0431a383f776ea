#pragma once
// The display's menu button in the frame's top-left corner. A click opens the display's pop-up
// menu once the double-click time has passed without a second click; a double click closes the
// display. Every pane opens the same menu on a right click (ShowMenu). The menu's commands
// switch the background kind, toggle the window states, open the settings and go to the frame.
//
// Thread: the user-interface thread.

#include <records/WinTypes.h>

#include <QTimer>
#include <QWidget>

#include <map>
#include <memory>

class CTuno32Frame;
class QMenu;
class QAction;
namespace platform {
class SharedLibrary;
}

class CTuno32SysMenu final : public QWidget {
public:
    explicit CTuno32SysMenu(CTuno32Frame& frame);
    ~CTuno32SysMenu() override;

    // Moves the pane to the corner inside the border, at the size of its bitmap.
    void PlaceInCorner();
    // Opens the menu at a screen point, its items set from the frame first.
    void ShowMenu(const QPoint& globalPoint);
    void UpdateMenu();
    void OnCommand(WPARAM id, LPARAM lParam = 0);

    QMenu* Menu() const { return m_menu.get(); }
    QAction* Action(WPARAM id) const;
    bool ClickPending() const { return m_clickPending; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void OpenSettings();
    void SetItemText(WPARAM id, UINT stringId);

    CTuno32Frame& m_frame;
    QImage m_face;
    std::unique_ptr<QMenu> m_menu;
    std::map<WPARAM, QAction*> m_actions;
    std::unique_ptr<platform::SharedLibrary> m_settings;
    QTimer m_clickTimer;
    QPoint m_clickPoint;
    bool m_clickPending = false;
};
