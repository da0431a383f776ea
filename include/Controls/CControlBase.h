#pragma once
// The base of the skinned controls: a widget that holds a skin string read from its owner's
// resource bundle, answers the object query, notifies its parent and forwards left presses.
// Built once, in libControls: every module that derives from it links this library.

#include "Controls/ControlTimers.h"
#include "Controls/ControlTypes.h"

#include <QEvent>
#include <QList>
#include <QPointer>
#include <QRgb>
#include <QString>
#include <QWidget>
#include <initializer_list>

class QMouseEvent;
class QPainter;

namespace platform {
class ResourceBundle;
}
// The resource bundle a control reads its skin string and bitmaps from.
using SkinModule = const platform::ResourceBundle*;
// The owner's palette: the colour table of its skin bitmaps. True-colour painting does not
// need it; a few controls only paint their images once one is given.
using SkinPalette = const QList<QRgb>*;

class CControlBase : public QWidget {
    Q_OBJECT

public:
    explicit CControlBase(QWidget* parent = nullptr);
    ~CControlBase() override;

    // Tooltip link, set by the owner: mouse moves over the control are relayed to it.
    QPointer<QObject> m_pToolTip;
    // Where the skin string and the bitmaps come from; owners may set it before loading bitmaps.
    SkinModule m_hSkinModule = nullptr;

    // Remembers module and loads its string id (-1: the control's own id, its "ctrlId"
    // property) as the skin string, at most 255 characters; a missing entry leaves it empty.
    void LoadSkinString(SkinModule module, int id);
    const QString& GetSkinString() const { return m_skin; }

    // Index of the n-th ch in text; text.size() when text holds exactly n - 1; -1 with fewer.
    static qsizetype FindNthChar(QStringView text, QChar ch, int n);
    // Field n (from 1) of src between separators sep. False, dst untouched, when it is absent.
    static bool GetSkinField(QString& dst, QStringView src, QChar sep, int n);
    // "/" field n of the skin string.
    bool HasSkinField(QString& dst, int n) const;
    // The first ":" number of field n.
    bool GetSkinInt(int& out, int n) const;
    // The first two ":" numbers of field n; a is written once the field exists, b only when
    // its second number exists; true only when both do.
    bool GetSkinInt2(int& a, int& b, int n) const;
    bool GetSkinInt3(int& a, int& b, int& c, int n) const;
    // Like GetSkinInt2 and GetSkinInt3, but the outputs change only when every number is there,
    // so a member keeps its value when its field is short.
    bool GetSkinPair(int& a, int& b, int n) const;
    bool GetSkinTriple(int& a, int& b, int& c, int n) const;
    // Field n as red:green:blue; false, out untouched, with fewer than three numbers.
    bool GetSkinColor(COLORREF& out, int n) const;

    // Frames with inclusive right and bottom coordinates.
    static void DrawThinFrame(QPainter& dc, int left, int top, int right, int bottom,
                              const QColor& light, const QColor& dark);
    static void DrawThickFrame(QPainter& dc, int left, int top, int right, int bottom,
                               const QColor& light, const QColor& dark);

    // WM_COMMAND sent to the control: answers CONTROL_QUERY_OBJECT by storing this object at
    // the address in lParam. Returns whether the command was handled.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

signals:
    // WM_COMMAND to the parent: the control's id, the notification code and its value.
    void ControlNotification(int id, int code, LPARAM lParam);

protected:
    friend class controls::TimerService;

    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

    // Sends the parent a left press at the same place in its coordinates.
    virtual void OnLButtonDown(UINT nFlags, QPoint point);
    virtual void OnLButtonUp(UINT nFlags, QPoint point);
    // A class without double-clicks takes the second click as another press.
    virtual void OnLButtonDblClk(UINT nFlags, QPoint point);
    virtual void OnRButtonDown(UINT nFlags, QPoint point);
    // Relays the move to the tooltip link.
    virtual void OnMouseMove(UINT nFlags, QPoint point);
    virtual void OnTimer(UINT nIDEvent);

    void SendNotification(int code, LPARAM lParam);
    // Window timers: SetTimer starts timer id unless it runs, KillTimer stops it if it runs.
    void SetTimer(UINT id, UINT periodMs);
    void KillTimer(UINT id);
    bool IsTimerRunning(UINT id) const { return m_timers.contains(id); }
    // One tick of a value easing toward target by step: the timer stops on arrival; repaints.
    void EaseToward(int& value, int target, int step, UINT timerId);

private:
    // Reads the ":" numbers of field n into out in order, up to the first missing one; returns
    // how many it read (0 when the field is absent).
    int ReadSkinNumbers(int n, std::initializer_list<int*> out) const;

    QString m_skin;
    QList<UINT> m_timers;
};

// WM_COMMAND sent to a widget of this process. CControlBase answers it with OnCommand.
class CommandEvent : public QEvent {
public:
    CommandEvent(WPARAM wParam, LPARAM lParam);
    static QEvent::Type EventType();
    WPARAM m_wParam;
    LPARAM m_lParam;
    BOOL m_result = FALSE;
};

// Sends WM_COMMAND to target and returns its answer (FALSE when nothing handled it).
BOOL SendCommand(QObject* target, WPARAM wParam, LPARAM lParam);

// The object query: the control of class T behind widget, or null when widget is not one.
template <class T = CControlBase>
T* QueryControl(QWidget* widget) {
    CControlBase* object = nullptr;
    if (widget != nullptr) {
        SendCommand(widget, CONTROL_QUERY_OBJECT, reinterpret_cast<LPARAM>(&object));
    }
    return qobject_cast<T*>(object);
}
