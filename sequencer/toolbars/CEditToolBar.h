#pragma once
// The edit tool bar of an edit window, docked at its top: the editing state the graphic panes
// read when the user draws or edits (edit mode, note length, dot, triplet, fill-in, grid), the
// current track of all four panes and what the controller pane shows, the panes' zoom, the
// buttons that collapse the window to one pane, and the view settings.
//
// Construction takes the song's document and the edit window; the window gives the bar its
// panes (SetPanes) as it makes them, then creates the bar from template 103 of the program's
// bundle. The bar initialises itself once its creation's events have run (a queued call), so
// the panes are there by then. All three outlive the bar.
//
// GUI thread.

#include "CSkinDialogBar.h"

#include "editwindow/EditPane.h"
#include "rOstraIds.h"

#include <QHash>

#include <array>

class COstraDoc;
class CMusic;
class CZelBtn;
class QComboBox;
class QRadioButton;
class QSpinBox;

class CEditToolBar : public CSkinDialogBar {
    Q_OBJECT
public:
    // Edit modes.
    enum : int { MODE_NOTE = 0, MODE_SELECTION = 1, MODE_DELETE = 2, MODE_FREE_LINE = 3 };
    static constexpr int kMinZoom = 160;
    static constexpr int kMaxZoom = 680;
    static constexpr int kZoomStep = 40;

    CEditToolBar(COstraDoc* document, EditWindow* window, QWidget* parent = nullptr);
    ~CEditToolBar() override;

    // The base creation without background pictures; the initialisation follows queued.
    BOOL Create(QWidget* parent, UINT horizontalTemplate, UINT verticalTemplate, UINT id,
                const platform::ResourceBundle* module) override;
    void SetPanes(const EditPanes& panes) { m_panes = panes; }
    const EditPanes& GetPanes() const { return m_panes; }
    // Skins every button of the template once; Create has done it, so a later call (the window
    // may make one once the bar is shown) changes nothing.
    void AttachControls();
    // Fills the track combo again and selects the entry at the previous index; the score calls
    // it when the song's tracks change (the arguments are not used).
    virtual void RefreshTrackList(int, int, int);

    // The state the panes read.
    int GetNoteLength() const { return m_noteLength; }
    int GetEditMode() const { return m_editMode; }
    bool IsFillIn() const { return m_fillIn != 0; }
    int GetGridIndex() const { return m_gridIndex; }
    bool IsDot() const { return m_dot != 0; }
    bool IsTriplet() const { return m_triplet != 0; }
    bool IsDotEnabled() const;
    bool IsTripletEnabled() const;
    int GetScoreSizeIndex() const { return m_scoreSizeIndex; }
    // The track chosen in the track combo; -1 with none.
    int GetCurrentTrack() const;
    // Channel of the first channel event of a track, 0 without one.
    int FirstChannel(int track) const;
    // The channel new notes of a track get (the note edit dialog writes it).
    void SetTrackChannel(int track, int channel) {
        if (track >= 0 && track < int(m_firstChannel.size()))
            m_firstChannel[size_t(track)] = BYTE(channel & 15);
    }

    // All eleven buttons of the mode-and-length group up (state 0) or down, the triplet flag to
    // state, the note length to 60.
    void ResetToolButtons(BOOL state);
    // The initialisation the bar runs queued after its creation.
    void Initialize();

    CZelBtn* Button(int id) const;
    // Presses a button of the bar as a click would, when it is there and enabled.
    void PressButton(int id);

    // The note-length, dot, triplet and select buttons as the editors' keys press them; a
    // disabled button does nothing.
    void SetWholeNote() { PressButton(ctl::editToolBar::Whole); }
    void SetHalfNote() { PressButton(ctl::editToolBar::Half); }
    void SetQuarterNote() { PressButton(ctl::editToolBar::Quarter); }
    void SetEighthNote() { PressButton(ctl::editToolBar::Eighth); }
    void SetSixteenthNote() { PressButton(ctl::editToolBar::Sixteenth); }
    void SetThirtySecondNote() { PressButton(ctl::editToolBar::ThirtySecond); }
    void ToggleDotted() { PressButton(ctl::editToolBar::Dot); }
    void ToggleTriplet() { PressButton(ctl::editToolBar::Triplet); }
    void SetSelectMode() { PressButton(ctl::editToolBar::Selection); }
    // Drops the dotted flag (its button is already up once a length was chosen), so that the
    // next ToggleDotted turns the dot on.
    void ClearDotted() { m_dot = 0; }

    // The editors' position and value text (control 1025).
    void SetPositionText(const QString& text);
    QString GetPositionText() const;

private:
    void OnButton(int id);
    void ChooseLength(int id);
    void OnDot();
    void OnTriplet();
    void OnFillIn();
    void OnGrid(int value);
    void ZoomWidth(bool enlarge);
    void ZoomHeight(bool enlarge);
    void OnViewSettings();
    void OnTrackChosen(int index);
    void SetModeButton(int id, int mode);
    // The length of the length button that is down (dotted or not); 0 when none is down.
    int BaseLength() const;
    int LengthButtonDown() const;
    void EnableDot(bool on);
    void EnableTriplet(bool on);
    void FillTrackCombo();
    void RebuildFirstChannels();
    // The current track of the four panes (the score's through FindStaffTrack).
    void GivePanesTrack(int track);
    void GiveStaffTrack(int track);

    COstraDoc* m_document;
    CMusic* m_song;
    EditWindow* m_window;
    EditPanes m_panes;
    int m_noteLength = 120;
    int m_editMode = MODE_SELECTION;
    int m_fillIn = 0;
    int m_gridIndex = 2;
    int m_scoreSizeIndex = 3;
    int m_triplet = 0;
    int m_dot = 0;
    int m_averageCharWidth = 8;
    std::array<BYTE, 256> m_firstChannel{};
    std::array<WORD, 256> m_trackTable{};
    QHash<int, CZelBtn*> m_buttons;
    QSpinBox* m_grid = nullptr;
    QComboBox* m_trackCombo = nullptr;
    QComboBox* m_channelCombo = nullptr;
    QComboBox* m_kindCombo = nullptr;
    QComboBox* m_controllerCombo = nullptr;
    QRadioButton* m_rollAll = nullptr;
    QRadioButton* m_rollTrack = nullptr;
};
