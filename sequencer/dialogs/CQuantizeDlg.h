#pragma once
// The quantize dialog: moves the starts, and optionally the ends, of a song's selected notes
// toward a grid chosen as a note value, with a capture window and two strengths. Two small
// graphs show demonstration notes before and after. Listen plays the song quantised and takes
// the change back when playback stops or pauses (or the dialog goes); OK applies it as one undo
// step.
//
// GUI thread. The song's status notices reach the dialog on the thread that stops the song,
// which for the dialog's own Stop is the GUI thread.

#include "edits/Quantize.h"

#include "platform/TemplateDialog.h"

#include <Controls/ControlTypes.h>
#include <seqcore/MusicCallback.h>

#include <QSize>

#include <array>

class CMusic;
class CMusicBackupData;
class QPainter;

class CQuantizeDlg : public platform::TemplateDialog {
public:
    enum : DWORD { UNDO_QUANTIZE = 47 };
    static constexpr int kDemoCount = 7;
    static constexpr std::array<float, 9> kNotesPerQuarter{0.25f, 0.5f, 1.0f, 1.5f, 2.0f,
                                                           3.0f,  4.0f, 6.0f, 8.0f};

    CQuantizeDlg(CMusic* song, const platform::ResourceBundle& bundle, QWidget* parent = nullptr);
    ~CQuantizeDlg() override;

    // The rule of the dialog's values with grid lines through origin.
    QuantizeRule Rule(long origin) const;
    long Grid() const { return m_grid; }
    bool IsListening() const { return m_preview != nullptr; }
    const std::array<tagEVENT, kDemoCount>& DemoNotes() const { return m_demo; }
    const std::array<tagEVENT, kDemoCount>& QuantizedDemoNotes() const { return m_quantized; }

    int m_noteValue = 6;
    unsigned m_window = 100;
    unsigned m_startStrength = 100;
    unsigned m_lengthStrength = 100;
    bool m_starts = true;
    bool m_lengths = false;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildDemoNotes();
    void ReadBack();
    void OnListen();
    // Quantises the selected notes of every track with a selection; the chain of whole-track
    // records, newest first, labelled for undo or (a preview) unlabelled.
    CMusicBackupData* QuantizeSong(bool forUndo);
    void StopListening();
    void TakeBackPreview();
    void Release();
    void RedrawPreview(int which);
    void SetScale(QSize graph);
    void DrawGraph(QPainter& p, const QRect& area, bool after) const;
    void ValueEdited(int edit, int slider, bool both);
    static BOOL StatusCallback(int key, DWORD mask, void* user, MCBPARAM p1, MCBPARAM, MCBPARAM);

    CMusic* m_song;
    const platform::ResourceBundle& m_bundle;
    long m_grid;
    CMusicBackupData* m_preview = nullptr;
    long m_savedPosition = 0;
    int m_callbackKey = -2;
    std::array<COLORREF, kDemoCount> m_demoColour{};
    std::array<tagEVENT, kDemoCount> m_demo{};
    std::array<tagEVENT, kDemoCount> m_quantized{};
    float m_pixelsPerQuarter = 0;
    float m_pixelsPerTick = 0;
    float m_pixelsPerRow = 0;
};
