/*
 * Fills the note dialog's controls from the seven members, keeps the spins and edits in step, and
 * on OK parses the edits back into the members. The edits are the source of truth: OnOK never
 * reads a spin, so a spin matters only through the text it writes. The members are overwritten as
 * each field is read, before its check, so after a refusal they may hold a bad value, and a caller
 * may use them only when the dialog ended with OK.
 */
#include "CNoteEditDlg.h"

#include "rOstraIds.h"

#include "common/NoteNames.h"

#include "platform/MessageBox.h"

#include <QLineEdit>
#include <QSpinBox>

#include <algorithm>

namespace {

constexpr int kMaxPositionText = 30;
constexpr int kMaxLengthSpin = 32767;

// A spin beside its edit: the spin's range, its value, and the edit following it.
void BindSpin(QSpinBox* spin, QLineEdit* edit, int low, int high, int value) {
    if (spin == nullptr)
        return;
    // Clamping keeps the spin's start value in range; a length of 40000 starts the length spin at
    // 32767.
    spin->setRange(low, high);
    spin->setValue(std::clamp(value, low, high));
    // Connected after setValue, so the clamped start value does not overwrite the edit; only later
    // spin changes do.
    if (edit != nullptr)
        QObject::connect(spin, &QSpinBox::valueChanged, edit,
                         [edit](int v) { edit->setText(QString::number(v)); });
}

// A signed number at the start of a text (after blanks); 0 when there is none.
int LeadingNumber(const QString& text) {
    // "-12ab" gives -12. A lone sign, or digits too many for a long long, fail the conversion and
    // give 0, which each caller here refuses as below its minimum.
    const QString trimmed = text.trimmed();
    int end = 0;
    if (end < trimmed.size() && (trimmed[end] == '-' || trimmed[end] == '+'))
        ++end;
    while (end < trimmed.size() && trimmed[end].isDigit())
        ++end;
    bool ok = false;
    const long long value = trimmed.left(end).toLongLong(&ok);
    return ok ? int(std::clamp<long long>(value, INT32_MIN, INT32_MAX)) : 0;
}

} // namespace

// A minus sign is a separator like any other character, so "2:-3: 10" gives 2, 3 and 10, and no
// result is negative.
void ReadThreeNumbers(const QString& text, int numbers[3]) {
    int found = 0;
    int i = 0;
    while (found < 3) {
        while (i < text.size() && !text[i].isDigit())
            ++i;
        if (i >= text.size())
            break;
        long long value = 0;
        while (i < text.size() && text[i].isDigit()) {
            // Capping after every digit keeps the product far inside long long, however long the
            // run of digits is.
            value = std::min<long long>(value * 10 + text[i].digitValue(), INT32_MAX);
            ++i;
        }
        numbers[found++] = int(value);
    }
    for (; found < 3; ++found)
        numbers[found] = 0;
}

CNoteEditDlg::CNoteEditDlg(const platform::ResourceBundle& bundle, QWidget* parent)
    : TemplateDialog(bundle, dlg::NoteEdit, parent), m_bundle(bundle) {}

bool CNoteEditDlg::OnInitDialog() {
    if (auto* position = GetDlgItemAs<QLineEdit>(ctl::noteEdit::Position)) {
        position->setMaxLength(kMaxPositionText);
        // The padding blanks do no harm on the way back, since ReadThreeNumbers skips them.
        position->setText(QString::asprintf("%d:%2d:%3d", m_measure, m_beat, m_tick));
    }
    if (auto* keySpin = GetDlgItemAs<QSpinBox>(ctl::noteEdit::KeySpin)) {
        keySpin->setRange(1, 127);
        keySpin->setValue(std::clamp(m_key, 1, 127));
        connect(keySpin, &QSpinBox::valueChanged, this, [this](int key) { ShowKeyText(key); });
    }
    // Shows the unclamped key, even where the spin had to start at a different value.
    ShowKeyText(m_key);
    auto* velocity = GetDlgItemAs<QLineEdit>(ctl::noteEdit::Velocity);
    auto* length = GetDlgItemAs<QLineEdit>(ctl::noteEdit::Length);
    auto* channel = GetDlgItemAs<QLineEdit>(ctl::noteEdit::Channel);
    BindSpin(GetDlgItemAs<QSpinBox>(ctl::noteEdit::VelocitySpin), velocity, 1, 127, m_velocity);
    BindSpin(GetDlgItemAs<QSpinBox>(ctl::noteEdit::LengthSpin), length, 1, kMaxLengthSpin,
             m_length);
    BindSpin(GetDlgItemAs<QSpinBox>(ctl::noteEdit::ChannelSpin), channel, 1, 16, m_channel);
    // The edits show the values themselves, a length beyond the spin's range included.
    if (velocity != nullptr)
        velocity->setText(QString::number(m_velocity));
    if (length != nullptr)
        length->setText(QString::number(m_length));
    if (channel != nullptr)
        channel->setText(QString::number(m_channel));
    return true;
}

// The number comes first, followed by a blank, because OnOK reads the key from the text before the
// first blank. Only the name lookup is clamped to 0..127.
void CNoteEditDlg::ShowKeyText(int key) {
    if (auto* text = GetDlgItemAs<QLineEdit>(ctl::noteEdit::KeyText)) {
        char name[8] = {};
        NoteNumberToName(BYTE(std::clamp(key, 0, 127)), name);
        text->setText(QString::asprintf("%d %s", key, name));
    }
}

void CNoteEditDlg::Refuse(UINT textId) {
    platform::MessageBox(this, m_bundle, textId, 0, MB_OK);
}

// Checks the fields one after another and stops at the first bad one; the base OnOK runs only when
// all have passed.
void CNoteEditDlg::OnOK() {
    auto text = [this](int id) {
        auto* edit = GetDlgItemAs<QLineEdit>(id);
        return edit != nullptr ? edit->text() : QString();
    };
    int position[3];
    ReadThreeNumbers(text(ctl::noteEdit::Position).left(kMaxPositionText), position);
    m_measure = position[0];
    // A missing or zero beat counts as 1, so typing just "5" means measure 5, beat 1, tick 0.
    m_beat = position[1] == 0 ? 1 : position[1];
    m_tick = position[2];
    if (m_measure < 1 || m_beat > 99 || m_tick > 999)
        return Refuse(str::BadPosition);
    // Cutting at the first blank drops the note name. A text that starts with a blank yields an
    // empty part, hence 0, and is refused.
    m_key = LeadingNumber(text(ctl::noteEdit::KeyText).section(' ', 0, 0));
    if (m_key < 1 || m_key > 127)
        return Refuse(str::BadKey);
    m_velocity = LeadingNumber(text(ctl::noteEdit::Velocity));
    if (m_velocity < 1 || m_velocity > 127)
        return Refuse(str::BadVelocity);
    m_length = LeadingNumber(text(ctl::noteEdit::Length));
    if (m_length < 1)
        return Refuse(str::BadLength);
    m_channel = LeadingNumber(text(ctl::noteEdit::Channel));
    if (m_channel < 1 || m_channel > 16)
        return Refuse(str::BadChannel);
    TemplateDialog::OnOK();
}
