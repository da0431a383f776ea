#pragma once
// Prints a score view's song as a paginated score: a title block on page 1, page numbers, and
// systems of staves (one staff or grand staff per shown track) whose measures are spread to fill
// the width. Uses the view's notation, track settings, point size and zoom; draws through the
// same staff layout as the screen, at the printer's resolution.
//
// GUI thread.

#include "editors/score/ScorePageLayout.h"
#include "editors/score/StaffLayout.h"

#include <QFont>
#include <QRect>
#include <QString>

#include <memory>
#include <vector>

class CStaffView;
class CMusic;
class MusicFont;
class QPainter;
class ScoreCanvas;
class QPagedPaintDevice;

class ScorePrinter {
public:
    explicit ScorePrinter(CStaffView& view);
    ~ScorePrinter();

    // Prints every page onto device; returns the number of pages printed (0: the song has no
    // measures or no shown staff, or the device cannot be printed on). A page too small for one
    // system prints tooSmallText alone.
    int Print(QPagedPaintDevice& device, const QString& tooSmallText);

    // The measures printed: through the measure that holds the song's last tick.
    std::vector<ScoreMeasure> PrintedMeasures() const;
    const std::vector<tagSTAFFPAGE>& Pages() const { return m_pages; }

private:
    void BeginPrinting(QPagedPaintDevice& device);
    int SystemHeight() const;
    int TitleHeight() const;
    void PrintPageNumber(QPainter& painter, int page, int& y) const;
    void PrintTitleBlock(QPainter& painter, int& y) const;
    void PrintPage(QPainter& painter, int page, int y);
    // The track under whose staff the lyrics are printed; -1 when no lyric line is printed.
    int LyricFollowTrack() const;
    void PrintLyrics(QPainter& painter, const StaffLayout& staves, long firstTick, long endTick,
                     int y) const;
    int PrintSystem(QPainter& painter, int page, int system, long firstMeasure, long lastMeasure,
                    int y, int rowExtra, bool firstSystem);
    // The staff or grand staff of one track of a system, with its headers and right bar line.
    void PrintStaves(QPainter& painter, ScoreCanvas& canvas, StaffLayout& staves,
                     const StaffRowFrame& frame, const CNotation::TrackLists& lists, bool meter,
                     long endTick) const;
    QString SongText(int index) const;

    CStaffView& m_view;
    CMusic* m_song;
    std::unique_ptr<MusicFont> m_font;
    StaffMetrics m_m;
    QFont m_titleFont;
    QFont m_smallFont;
    QRect m_rect;
    int m_rowStep = 0; // G
    int m_pageNumberHeight = 0;
    int m_lyricHeight = 0;
    qreal m_titleLine = 0; // the title font's and the small font's line heights
    qreal m_smallLine = 0;
    int m_lyricFollows = -1;
    long m_padding = 0; // ticks a note on a bar line stands right of it
    long m_scale = 240;
    std::vector<tagSTAFFPAGE> m_pages;
    std::vector<ScoreMeasure> m_measures;
};

// The message printed alone on a page too small for one system.
inline constexpr unsigned IDS_PAGE_TOO_SMALL = 61274;

// Prints the score of a song to a print target (see MakePrinter), or tooSmallText alone when a
// page cannot hold one system; false when the target cannot be printed to or the score has
// nothing to print.
bool PrintSongScore(CMusic* song, const QString& target, const QString& tooSmallText);
