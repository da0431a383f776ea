#pragma once
// The groove quantize dialog: a groove from the clipboard song or a groove file, strengths for
// position, length and velocity, a capture window and the fallback grid. Listen plays a
// preview that is taken back when playback stops or pauses; OK quantizes the selection as one
// undo step.
//
// GUI thread. The song's status notice may come from the play thread: it only posts the
// preview's undo to the GUI thread.

#include "edits/GrooveQuantize.h"

#include "platform/TemplateDialog.h"

#include <seqcore/MusicCallback.h>

#include <array>

class CMusic;

class CGrooveQuantizeDlg : public platform::TemplateDialog {
public:
    CGrooveQuantizeDlg(const platform::ResourceBundle& bundle, CMusic* song,
                       QWidget* parent = nullptr);
    ~CGrooveQuantizeDlg() override;

    const Groove& GetGroove() const { return m_groove; }
    const GrooveSettings& Settings() const { return m_settings; }
    bool IsPreviewing() const { return m_preview != nullptr; }

    // Notes per quarter of the grid buttons.
    static constexpr std::array<float, 9> NOTE_VALUES = {0.25f, 0.5f, 1, 1.5f, 2, 3, 4, 6, 8};

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    enum Source { CLIPBOARD = 0, FILE = 1 };

    static BOOL StatusProc(int key, DWORD mask, void* user, MCBPARAM a, MCBPARAM b, MCBPARAM c);
    void ReadControls();
    void EnableButtons();
    void ChooseSource(Source source);
    void OnListen();
    void OnLoad();
    void OnSave();
    // Stops a running preview's playback and takes the preview back.
    void StopPreview();
    void UndoPreview();
    void Unregister();
    void ShowFileName(const QString& path);
    QString Filter() const;

    const platform::ResourceBundle& m_bundle;
    CMusic* m_song;
    Groove m_groove;
    GrooveSettings m_settings;
    Source m_source = CLIPBOARD;
    int m_gridNote = 6;
    long m_playPosition = 0;
    int m_key = -2;
    CMusicBackupData* m_preview = nullptr;
};
