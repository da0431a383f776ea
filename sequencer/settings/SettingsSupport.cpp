/*
 * Builds the numbered port entries of a combo box and fills in printf-like formats with ready-made
 * text.
 */
#include "settings/SettingsSupport.h"

#include "seqcore/CMusic.h"

#include <QComboBox>
#include <QRegularExpression>

namespace settings {

void AddPortEntries(QComboBox* combo, CMusic* song) {
    for (WORD port = 0; port < song->GetNumOutPorts(); ++port) {
        const char* name = song->GetOutPortDeviceName(port, nullptr);
        // The number is put in first and the name last, so a percent sign in a device name is not
        // taken for a place marker.
        combo->addItem(QStringLiteral("%1: %2").arg(port + 1).arg(QString::fromLocal8Bit(name)));
    }
}

QString FormatString(const QString& format, const QStringList& args) {
    static const QRegularExpression conversion(QStringLiteral("%(0?)(\\d*)([udis])"));
    QString result;
    qsizetype from = 0;
    int next = 0;
    for (auto it = conversion.globalMatch(format); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result += format.mid(from, match.capturedStart() - from);
        from = match.capturedEnd();
        if (next >= args.size()) {
            result += match.captured();
            continue;
        }
        const QChar fill = match.captured(1).isEmpty() ? QChar(' ') : QChar('0');
        // The width pads but does not cut: "%03i" with "7" gives "007", with "1234" it gives
        // "1234". Without a width nothing is added. The letter is not compared with the argument,
        // which is text already.
        result += args[next++].rightJustified(match.captured(2).toInt(), fill);
    }
    return result + format.mid(from);
}

} // namespace settings
