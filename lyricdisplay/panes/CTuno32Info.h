#pragma once
// The info pane: shows a markup page (a page the engine sends, the lyric page built from the
// song's lyrics, or the score page) through the markup library, and hosts the clip player of
// the AVI/FLC background. The frame chooses its mode and calls its layouts; a clip played once
// tells the pane at its end, and the pane asks the frame for the next clip (command 45000).
//
// Thread: the user-interface thread.

#include "video/CAviPlayer.h"

#include "platform/MessageWindow.h"

#include <QWidget>

#include <string_view>

class CTuno32Frame;

class CTuno32Info final : public QWidget, public platform::MessageWindow {
public:
    // Mode bits.
    static constexpr int kScorePage = 1;
    static constexpr int kLyricPage = 2;
    static constexpr int kVideo = 4;

    explicit CTuno32Info(CTuno32Frame& frame);
    ~CTuno32Info() override;

    int Mode() const { return m_mode; }
    void SetMode(int mode) { m_mode = mode; }

    // Hands the text to the markup library as its current document.
    void ParseMarkup(const QByteArray& text);
    // The lyric page: [Words] File (default "Lyric.htm" beside "config.ini") followed by the
    // lyric lines, [Words] LineNum to a paragraph. 1 also when the template cannot be read (the
    // current page stays).
    int LoadLyricPage(std::string_view lyric);
    // Repaints the frame under the pane and then the pane.
    void Refresh();
    void BringToTop();

    void UpdateLayout();
    void LayoutBelowTitle();
    void LayoutBetween();
    void LayoutVideo();

    int PlayAvi(const std::string& path);
    int ReplayAvi() { return PlayAvi(m_avi.RequestedPath()); }
    void CloseAvi() { m_avi.Close(); }
    void ToggleAvi(int allow);
    void ReadFullScreen();
    void PlaceAvi() { m_avi.Place(Handle()); }
    CAviPlayer& Avi() { return m_avi; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // Whether the pane covers the frame in the embedded or detached mode (false: place it).
    bool CoverWhenApart();
    // Above the title pane, between it and the words pane (nothing when the gap is too small).
    void PlaceBetween();

    CTuno32Frame& m_frame;
    CAviPlayer m_avi;
    QRect m_previousVideoRect;
    int m_mode = 0;
};
