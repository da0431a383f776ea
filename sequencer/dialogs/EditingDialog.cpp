/*
 * Gives the editing dialogs their shared base: song, help context, message boxes and a spin button
 * that steps the measure of a position field. The spin binding is a free function, so dialogs
 * outside this class can use it too.
 */
#include "EditingDialog.h"

#include "common/ProgramHelp.h"

#include "platform/MessageBox.h"
#include "platform/ResourceBundle.h"

#include <QLineEdit>
#include <QSpinBox>

CEditingDialog::CEditingDialog(const platform::ResourceBundle& bundle, UINT templateId,
                               CMusic* song, DWORD helpContext, QWidget* parent)
    : TemplateDialog(bundle, templateId, parent), m_bundle(bundle), m_song(song) {
    SetHelpContext(ProgramHelpFile(), helpContext);
}

int CEditingDialog::Message(UINT textId, UINT style) {
    return platform::MessageBox(this, m_bundle, textId, 0, style);
}

int CEditingDialog::AppMessage(const platform::ResourceBundle& bundle, UINT textId, UINT style) {
    return platform::MessageBox(nullptr, bundle, textId, 0, style);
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
    // Only the measure changes: measure 3, beat 2, tick 10 with the spin at 5 becomes 5, 2, 10.
    // Text that does not parse falls back to the default position first.
    QObject::connect(spin, &QSpinBox::valueChanged, &dialog, [edit, form, avoidStart](int measure) {
        MeasBeatTick p;
        if (!ParseMeasBeatTick(edit->text().toLatin1().constData(), &p.measure, &p.beat, &p.tick))
            p = {};
        p.measure = measure;
        // Keeps the field off the very start of the song: 1, 1, 0 becomes 1, 1, 1.
        if (avoidStart && p.measure == 1 && p.beat == 1 && p.tick == 0)
            p.tick = 1;
        edit->setText(FormatPosition(p, form));
    });
}
