/*
 * Paints five numbers as a row of labels and lets a left click on one borrow the title pane for a
 * moment. Painting records each cell's x and width, and ClickAt tests the mouse against those
 * records, so a click matches what was last drawn. ClickAt saves the title pane's song number and
 * swaps its text; the timer then runs EndClick, which decides what the title pane shows next.
 */
#include "panes/CTuno32Num.h"

#include "rTuno32Ids.h"

#include "panes/CTuno32Title.h"
#include "panes/OutlinedText.h"
#include "style/CTextStyle.h"

#include "platform/SongText.h"

#include <Controls/ControlTypes.h>

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

CTuno32Num::CTuno32Num(QWidget* frame, const CTextStyle& styles, CTuno32Title& title,
                       std::function<std::string(int)> queueText,
                       std::function<QString(unsigned)> stringOf)
    : QWidget(frame), m_styles(styles), m_title(title), m_queueText(std::move(queueText)),
      m_stringOf(std::move(stringOf)) {
    // One accepted click leads to one EndClick, so the saved song number is used once.
    m_clickTimer.setSingleShot(true);
    m_clickTimer.setInterval(kShowTitleMs);
    QObject::connect(&m_clickTimer, &QTimer::timeout, this, [this] { EndClick(); });
}

QString CTuno32Num::FormatNumber(std::int32_t number) {
    static const char* const kKinds[] = {"ZE3 ", "KV3 ", "MID ", "KAR ", "PX3 "};
    // The negative field width pads on the right: 7 becomes "7" and three spaces. It is a minimum,
    // so 12345 keeps all five digits.
    if (number > 0)
        return QStringLiteral("%1").arg(number, -4);
    // The index runs backwards from the number: -1 gives entry 0, "ZE3 ", and -5 gives entry 4,
    // "PX3 ".
    if (number >= -5 && number <= -1)
        return QString::fromLatin1(kKinds[-number - 1]);
    return QStringLiteral("    ");
}

// Looks at every cell, unlike FittingText, which stops at the first 0. With 0, 5, 0, 0, 0 this
// returns false although the fitting text is empty.
bool CTuno32Num::HasNoNumbers() const {
    return std::all_of(m_numbers.begin(), m_numbers.end(), [](std::int32_t n) { return n == 0; });
}

QString CTuno32Num::FittingText() const {
    QString text;
    for (std::int32_t number : m_numbers) {
        if (number == 0)
            break;
        text += FormatNumber(number);
    }
    return text;
}

void CTuno32Num::LayoutInFrame(int W, int b, int h, int menuButtonWidth) {
    setGeometry(menuButtonWidth + b + 2, b + 2, std::max(0, W / 2 - 2 * b - 2), std::max(0, h / 4));
}

void CTuno32Num::paintEvent(QPaintEvent*) {
    const QString fitting = FittingText();
    // The font height is the pane's height less 3, so a pane of 3 pixels or fewer would leave no
    // positive height.
    if (fitting.isEmpty() || height() <= 3)
        return;
    LogFont font = m_styles.Font(TEXT_TITLE);
    font.height = height() - 3;
    bool centred = false;
    QPainter painter(this);
    painter.setFont(FitPaneFont(font, fitting, width(), true, &centred));
    const QFontMetrics metrics = painter.fontMetrics();
    int x = 1;
    // All five cells are drawn, also those after the first 0. An empty cell takes the width of
    // four spaces and so can still be clicked.
    for (int cell = 0; cell < kCells; ++cell) {
        const QString label = FormatNumber(m_numbers[cell]);
        const int w = metrics.horizontalAdvance(label);
        m_cellX[cell] = x;
        m_cellWidth[cell] = w;
        const int kind = cell % 2 == 0 ? TEXT_SCORE : TEXT_SCORE_DESCRIPTION;
        DrawOutlined(painter, QRect(x, 0, w, height()), label, 1, true,
                     controls::ToQColor(m_styles.Color(kind, 0)),
                     controls::ToQColor(m_styles.Color(kind, 1)), Qt::AlignCenter);
        x += w;
    }
}

bool CTuno32Num::ClickAt(int x) {
    // A click while an entry is showing is consumed without effect. Taking it would save the song
    // number again, by then set to 0, and lose the real one.
    if (m_clicked)
        return true;
    int cell = kNoCell;
    // The left edge is excluded and the right included: a cell at x 1 with width 40 takes 2 to 41,
    // and the next cell, starting at 41, begins with 42.
    for (int i = 0; i < kCells; ++i)
        if (m_cellX[i] < x && x <= m_cellX[i] + m_cellWidth[i])
            cell = i;
    if (cell == kNoCell)
        return false;
    m_clickedCell = cell;
    m_clicked = true;
    m_clickTimer.start();
    m_savedSongNumber = m_title.SongNumber();
    // The title pane prefers number and caption while its number is not 0, so the number has to go
    // before the entry's text can show.
    m_title.SetSongNumber(0);
    if (m_numbers[cell] != 0)
        m_title.SetTitle(m_queueText(cell));
    else
        m_title.SetTitle(platform::StringToSongText(m_stringOf(str::EmptyEntry)));
    m_title.Redraw();
    return true;
}

void CTuno32Num::EndClick() {
    m_clicked = false;
    // ClickAt set a real cell before starting the timer. kNoCell lies outside the arrays, so the
    // index is copied before the reset.
    const int cell = m_clickedCell;
    m_clickedCell = kNoCell;
    // If the entry's text equals the saved title it simply stays, and the saved song number is not
    // put back.
    if (m_numbers[cell] != 0 && m_title.TitleBytes() == m_title.SavedTitle())
        return;
    if (m_savedSongNumber != 0) {
        m_title.SetTitle({});
        m_title.SetSongNumber(m_savedSongNumber);
    } else {
        m_title.SetTitle(m_title.SavedTitle());
    }
    m_title.Redraw();
}

void CTuno32Num::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && ClickAt(int(event->position().x())))
        return;
    event->ignore(); // to the frame
}
