#pragma once
// The words pane: two lyric lines, each centred in its own font fitted to the pane's width, in
// the colours of its singer's text kind with an outline. While a line is sung its syllables
// change colour from left to right (the wipe).
//
// Two pictures as large as the pane are kept: the lines in their unsung colours on a clear
// ground, and the wipe picture, in which each line is drawn in XOR colours (Color1 ^ Color3,
// Color2 ^ Color4) on black. paintEvent puts the lines over what the frame painted below and
// then combines the sung part of each line with the wipe picture by XOR, which turns exactly
// that part into the sung colours. A wipe step only asks for the newly sung columns to be
// painted. Fonts are fitted only when a line's text or the layout changes.
//
// Thread: the user-interface thread, the wipe steps included.

#include "frame/LyricState.h"
#include "panes/LyricLine.h"

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class CTextStyle;
namespace platform {
class Clock;
}

// The [LyricPosition] factors of the pane's height and place in the frame.
struct WordsPaneFactors {
    float smallHeight = 1.0f;  // Factor_S1
    float largeHeight = 1.2f;  // Factor_L1
    float smallBottom = 0.14f; // Factor_S2 (embedded in a host)
    float largeBottom = 0.18f; // Factor_L2
};

class CTuno32Word : public QWidget {
public:
    // The wipe of the syllable being sung; positions are pixels from the sung line's x.
    struct Wipe {
        int painted = 0;
        int target = 0;
        int end = 0;
        std::uint32_t duration = 0; // milliseconds; 0 = nothing to wipe
        std::int64_t start = 0;     // clock milliseconds
    };

    CTuno32Word(QWidget* frame, LyricState& state, const CTextStyle& styles,
                platform::Clock& clock);

    void SetFactors(const WordsPaneFactors& factors) { m_factors = factors; }
    void SetSmallFont(bool on) { m_smallFont = on; }
    void SetByChar(bool on) { m_byChar = on; }
    bool ByChar() const { return m_byChar; }

    // Places the attached pane in a frame client area of that size on a screen that high.
    void LayoutInFrame(QSize frameClient, int screenHeight, bool embedded);
    // Fits both lines' fonts to the client area and places them; redraws both pictures.
    void RelayoutLines();
    int LineHeight() const { return m_lineHeight; }
    // The space kept free left and right of the lines.
    int Margin() const { return width() / 40; }
    int OutlineWidth() const { return m_outline; }

    // 1 or 2.
    LyricLine& Line(int n) { return n == 1 ? m_line1 : m_line2; }
    const LyricLine& Line(int n) const { return n == 1 ? m_line1 : m_line2; }
    Wipe& WipeState() { return m_wipe; }
    const Wipe& WipeState() const { return m_wipe; }
    void ResetWipe() { m_wipe = Wipe{}; }

    // Fits line n's font again for its new text, places both lines and redraws line n.
    void RefitLine(int n);
    // which: 0 the whole client area; 2 line 2's band; 1 or 3 line 1's band.
    QRect GetLineRect(int which) const;
    // Draws the lines named by the line state anew (unsung) and repaints rect.
    void RedrawRect(const QRect& rect);
    void RedrawAll();
    // Draws the wipe picture of line 1 (which 1 or 3), line 2 (2) or both (0) anew.
    void PrepareWipeBitmap(int which);
    void ClearWipeBitmap();

    // The width of the syllable at offset of the lyric text and of the line's text before it,
    // in the sung line's font; false when the syllable is not within 256 bytes of that line.
    // A syllable with no text counts as a single space.
    bool MeasureSyllable(const std::string& lyric, int offset, std::string_view syllable,
                         int* width, int* prefix) const;
    // The text of the syllable being wiped (at most kMaxSyllableBytes).
    static constexpr std::size_t kMaxSyllableBytes = 39;
    void SetSyllable(std::string_view bytes);
    const std::string& Syllable() const { return m_syllable; }
    // Called after the lines were laid out again, so that the syllable is measured anew.
    void SetRelayoutHandler(std::function<void()> handler) { m_onRelayout = std::move(handler); }

    // Moves the wipe to where the clock puts it and asks for the newly sung columns to be
    // painted; stops the wipe at the syllable's end.
    void WipeStep();
    // Asks for the columns between the painted and the target position to be painted; returns
    // the target.
    int PaintWipe();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int KindOf(int n) const;
    const LyricLine& SungLine() const;
    // The rectangle the line's text is drawn in, clipped to.
    QRect TextRect(const LyricLine& line, const QFont& font, int rightWithoutCentre) const;
    // The right edge of a line too wide to be centred: the margin beyond the available width.
    int RightWithoutCentre() const;
    void LayoutLines();
    void FitLine(int n);
    void PlaceLines();
    void DrawLine(int n);
    void DrawWipeLine(int n);
    // The sung width of line n as the line state puts it.
    int SungWidth(int n) const;
    QRect SungRect(int n) const;

    LyricState& m_state;
    const CTextStyle& m_styles;
    platform::Clock& m_clock;
    WordsPaneFactors m_factors;
    bool m_smallFont = false;
    bool m_byChar = false;
    LyricLine m_line1, m_line2;
    int m_lineHeight = 0;
    int m_outline = 2;
    Wipe m_wipe;
    std::string m_syllable;
    std::function<void()> m_onRelayout;
    QImage m_lines;
    QImage m_wipePicture;
    QRect m_linesRegion[2];
    QRect m_wipeRegion[2];
};
