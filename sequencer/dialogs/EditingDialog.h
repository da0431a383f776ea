#pragma once
// The base of the editing dialogs: a dialog template of the program's bundle over one song
// (which the dialog never owns), its Help button (1227) opening the dialog's help context, and
// the messages the dialogs show by string number.
//
// GUI thread.

#include "PositionText.h"

#include "platform/MessageBox.h"
#include "platform/TemplateDialog.h"

#include <QString>

class CMusic;
class QWidget;

namespace platform {
class ResourceBundle;
}

class CEditingDialog : public platform::TemplateDialog {
public:
    CEditingDialog(const platform::ResourceBundle& bundle, UINT templateId, CMusic* song,
                   DWORD helpContext, QWidget* parent);

    CMusic* GetMusic() const { return m_song; }
    const platform::ResourceBundle& Strings() const { return m_bundle; }

    // The dialog's own message box (string textId, style bits).
    int Message(UINT textId, UINT style = MB_OK);
    // The application's message box, not owned by the dialog.
    static int AppMessage(const platform::ResourceBundle& bundle, UINT textId, UINT style = MB_OK);

    // Control helpers by number (a control the template lacks stops a debug build).
    QString GetText(int id) const;
    void SetText(int id, const QString& text);
    bool IsChecked(int id) const;
    void SetCheck(int id, bool on);
    void Enable(int id, bool on);
    // A number box's range and value, set without telling its listeners.
    void SetSpin(int id, int low, int high, int value);
    int GetSpin(int id) const;
    // The integer a text edit holds (leading blanks and sign allowed); 0 when it holds none.
    int GetInt(int id, bool* valid = nullptr) const;

    // A measure spin beside a position edit: moving it sets the position's measure and
    // rewrites the text in form; with avoidStart a result of 1:1:0 becomes 1:1:1 (the song's
    // first tempo owns that place).
    void BindMeasureSpin(int spinId, int editId, PositionForm form, bool avoidStart);

protected:
    void SetHelpContext(DWORD context) { m_helpContext = context; }
    void showEvent(QShowEvent* event) override;

private:
    const platform::ResourceBundle& m_bundle;
    CMusic* m_song;
    DWORD m_helpContext;
    bool m_helpConnected = false;
};

// The measure spin of any template dialog, as CEditingDialog::BindMeasureSpin.
void BindMeasureSpin(platform::TemplateDialog& dialog, int spinId, int editId, PositionForm form,
                     bool avoidStart);
