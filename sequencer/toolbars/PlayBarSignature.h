#pragma once
// The play tool bar's signature area: a staff with the treble clef, the key's sharps or flats
// and the meter at the play position, drawn in the music font over the bar's background. It
// covers the template's area widened by 20 pixels up and down (the glyphs reach beyond it) and
// takes double-clicks inside the area itself; the rest of the mouse goes to the bar.
//
// GUI thread.

#include <QWidget>

class CPlayToolBar;

class PlayBarSignature : public QWidget {
public:
    explicit PlayBarSignature(CPlayToolBar* bar);

    // Follows the area of the active template.
    void Place();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    CPlayToolBar* m_bar;
};
