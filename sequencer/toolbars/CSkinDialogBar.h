#pragma once
// The base of the program's two skinned tool bars (the play and the edit tool bar): a dockable
// bar whose controls come from a horizontal dialog template of a resource bundle and which is
// laid out again from a vertical template when it docks on a side. It paints a bitmap
// background behind its controls and gives each skinned button a tip.
//
// Both templates are read once: the controls are made from the horizontal one; the vertical one
// gives only sizes and places, by control number. Template units are pixels; a template whose
// top level carries the dialog-frame style bit (dynamic property "style") adds the frame and
// caption to its size.
//
// GUI thread.

#include <records/WinTypes.h>

#include <QHash>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QToolBar>

namespace platform {
class ResourceBundle;
}

class CSkinDialogBar : public QToolBar {
    Q_OBJECT
public:
    explicit CSkinDialogBar(QWidget* parent = nullptr);
    ~CSkinDialogBar() override;

    // Loads both templates of module and makes the bar's controls from the horizontal one;
    // false when either template is missing. id becomes the bar's object name number.
    virtual BOOL Create(QWidget* parent, UINT horizontalTemplate, UINT verticalTemplate, UINT id,
                        const platform::ResourceBundle* module);

    // Background bitmaps by name; a missing bitmap is no error: that orientation gets none.
    BOOL LoadHorzBackground(const QString& name);
    BOOL LoadVertBackground(const QString& name);

    // Size the bar and place the controls from that template.
    void LayoutHorz();
    void LayoutVert();
    // Make that orientation's set (size, background, rectangle) the active one.
    void UseHorz();
    void UseVert();

    // Copies the active background's pixels of rect (client coordinates); false when there is
    // no active background.
    BOOL PaintBackground(QPainter& painter, const QRect& rect) const;
    // The button's tip: string id of module, at most 127 characters.
    void AddButtonTip(QWidget* button, const platform::ResourceBundle* module, UINT stringId);
    // Repaints every control at once.
    void RedrawItems();

    // The control of the template by number; null when the template has none.
    QWidget* GetDlgItem(int id) const;
    // The page that holds the controls.
    QWidget* Page() const { return m_page; }
    const platform::ResourceBundle* ResourceModule() const { return m_module; }
    bool IsVertical() const { return m_active == &m_vert; }
    QSize ActiveSize() const { return m_active != nullptr ? m_active->size : QSize(); }
    void SetLayoutOnShow(bool on) { m_layoutOnShow = on; }
    // Lays the horizontal template out in rows as wide as the parent widget allows, again at
    // each resize of the parent: a control that would pass its right edge starts a row below.
    // For a bar held by a plain layout (a main window's dock area keeps the single row).
    void WrapToParent();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Layout {
        QSize size;
        QHash<int, QRect> items; // control number -> place
        bool hasBackground = false;
        QImage background;
        QRect rect;
    };
    static bool ReadTemplate(QWidget* root, Layout& layout);
    BOOL LoadBackground(const QString& name, Layout& layout);
    void LayoutFrom(Layout& layout);
    void FollowParentWidth();

    const platform::ResourceBundle* m_module = nullptr;
    QWidget* m_page = nullptr;
    bool m_backgroundRequested = false;
    bool m_layoutOnShow = true;
    Layout m_horz;
    Layout m_vert;
    Layout* m_active = nullptr;
    int m_wrapWidth = 0; // the horizontal rows' width; 0 keeps the template's single row
};
