/*
 * Converts song positions between text, 1-based measure, beat and tick, and absolute ticks, and
 * reads tempo text. ParseTick chains the text parser and PositionToTick; FormatTick runs the other
 * way through TickToPosition and FormatPosition. The step between 1-based display and the song's
 * 0-based measures and beats is made only in TickToPosition and PositionToTick.
 */
#include "PositionText.h"

#include "seqcore/CMusic.h"

#include <cstdlib>
#include <string>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Skips to the next run of digits and reads it, stopping counting once the value passes limit
// so that a long run cannot overflow. False when the text has no further digits.
bool NextNumber(const char*& p, long limit, long* value) {
    while (*p != '\0' && !IsDigit(*p))
        ++p;
    if (*p == '\0')
        return false;
    long v = 0;
    for (; IsDigit(*p); ++p) {
        // With limit 999, "123456" stops growing at 1234, which the caller still sees as too
        // large. The loop goes on to the end of the run, so the leftover digits are not taken for
        // the next number.
        if (v <= limit)
            v = v * 10 + (*p - '0');
    }
    *value = v;
    return true;
}

} // namespace

int ParseMeasBeatTick(const char* text, int* measure, int* beat, int* tick) {
    *measure = 0;
    *beat = 0;
    *tick = 0;
    if (text == nullptr)
        return 0;
    const char* p = text;
    long value = 0;
    if (!NextNumber(p, 32767, &value) || value == 0 || value > 32767)
        return 0;
    *measure = int(value);
    // On failure NextNumber leaves value alone, so it still holds the measure and must be
    // replaced. At the end of the text the tick read below fails as well and becomes 0.
    if (!NextNumber(p, 99, &value) || value == 0)
        value = 1;
    if (value > 99)
        return 0;
    *beat = int(value);
    if (!NextNumber(p, 999, &value))
        value = 0;
    if (value > 999)
        return 0;
    *tick = int(value);
    return 1;
}

int ParseMeasBeatTick(const char* text, short* measure, short* beat, short* tick) {
    int m, b, t;
    // The int version zeroes its outputs first and stores only numbers within its limits, so m, b
    // and t are set and fit a short even when it fails.
    const int valid = ParseMeasBeatTick(text, &m, &b, &t);
    *measure = short(m);
    *beat = short(b);
    *tick = short(t);
    return valid;
}

int ParseTempoText(const char* text, float* tempo) {
    if (text == nullptr || *text == '\0')
        return 0;
    // Up to 31 digits of each part are kept; further digits cannot change a float tempo.
    constexpr int kMaxDigits = 31;
    std::string whole, fraction;
    bool inFraction = false;
    bool first = true;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == ' ')
            continue;
        // The first character that is not a blank must be a digit: ".5" is refused, while "5."
        // passes and reads as 5.
        if (first && !IsDigit(*p))
            return 0;
        first = false;
        if (*p == '.') {
            if (inFraction)
                return 0;
            inFraction = true;
        } else if (IsDigit(*p)) {
            std::string& part = inFraction ? fraction : whole;
            if (int(part.size()) < kMaxDigits)
                part += *p;
        } else {
            return 0;
        }
    }
    // Still true only when the text held nothing but blanks.
    if (first)
        return 0;
    *tempo = std::strtof((whole + "." + fraction).c_str(), nullptr);
    return 1;
}

QString FormatPosition(const MeasBeatTick& position, PositionForm form) {
    const char* format = "%d:%d:%d";
    // For measure 5, beat 2, tick 10 the forms give "5:2:10", "5 : 2 : 10", "5:02:010" and "5: 2:
    // 10". ParseMeasBeatTick reads each of them back, since it skips whatever stands between the
    // numbers.
    switch (form) {
    case PositionForm::COMPACT:
        break;
    case PositionForm::SPACED:
        format = "%d : %d : %d";
        break;
    case PositionForm::PADDED:
        format = "%d:%02d:%03d";
        break;
    case PositionForm::BLANKS:
        format = "%d:%2d:%3d";
        break;
    }
    return QString::asprintf(format, position.measure, position.beat, position.tick);
}

MeasBeatTick TickToPosition(const CMusic& song, long tick) {
    short measure = 0, beat = 0, inBeat = 0;
    song.TickToMeasBeatTick(tick, &measure, &beat, &inBeat);
    // Only measure and beat shift by one; the tick within the beat counts from 0 in both forms, so
    // the song's start is 1:1:0.
    return {measure + 1, beat + 1, inBeat};
}

QString FormatTick(const CMusic& song, long tick, PositionForm form) {
    return FormatPosition(TickToPosition(song, tick), form);
}

long PositionToTick(const CMusic& song, const MeasBeatTick& position) {
    return song.MeasBeatTickToTick(short(position.measure - 1), short(position.beat - 1),
                                   short(position.tick));
}

bool ParseTick(const CMusic& song, const QString& text, long* tick) {
    MeasBeatTick position;
    // On a bad text the function returns before writing, so the caller's tick keeps its value.
    if (!ParseMeasBeatTick(text.toLatin1().constData(), &position.measure, &position.beat,
                           &position.tick))
        return false;
    *tick = PositionToTick(song, position);
    return true;
}
