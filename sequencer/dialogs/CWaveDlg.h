#pragma once
// The wave slots dialog: the song's 256 wave slots, each empty or holding a wave loaded from a
// file. The user loads, names, previews and deletes the waves; every change goes to the song at
// once. Previews play on the engine's wave player.
//
// GUI thread.

#include "platform/TemplateDialog.h"

class CMusic;
class COstraDoc;

class CWaveDlg : public platform::TemplateDialog {
public:
    CWaveDlg(const platform::ResourceBundle& bundle, CMusic* song, QWidget* parent);

    // The list line of a slot: "[X] 005 : kick", "[ ] 006 : ".
    static QString SlotLine(CMusic* song, int slot);
    // "44100Hz, 16bit, Stereo, 19kb"; empty for an empty slot.
    static QString FormatText(CMusic* song, int slot);

protected:
    bool OnInitDialog() override;

private:
    int SelectedSlot() const; // -1 when none
    void ShowSlot();
    void RebuildLine(int slot);
    void LoadWave();
    void PlayWave();
    void StopWave();
    void DeleteWave();
    void RenameWave(const QString& text);

    const platform::ResourceBundle& m_bundle;
    CMusic* m_song;
    int m_loadFilter = 1;
};

// The song window's wave command: runs the dialog over the document's song and, after OK,
// tells every view. Answers IDOK or IDCANCEL.
int RunWaveSlots(COstraDoc& document, QWidget* parent);
