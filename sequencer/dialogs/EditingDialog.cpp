#include "EditingDialog.h"

#include "DialogConventions.h"

#include "shell/ProgramHelp.h"

#include "platform/MessageBox.h"
#include "platform/ResourceBundle.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QSpinBox>

#include <algorithm>
#include <climits>
#include <cstdlib>

CEditingDialog::CEditingDialog(const platform::ResourceBundle& bundle, UINT templateId,
                               CMusic* song, DWORD helpContext, QWidget* parent)
    : TemplateDialog(bundle, templateId, parent), m_bundle(bundle), m_song(song),
      m_helpContext(helpContext) {}

void CEditingDialog::showEvent(QShowEvent* event) {
    // The context may change in OnInitDialog (the clear dialog), so it is read at the click.
    if (!m_helpConnected) {
        m_helpConnected = true;
        if (auto* help = GetDlgItemAs<QAbstractButton>(dialogs::IDC_HELP))
            connect(help, &QAbstractButton::clicked, this,
                    [this] { ShowProgramHelp(this, m_helpContext); });
    }
    TemplateDialog::showEvent(event);
}

int CEditingDialog::Message(UINT textId, UINT style) {
    return platform::MessageBox(this, m_bundle, textId, 0, style);
}

int CEditingDialog::AppMessage(const platform::ResourceBundle& bundle, UINT textId, UINT style) {
    return platform::MessageBox(nullptr, bundle, textId, 0, style);
}

QString CEditingDialog::GetText(int id) const {
    const auto* edit = GetDlgItemAs<QLineEdit>(id);
    return edit != nullptr ? edit->text() : QString();
}

void CEditingDialog::SetText(int id, const QString& text) {
    if (auto* edit = GetDlgItemAs<QLineEdit>(id))
        edit->setText(text);
}

bool CEditingDialog::IsChecked(int id) const {
    const auto* button = GetDlgItemAs<QAbstractButton>(id);
    return button != nullptr && button->isChecked();
}

void CEditingDialog::SetCheck(int id, bool on) {
    if (auto* button = GetDlgItemAs<QAbstractButton>(id))
        button->setChecked(on);
}

void CEditingDialog::Enable(int id, bool on) {
    if (QWidget* control = GetDlgItem(id))
        control->setEnabled(on);
}

void CEditingDialog::SetSpin(int id, int low, int high, int value) {
    if (auto* spin = GetDlgItemAs<QSpinBox>(id)) {
        const QSignalBlocker quiet(spin);
        spin->setRange(low, high);
        spin->setValue(value);
    }
}

int CEditingDialog::GetSpin(int id) const {
    const auto* spin = GetDlgItemAs<QSpinBox>(id);
    return spin != nullptr ? spin->value() : 0;
}

int CEditingDialog::GetInt(int id, bool* valid) const {
    const QByteArray text = GetText(id).toLatin1();
    char* end = nullptr;
    const long value = std::strtol(text.constData(), &end, 10);
    if (valid != nullptr)
        *valid = end != text.constData();
    return int(std::clamp(value, long(INT_MIN), long(INT_MAX)));
}

void CEditingDialog::BindMeasureSpin(int spinId, int editId, PositionForm form, bool avoidStart) {
    ::BindMeasureSpin(*this, spinId, editId, form, avoidStart);
}

void BindMeasureSpin(platform::TemplateDialog& dialog, int spinId, int editId, PositionForm form,
                     bool avoidStart) {
    auto* spin = dialog.GetDlgItemAs<QSpinBox>(spinId);
    auto* edit = dialog.GetDlgItemAs<QLineEdit>(editId);
    if (spin == nullptr || edit == nullptr)
        return;
    QObject::connect(spin, &QSpinBox::valueChanged, &dialog, [edit, form, avoidStart](int measure) {
        MeasBeatTick p;
        if (!ParseMeasBeatTick(edit->text().toLatin1().constData(), &p.measure, &p.beat, &p.tick))
            p = {};
        p.measure = measure;
        if (avoidStart && p.measure == 1 && p.beat == 1 && p.tick == 0)
            p.tick = 1;
        edit->setText(FormatPosition(p, form));
    });
}
