#pragma once
// The lyric strip: a child of the score pane that shows a song's lyric events on the score's
// time axis (syllables as boxes with their text, line breaks and the other lyric marks as
// coloured dots below) and edits them with the mouse, the keyboard, a context menu and the
// lyric text dialog. A skinned control, registered by class name ("CLyricEdit") for dialog
// templates. Every change is one undo step of the song; after it the strip tells its parent
// through the change callback, which the score answers by refreshing.
//
// GUI thread. The song belongs to the parent; the resource bundle (dialog, menu, cursors) is
// the program's unless one is set.

#include "Controls/CControlBase.h"

#include <records/WinTypes.h>

#include <QColor>
#include <QRect>

#include <functional>

class CMusic;
class CTrack;

namespace platform {
class ResourceBundle;
}

class CLyricEdit : public CControlBase {
    Q_OBJECT

public:
    // What a press holds.
    enum HitCode : short {
        HIT_NONE = 0,
        HIT_BODY = 1,
        HIT_LEFT_EDGE = 2,
        HIT_RIGHT_EDGE = 3,
        HIT_BODY_CTRL = 4,
        HIT_DOT = 10,
    };
    static constexpr int kHeight = 50;
    static const QColor kBackground;

    explicit CLyricEdit(QWidget* parent = nullptr);

    // Registers the class name with the template loader.
    static void Register();

    void SetMusic(CMusic* song);
    void SetResources(const platform::ResourceBundle* bundle) { m_resources = bundle; }
    // lyricTrack -2: the song's lyric track when it has lyrics; noteTrack with bit 0x8000: the
    // song's melody track; startTick -1 keeps the start tick.
    void SetTracks(short lyricTrack, short noteTrack, long startTick);
    void SetStartTick(long tick);
    void SetZoom(int zoom);
    void ShowFrames(int on);
    void SetMarksAndEditing(int on, int repaint);
    // Moves the start tick by amount (not before 0, not past the song's end) and scrolls what is
    // drawn with it.
    void ScrollLeft(long amount);
    void ScrollRight(long amount);
    // Times the lyric track's syllables after the note track's notes from the start tick on.
    void AutoTiming();
    // Called after every change the strip made to the song.
    void SetChangeCallback(std::function<void()> callback) { m_changed = std::move(callback); }

    short GetLyricTrack() const { return m_lyricTrack; }
    long GetStartTick() const { return m_startTick; }
    long TickOfX(int x) const;
    int XOfTick(long tick) const;
    // The code and event under a point.
    HitCode HitTest(QPoint point, long& index, bool ctrl) const;
    HitCode PressCode() const { return m_hitCode; }

    // Inserts the lyric marks of a context menu command; the base answers the object query.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void OnRButtonDown(UINT nFlags, QPoint point) override;

private:
    CTrack* LyricTrack() const;
    const platform::ResourceBundle* Resources() const;
    bool CanEdit() const;
    void Recompute();
    void Scroll(long newStart);
    void Changed();
    int DotCentreY(long index, bool stackOnEqual) const;
    int WidthOf(long duration) const;
    void SetCursorFor(HitCode code, bool pressing);
    void EditText(QPoint at);
    void ShowMenu(QPoint at);
    void InsertMarks(UINT command);
    void SnapToNote(long tick);

    CMusic* m_song = nullptr;
    short m_rowTop = 4;
    short m_rowHeight = 20;
    short m_zoom = 240; // pixels per measure
    int m_showFrames = 1;
    int m_marksAndEditing = 1;
    short m_dotRadius = 4;
    short m_lyricTrack = 0;
    short m_noteTrack = 0;
    long m_ticksPerMeasure = 240;
    long m_startTick = 0;
    long m_lastTick = 0;
    long m_firstIndex = 0;
    long m_lastIndex = 0;
    long m_menuTick = 0;
    HitCode m_hitCode = HIT_NONE;
    long m_hitIndex = -1;
    long m_pressTick = 0;
    QRect m_dragBox;
    QPoint m_lastPointer;
    std::function<void()> m_changed;
    const platform::ResourceBundle* m_resources = nullptr;
};
