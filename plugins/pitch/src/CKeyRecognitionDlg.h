#pragma once
// The recognition dialog "Key Recognition": starts and stops the recogniser, shows what it hears
// (pitch trace, waveform, key and frequency of the strongest pitch, the recognised keys, the
// recognition rate and the position), lets the user choose range, voices, rate, sample size,
// track, channel and velocity, can play the song along, and on OK writes the recognised notes
// into the track as one undo step. User-interface thread only.

#include "platform/MessageWindow.h"
#include "platform/TemplateDialog.h"

#include <array>

class CMusic;
class CHrkOscillo;
class CHrkRecognizer;
class CHrkWave;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;

class CKeyRecognitionDlg : public platform::TemplateDialog, public platform::MessageWindow {
    Q_OBJECT

public:
    CKeyRecognitionDlg(const platform::ResourceBundle& bundle, CHrkRecognizer& recognizer,
                       CMusic* music, short track, QWidget* parent = nullptr);
    ~CKeyRecognitionDlg() override;

    // Whether the template could be loaded; the dialog is not run without it.
    bool IsValid() const { return m_valid; }
    short GetTrack() const { return m_track; }
    short GetChannel() const { return m_channel; }
    // The notes marked on the keyboard, 255 for none.
    const std::array<int, 3>& ShownNotes() const { return m_shown; }

    void OnStart();
    void OnClear();
    void SetPosition(long tick);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void FillLists();
    void Connect();
    void OnNotice();
    void ShowNotes();
    void ClearMarks();
    void ShowPosition(long tick);
    void OnScroll(int action);
    void OnRange(int index);
    void OnHarmony(int index);
    void EnableSettings(bool enable);
    void ShowStopped();

    CHrkRecognizer& m_recognizer;
    CMusic* m_music;
    short m_track;
    short m_channel = 0;
    int m_midiSync = 1;
    bool m_valid = false;
    CHrkOscillo* m_oscillo = nullptr;
    CHrkWave* m_wave = nullptr;
    QScrollBar* m_scroll = nullptr;
    QWidget* m_keyboard = nullptr;
    std::array<int, 3> m_shown{255, 255, 255};
};
