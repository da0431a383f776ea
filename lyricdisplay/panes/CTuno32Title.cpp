/*
 * Keeps the title, caption and saved title as song-text bytes and paints one text at a time:
 * number and caption while the song number is not 0, otherwise the title. The setters only store
 * their values, so a caller sets what it needs and then calls Redraw, which also supplies a
 * caption if there is none. Conversion to a QString happens when the text is needed.
 */
#include "panes/CTuno32Title.h"

#include "rTuno32Ids.h"

#include "panes/OutlinedText.h"
#include "style/CTextStyle.h"

#include "platform/SongText.h"

#include <Controls/ControlTypes.h>

#include <QPainter>

namespace {

// Bytes up to a NUL, cut to at most max bytes without splitting a character.
std::string CutText(std::string_view bytes, std::size_t max) {
    // Without a NUL, find returns npos and substr keeps the whole view.
    bytes = bytes.substr(0, bytes.find('\0'));
    return std::string(bytes.substr(0, platform::CutToWidth(bytes, max)));
}

} // namespace

CTuno32Title::CTuno32Title(QWidget* frame, const CTextStyle& styles,
                           std::function<QString(unsigned)> stringOf)
    : QWidget(frame), m_styles(styles), m_stringOf(std::move(stringOf)) {}

void CTuno32Title::SetTitle(std::string_view bytes) {
    m_title = CutText(bytes, kMaxTitleBytes);
}

void CTuno32Title::SetCaption(std::string_view bytes) {
    m_caption = CutText(bytes, kMaxCaptionBytes);
}

void CTuno32Title::SetSavedTitle(std::string_view bytes) {
    // The saved title may be longer than the shown one, 99 bytes against 48, so CopyTitle cuts it
    // again.
    m_savedTitle = CutText(bytes, kMaxCaptionBytes);
}

void CTuno32Title::SetCaptionText(const QString& text) {
    SetCaption(platform::StringToSongText(text));
}

QString CTuno32Title::ShownText() const {
    // The number is padded on the left to four places, so 7 gives three spaces and "7" before the
    // caption. It is filled in first because digits cannot form a place marker that the second arg
    // would replace.
    if (m_songNumber != 0)
        return QStringLiteral("%1 %2")
            .arg(m_songNumber, 4)
            .arg(platform::SongTextToString(m_caption));
    return platform::SongTextToString(m_title);
}

void CTuno32Title::LoadCaption() {
    m_songNumber = 0;
    SetCaptionText(m_stringOf(str::NoSong));
    Redraw();
}

void CTuno32Title::ClearAll() {
    m_title.clear();
    m_caption.clear();
    m_savedTitle.clear();
    Redraw();
}

void CTuno32Title::Redraw() {
    // Fills the stored caption even though the title is what shows at number 0; the caption
    // appears once a number is set.
    if (m_caption.empty() && m_songNumber == 0)
        SetCaptionText(m_stringOf(str::NoSong));
    update();
}

void CTuno32Title::LayoutInFrame(int W, int b, int h, int rightMargin) {
    const int x = W / 2 + b + 2;
    // For W 801, b 4 and rightMargin 20, x is 406 and right is 780, which gives a width of 374.
    // Margins wider than the half give 0 instead of a negative width.
    const int right = 2 * (W / 2) - std::max(b, rightMargin);
    setGeometry(x, b + 2, std::max(0, right - x), std::max(0, h / 4));
    raise();
}

void CTuno32Title::paintEvent(QPaintEvent*) {
    const QString text = ShownText();
    if (text.isEmpty() || height() <= 3)
        return;
    LogFont font = m_styles.Font(TEXT_TITLE);
    font.height = height() - 3;
    bool centred = false;
    // FitPaneFont also sets centred, which picks the alignment below, so it has to run before the
    // drawing.
    const QFont fitted = FitPaneFont(font, text, width(), false, &centred);
    QPainter painter(this);
    painter.setFont(fitted);
    DrawOutlined(painter, rect().adjusted(1, 1, -1, -1), text, 1, true,
                 controls::ToQColor(m_styles.Color(TEXT_TITLE, 1)),
                 controls::ToQColor(m_styles.Color(TEXT_TITLE, 0)),
                 (centred ? Qt::AlignHCenter : Qt::AlignRight) | Qt::AlignTop);
}
