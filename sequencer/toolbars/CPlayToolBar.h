#pragma once
// The play tool bar of a song window: the transport of its song. Skinned buttons (play or
// pause, stop, previous and next measure, all songs, record, record mode, panic, tempo up and
// down), a position slider, displays of the position, the time, From, Thru and the tempo, and
// the key and meter in force at the play position drawn in the music font. It follows the song
// through a song callback and sends the transport commands to the document.
//
// Construction takes the song window's document (and so its song); both outlive the bar. The
// song window creates it with Create (templates 900 and 901 of the tool-bar bundle, id 1),
// docks it, and keeps its place with ClientPosition and MoveToClientPosition. Docking on the
// left or right switches the bar to the vertical template by itself (orientationChanged).
//
// GUI thread. Song callbacks from another thread are handed to the GUI thread.

#include "CSkinDialogBar.h"

#include "seqcore/MusicCallback.h"

#include <QList>
#include <QPoint>
#include <QRgb>

#include <array>
#include <memory>

class CMusic;
class COstraDoc;
namespace platform {
class CommandRouter;
}
class CZelBtn;
class CZelSlider;
class CZelText;
class MusicFont;
class PlayBarSignature;

class CPlayToolBar : public CSkinDialogBar {
    Q_OBJECT
public:
    static constexpr int kSliderRange = 10000;

    explicit CPlayToolBar(COstraDoc* document, QWidget* parent = nullptr);
    ~CPlayToolBar() override;

    // The base creation, the backgrounds "TB_BK" and "TB_BK_V", the controls skinned, and the
    // song callback registered.
    BOOL Create(QWidget* parent, UINT horizontalTemplate, UINT verticalTemplate, UINT id,
                const platform::ResourceBundle* module) override;

    // Shows the tempo, key and meter in force at tick (the first entries at tick 0); nothing
    // when a map has no entry there.
    void ShowSignatures(long tick);
    // The all-songs button looks pressed while the all-songs mode is on.
    void SetAllFace(BOOL on);
    // Tempo at the play position one BPM up (+1), down (-1) or as the tempo entry dialog says
    // (0, refused while playing). False when there is no entry or the song refuses the tempo.
    BOOL StepTempo(int step);
    // Switches between the horizontal and the vertical template.
    void SetHorizontal(bool horizontal);
    bool IsHorizontal() const { return m_horizontal; }

    // The bar's top-left corner in the coordinates of frame, docked or floating; and the move
    // back to such a place. Docked, the frame's layout keeps the final word on the place.
    QPoint ClientPosition(const QWidget* frame) const;
    void MoveToClientPosition(const QWidget* frame, QPoint position);

    // The text forms of the displays.
    static QString FormatTempo(float bpm);
    static QString FormatPosition(const CMusic& song, long tick);
    static QString FormatTime(const CMusic& song, long msec);
    // A tempo stepped by one BPM from the nearest whole BPM, kept within 1..250.
    static float SteppedTempo(float bpm, int step);

    double SliderScale() const { return m_sliderScale; }
    CZelBtn* Button(int id) const;
    // The transport buttons follow the rules of the song window's commands that do the same.
    void WatchButtons(platform::CommandRouter& router) const;
    CZelSlider* Slider() const { return m_slider; }
    CZelText* Display(int id) const;
    // The key (clamped to -7..7), denominator and numerator drawn in the signature area.
    int ShownKey() const { return m_key; }
    int ShownDenominator() const { return m_denominator; }
    int ShownNumerator() const { return m_numerator; }
    // The area the signature is drawn in, in the coordinates of the bar's page.
    QRect SignatureRect() const;

    static BOOL MusicCallback(int key, DWORD mask, void* user, MCBPARAM p1, MCBPARAM p2,
                              MCBPARAM p3);

private:
    friend class PlayBarSignature;

    void AttachControls();
    void SetUpFaces();
    void SetPlayFaces(bool playing);
    void SetRecordFace(bool recording);
    void SetSliderScale(long endTick);
    void PlaceSlider(long tick);
    void OnControl(int id, int code, LPARAM lParam);
    void OnSignatureDoubleClick();
    void ShowText(int id, const QString& text);
    void ShowTempo(float bpm);
    void ShowKeyAndMeter(int key, int denominator, int numerator);
    BOOL OnMusicNotice(DWORD mask, MCBPARAM p1, MCBPARAM p2);
    // Sets a button's faces for the present layout; swapped makes it look pressed.
    void SetFaces(CZelBtn* button, const char* name, bool swapped);

    COstraDoc* m_document;
    CMusic* m_song;
    int m_callbackKey = -2;
    bool m_horizontal = true;
    float m_lastTempo = 100.0f;
    double m_sliderScale = 10000.0;
    int m_key = 0;
    int m_denominator = 4;
    int m_numerator = 4;
    std::unique_ptr<MusicFont> m_musicFont;
    PlayBarSignature* m_signature = nullptr;
    QList<QRgb> m_palette;
    std::array<CZelBtn*, 11> m_buttons{};
    CZelSlider* m_slider = nullptr;
    std::array<CZelText*, 5> m_displays{};
};
