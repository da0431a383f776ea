/*
 * Reads the string table line by line into a hash from number to text. ParseStringTable drops
 * blank and comment lines, ParseLine splits off the number and any outer quotes, and Unescape
 * resolves the rest. Reading stops at the first error, and entries from earlier lines then remain
 * in the table.
 */
#include "StringTable.h"

#include <QStringList>

namespace platform {
namespace {

// Resolves \n \t \" and \\; false for any other escape or a trailing backslash.
bool Unescape(QStringView text, QString& out) {
    out.reserve(text.size() + 1); // also makes an empty text non-null
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\\') {
            out += c;
            continue;
        }
        if (++i == text.size())
            return false;
        switch (text[i].unicode()) {
        case u'n':
            out += u'\n';
            break;
        case u't':
            out += u'\t';
            break;
        case u'"':
        case u'\\':
            out += text[i];
            break;
        default:
            return false;
        }
    }
    return true;
}

// The number must start the line, have at most five digits and end at a space, a tab or the line's
// end; "7" alone gives an empty text. Outer quotes keep spaces that trimming would remove.
bool ParseLine(QStringView line, UINT& id, QString& value) {
    qsizetype digits = 0;
    while (digits < line.size() && line[digits].isDigit())
        ++digits;
    if (digits == 0 || digits > 5 ||
        (digits < line.size() && line[digits] != u' ' && line[digits] != u'\t'))
        return false;
    id = line.left(digits).toUInt();
    QStringView text = line.mid(digits).trimmed();
    if (text.startsWith(u'"')) {
        // The size check rejects a lone quote, which would otherwise count as both the opening and
        // the closing one.
        if (text.size() < 2 || !text.endsWith(u'"'))
            return false;
        text = text.mid(1, text.size() - 2);
    }
    return Unescape(text, value);
}

} // namespace

bool ParseStringTable(const QString& text, QHash<UINT, QString>& table, QString& error) {
    const auto lines = QStringView(text).split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QStringView line = lines[n];
        // Without this, a line holding just a number would fail in a file with CRLF ends, as
        // ParseLine accepts no carriage return after the digits.
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        UINT id = 0;
        QString value;
        if (!ParseLine(line, id, value)) {
            error = QStringLiteral("line %1 of strings.txt is not \"<number> <text>\"").arg(n + 1);
            return false;
        }
        if (table.contains(id)) {
            error =
                QStringLiteral("line %1 of strings.txt gives string %2 again").arg(n + 1).arg(id);
            return false;
        }
        table.insert(id, value);
    }
    return true;
}

} // namespace platform
