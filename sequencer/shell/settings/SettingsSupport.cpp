/*
 * Helpers that the settings dialogs call to fill, read and label their controls. They hold no
 * state between calls beyond one compiled pattern, and the lookups by control id tolerate a
 * missing control: setting or connecting it does nothing, and reading it gives 0.
 */
#include "shell/settings/SettingsSupport.h"

#include "shell/ProgramHelp.h"

#include "platform/DialogItems.h"
#include "seqcore/CMusic.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QRegularExpression>
#include <QSpinBox>

#include <algorithm>

namespace settings {

void ConnectHelpButton(QWidget* dialog, DWORD context) {
    if (auto* help = platform::GetDlgItemAs<QAbstractButton>(dialog, IDC_HELP))
        QObject::connect(help, &QAbstractButton::clicked, dialog,
                         [dialog, context] { ShowProgramHelp(dialog, context); });
}

void AddPortEntries(QComboBox* combo, CMusic* song) {
    for (WORD port = 0; port < song->GetNumOutPorts(); ++port) {
        const char* name = song->GetOutPortDeviceName(port, nullptr);
        combo->addItem(QStringLiteral("%1: %2").arg(port + 1).arg(QString::fromLocal8Bit(name)));
    }
}

void SetNumber(const QWidget* page, int id, int low, int high, int value) {
    if (auto* box = platform::GetDlgItemAs<QSpinBox>(page, id)) {
        // The range goes first, because a spin box forces a new value into the range it has at
        // that moment.
        box->setRange(low, high);
        box->setValue(std::clamp(value, low, high));
    }
}

int GetNumber(const QWidget* page, int id) {
    const auto* box = platform::GetDlgItemAs<QSpinBox>(page, id);
    return box != nullptr ? box->value() : 0;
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
        // A width pads on the left and never cuts: "%03u" with "7" gives "007", with "1234" it
        // gives "1234". Without a width, toInt of the empty capture is 0 and nothing is padded.
        result += args[next++].rightJustified(match.captured(2).toInt(), fill);
    }
    return result + format.mid(from);
}

} // namespace settings
