#pragma once
// The song-number pane at the top left of the frame: up to five queued song numbers as labels
// in alternating colours. Clicking a number shows that entry's title in the title pane for one
// second.
// Thread: the user-interface thread.

#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

class CTextStyle;
class CTuno32Title;

class CTuno32Num : public QWidget {
public:
    static constexpr int kCells = 5;
    static constexpr int kNoCell = 6;
    static constexpr int kShowTitleMs = 1000;

    // queueText(i): the text of queue entry i; stringOf: strings by number (38 is used).
    CTuno32Num(QWidget* frame, const CTextStyle& styles, CTuno32Title& title,
               std::function<std::string(int)> queueText,
               std::function<QString(unsigned)> stringOf);

    // "%-4ld" for a positive number, the kind labels for -1 to -5, four spaces otherwise.
    static QString FormatNumber(std::int32_t number);

    void SetNumber(int cell, std::int32_t number) { m_numbers[cell] = number; }
    std::int32_t Number(int cell) const { return m_numbers[cell]; }
    bool HasNoNumbers() const;
    // The labels from the first number up to the first 0, joined.
    QString FittingText() const;
    // Each cell's x and width as last drawn.
    std::pair<int, int> Cell(int cell) const { return {m_cellX[cell], m_cellWidth[cell]}; }

    void LayoutInFrame(int W, int b, int h, int menuButtonWidth);
    // A click at x: shows that cell's entry for a second; false when no cell is there.
    bool ClickAt(int x);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void EndClick();

    const CTextStyle& m_styles;
    CTuno32Title& m_title;
    std::function<std::string(int)> m_queueText;
    std::function<QString(unsigned)> m_stringOf;
    std::array<std::int32_t, kCells> m_numbers{};
    std::array<int, kCells> m_cellX{};
    std::array<int, kCells> m_cellWidth{};
    int m_clickedCell = kNoCell;
    bool m_clicked = false;
    std::int32_t m_savedSongNumber = 0;
    QTimer m_clickTimer;
};
