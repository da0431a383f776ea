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

bool ParseLine(QStringView line, QHash<UINT, QString>& table) {
    qsizetype digits = 0;
    while (digits < line.size() && line[digits].isDigit())
        ++digits;
    if (digits == 0 || digits > 5 ||
        (digits < line.size() && line[digits] != u' ' && line[digits] != u'\t'))
        return false;
    const UINT id = line.left(digits).toUInt();
    QStringView text = line.mid(digits).trimmed();
    if (text.startsWith(u'"')) {
        if (text.size() < 2 || !text.endsWith(u'"'))
            return false;
        text = text.mid(1, text.size() - 2);
    }
    QString value;
    if (!Unescape(text, value))
        return false;
    table.insert(id, value);
    return true;
}

} // namespace

bool ParseStringTable(const QString& text, QHash<UINT, QString>& table, int& errorLine) {
    const auto lines = QStringView(text).split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QStringView line = lines[n];
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        if (!ParseLine(line, table)) {
            errorLine = int(n + 1);
            return false;
        }
    }
    return true;
}

} // namespace platform
