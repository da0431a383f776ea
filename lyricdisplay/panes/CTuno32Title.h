#pragma once
// The title pane at the top right of the frame: the song's title, or a queued song's number and
// caption, in the Title text kind with a one-pixel outline, fitted to the pane.
// Thread: the user-interface thread.

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class CTextStyle;

class CTuno32Title : public QWidget {
public:
    static constexpr std::size_t kMaxTitleBytes = 48;
    static constexpr std::size_t kMaxCaptionBytes = 99;

    // stringOf: the display's strings by number (38 and 39 are used).
    CTuno32Title(QWidget* frame, const CTextStyle& styles,
                 std::function<QString(unsigned)> stringOf);

    // Title bytes up to a NUL, cut to kMaxTitleBytes (never inside a character).
    void SetTitle(std::string_view bytes);
    void SetCaption(std::string_view bytes);
    void SetSavedTitle(std::string_view bytes);
    void SetCaptionText(const QString& text);
    // The title becomes the saved title.
    void CopyTitle() { m_title = m_savedTitle.substr(0, kMaxTitleBytes); }
    void SetSongNumber(std::int32_t number) { m_songNumber = number; }
    std::int32_t SongNumber() const { return m_songNumber; }
    const std::string& TitleBytes() const { return m_title; }
    const std::string& SavedTitle() const { return m_savedTitle; }
    const std::string& Caption() const { return m_caption; }

    // What the pane shows: "%4ld %s" of number and caption, or the title.
    QString ShownText() const;
    // Song number 0 and the caption string 39, redrawn.
    void LoadCaption();
    // Title, caption and saved title cleared, redrawn.
    void ClearAll();
    // The caption becomes string 39 when it is empty and no number is shown; repainted.
    void Redraw();
    // W: frame client width, b: border, h: the words pane's height; the title ends rightMargin
    // (at least b) from the frame's right edge, where the lyric lines end.
    void LayoutInFrame(int W, int b, int h, int rightMargin);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const CTextStyle& m_styles;
    std::function<QString(unsigned)> m_stringOf;
    std::int32_t m_songNumber = 0;
    std::string m_title;
    std::string m_savedTitle;
    std::string m_caption;
};
