#pragma once
// The base of the editing dialogs: a dialog template of the program's bundle over one song
// (which the dialog never owns), its Help button opening the dialog's page of the program's
// manual, and the messages the dialogs show by string number.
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

    // A measure spin beside a position edit: moving it sets the position's measure and
    // rewrites the text in form; with avoidStart a result of 1:1:0 becomes 1:1:1 (the song's
    // first tempo owns that place).
    void BindMeasureSpin(int spinId, int editId, PositionForm form, bool avoidStart);

private:
    const platform::ResourceBundle& m_bundle;
    CMusic* m_song;
};

// The measure spin of any template dialog, as CEditingDialog::BindMeasureSpin.
void BindMeasureSpin(platform::TemplateDialog& dialog, int spinId, int editId, PositionForm form,
                     bool avoidStart);
