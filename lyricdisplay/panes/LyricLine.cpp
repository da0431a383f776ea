/*
 * Keeps a line's text as bytes and narrows its font by measuring the decoded text; FitFont leaves
 * the width in fontWidth, where FontOf picks it up, and needs fontHeight set beforehand.
 */
#include "panes/LyricLine.h"

#include "platform/SongText.h"

#include <QFontMetrics>

void LyricLine::SetText(std::string_view bytes) {
    text.assign(bytes.substr(0, platform::CutToWidth(bytes, kMaxBytes)));
}

QString LyricLine::Shown() const {
    return text.empty() ? QStringLiteral(" ") : platform::SongTextToString(text);
}

QFont LyricLine::FontOf(const LogFont& base) const {
    LogFont font = base;
    font.height = fontHeight;
    font.width = fontWidth;
    return MakeFont(font);
}

int LyricLine::FitFont(const LogFont& base, int available) {
    const QString shown = Shown();
    const int length = int(shown.size());
    fontWidth = 0;
    int measured = 0;
    int step = 1;
    while (true) {
        measured = QFontMetrics(FontOf(base)).horizontalAdvance(shown);
        if (measured <= available || step > 20)
            break;
        // Each try starts again from the average share plus a third, less step: 300 pixels for 10
        // characters give 30, 40, then 39.
        int width = available / length;
        width += width / 3;
        width -= step;
        fontWidth = width > 0 ? width : fontHeight / 2;
        step += step < 5 ? 1 : step < 10 ? 2 : 3;
    }
    return measured;
}
