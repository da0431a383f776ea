/*
 * Keeps a set of fields in step with the controls and applies them to demonstration notes and to
 * the real song. A changed control leads to RedrawPreview, which reads the controls back,
 * quantises a fresh copy of the demo notes when the after graph is wanted and asks for a repaint
 * that the event filter carries out. Listen and OK share QuantizeSong. Listen changes the song
 * itself and holds the undo chain in m_preview, so that chain must be undone before the song is
 * quantised again; the status callback, OnListen and Release do this.
 */
#include "CQuantizeDlg.h"

#include "rOstraIds.h"

#include "editors/EditorAxis.h"
#include "editors/pianoroll/CPRollView.h"
#include "edits/QuantizeEdit.h"

#include "common/NotePictures.h"
#include "common/ProgramHelp.h"
#include "common/WaitCursor.h"

#include "platform/ResourceBundle.h"

#include "records/EventFields.h"
#include "seqcore/CMusic.h"
#include "seqcore/CMusicBackupData.h"
#include "seqcore/CTrack.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>

namespace {

// Adds a half and truncates, so 2.4 gives 2 and 2.5 gives 3.
long RoundF(float x) {
    return long(x + 0.5f);
}

// Text that is empty, negative or not a number gives the fallback, and 250 is cut to 100. A typed
// 0 comes through as 0; ReadBack raises it to 1.
unsigned ReadPercent(const QLineEdit* edit, unsigned fallback) {
    if (edit == nullptr)
        return fallback;
    bool ok = false;
    const unsigned value = edit->text().trimmed().toUInt(&ok);
    return ok ? std::min(value, 100u) : fallback;
}

} // namespace

CQuantizeDlg::CQuantizeDlg(CMusic* song, const platform::ResourceBundle& bundle, QWidget* parent)
    : TemplateDialog(bundle, dlg::Quantize, parent), m_song(song), m_bundle(bundle),
      m_grid(song != nullptr ? song->GetTimebase() : 120) {}

// Release may already have run from done. It resets the callback key and the preview as it goes,
// so a second call does nothing, and neither does a call for a dialog that was never initialised.
CQuantizeDlg::~CQuantizeDlg() {
    Release();
}

// Percentages become fractions, 50 giving 0.5. The strengths are public fields that can be set
// without the controls, hence the cap at 100 here. Callers choose the origin: 0 for the demo
// notes, the start of a measure for the song.
QuantizeRule CQuantizeDlg::Rule(long origin) const {
    QuantizeRule rule;
    rule.grid = m_grid;
    rule.origin = origin;
    rule.halfWindow = QuantizeRule::HalfWindowOf(m_grid, m_window);
    rule.startStrength = float(std::min(m_startStrength, 100u)) * 0.01f;
    rule.lengthStrength = float(std::min(m_lengthStrength, 100u)) * 0.01f;
    rule.starts = m_starts;
    rule.lengths = m_lengths;
    return rule;
}

void CQuantizeDlg::BuildDemoNotes() {
    const long T = m_song->GetTimebase();
    std::srand(unsigned(std::time(nullptr)));
    // Times are given in quarters and scaled by the timebase: at 120 ticks, start 4.5 and length
    // 1.5 become tick 540 and duration 180. The note number is simply the graph row, 0 to 11 from
    // the top, which DrawGraph reads back with MsgData1.
    auto note = [T](double tick, double duration, int row) {
        tagEVENT e{};
        e.tick = std::int32_t(tick * double(T));
        e.duration = std::int32_t(duration * double(T));
        e.msg = WithData1(MIDI_NOTE_ON, row);
        e.flags = 1;
        return e;
    };
    m_demo[0] = note(0.3, 2.1, 5);
    m_demo[1] = note(6.2, 0.7, 10);
    m_demo[2] = note(4.5, 1.5, 2);
    m_demoColour[0] = 0x0000FF;
    m_demoColour[1] = 0x00FF00;
    m_demoColour[2] = 0xFF0000;
    // The first three notes are fixed and the others random. A random note starts at most 5.9
    // quarters in and lasts at most 2.9, so it can end at 8.8, past the eight quarters drawn; the
    // clip in DrawGraph cuts it off.
    for (int i = 3; i < kDemoCount; ++i) {
        const double tick = std::rand() % 6 + (std::rand() % 10) * 0.1;
        const double duration = std::rand() % 3 + (std::rand() % 10) * 0.1;
        m_demo[size_t(i)] = note(tick, duration, std::rand() % 12);
        m_demoColour[size_t(i)] = COLORREF(std::rand() % 255) | COLORREF(std::rand() % 255) << 8 |
                                  COLORREF(std::rand() % 255) << 16;
    }
    m_quantized = m_demo;
}

bool CQuantizeDlg::OnInitDialog() {
    BuildDemoNotes();
    m_savedPosition = m_song->GetPosition();
    if (QWidget* after = GetDlgItem(ctl::quantize::After)) {
        SetScale(after->size());
        after->installEventFilter(this);
    }
    if (QWidget* before = GetDlgItem(ctl::quantize::Before))
        before->installEventFilter(this);
    const struct {
        int edit, spin, slider;
        unsigned value;
    } values[] = {
        {ctl::quantize::Start, ctl::quantize::StartSpin, ctl::quantize::StartSlider,
         m_startStrength},
        {ctl::quantize::Window, ctl::quantize::WindowSpin, ctl::quantize::WindowSlider, m_window},
        {ctl::quantize::Length, ctl::quantize::LengthSpin, ctl::quantize::LengthSlider,
         m_lengthStrength}};
    // Each control gets its value before its signals are connected. A signal during this loop
    // would reach ReadBack, which would overwrite m_starts, m_lengths and the note value from
    // buttons that have not been set yet.
    for (const auto& v : values) {
        auto* edit = GetDlgItemAs<QLineEdit>(v.edit);
        auto* spin = GetDlgItemAs<QSpinBox>(v.spin);
        auto* slider = GetDlgItemAs<QSlider>(v.slider);
        if (edit != nullptr)
            edit->setText(QString::number(v.value));
        if (spin != nullptr) {
            spin->setRange(1, 100);
            spin->setValue(int(v.value));
            connect(spin, &QSpinBox::valueChanged, edit,
                    [edit](int value) { edit->setText(QString::number(value)); });
        }
        // A slider move passes to the spin box, from there to the edit and then to ValueEdited.
        // The edit's text is what ReadBack finally reads.
        if (slider != nullptr) {
            slider->setRange(1, 100);
            slider->setValue(int(v.value));
            connect(slider, &QSlider::valueChanged, this, [spin](int value) {
                if (spin != nullptr)
                    spin->setValue(value);
            });
        }
        if (edit != nullptr)
            connect(edit, &QLineEdit::textChanged, this,
                    [this, v] { ValueEdited(v.edit, v.slider, v.edit == ctl::quantize::Window); });
    }
    ShowNotePictures(m_bundle, this, ctl::quantize::FirstValue, icon::GridNote0);
    for (int i = 0; i < int(kNotesPerQuarter.size()); ++i) {
        auto* button = GetDlgItemAs<QAbstractButton>(ctl::quantize::FirstValue + i);
        if (button == nullptr)
            continue;
        button->setChecked(i == m_noteValue);
        // The note value sets the grid lines in both graphs, so both are redrawn.
        connect(button, &QAbstractButton::clicked, this, [this] {
            ReadBack();
            RedrawPreview(0);
            RedrawPreview(1);
        });
    }
    for (int id : {ctl::quantize::Starts, ctl::quantize::Lengths}) {
        if (auto* box = GetDlgItemAs<QCheckBox>(id)) {
            box->setChecked(id == ctl::quantize::Starts ? m_starts : m_lengths);
            connect(box, &QCheckBox::clicked, this, [this] {
                ReadBack();
                // With neither starts nor lengths chosen there is nothing to quantise, so button 1
                // and Listen are disabled. Only the after graph depends on these two choices.
                for (int button : {1, int(ctl::quantize::Listen)})
                    if (QWidget* w = GetDlgItem(button))
                        w->setEnabled(m_starts || m_lengths);
                RedrawPreview(1);
            });
        }
    }
    if (auto* listen = GetDlgItemAs<QPushButton>(ctl::quantize::Listen)) {
        listen->setText(m_bundle.LoadString(str::Listen));
        connect(listen, &QPushButton::clicked, this, [this] { OnListen(); });
    }
    SetHelpContext(ProgramHelpFile(), help::Quantize, ctl::Help);
    m_grid = QuantizeRule::GridOf(m_song->GetTimebase(), kNotesPerQuarter[size_t(m_noteValue)]);
    RedrawPreview(1);
    // Registered once the controls are ready, because a notice can change the Listen button's
    // text. The key is kept for the check in StatusCallback and for Release.
    m_callbackKey = m_song->RegisterCallback(MCB_STATUS, &CQuantizeDlg::StatusCallback, this);
    return true;
}

void CQuantizeDlg::ValueEdited(int edit, int slider, bool both) {
    auto* field = GetDlgItemAs<QLineEdit>(edit);
    auto* bar = GetDlgItemAs<QSlider>(slider);
    if (field != nullptr && bar != nullptr) {
        // Without the blocker the slider would set the spin box, which would rewrite the text
        // while the user is typing. Typing 250 moves the slider to 100 and leaves the text alone;
        // an empty edit leaves the slider where it is.
        const QSignalBlocker quiet(bar);
        bar->setValue(int(ReadPercent(field, unsigned(bar->value()))));
    }
    RedrawPreview(1);
    // Only the window passes both as true, since the before graph draws the capture bands and
    // shows nothing of the strengths.
    if (both)
        RedrawPreview(0);
}

// A missing control or unreadable text leaves its field as it was. The percentages are held to 1
// to 100, so a typed 0 counts as 1. The grid is worked out anew each time from the checked note
// value.
void CQuantizeDlg::ReadBack() {
    for (int i = 0; i < int(kNotesPerQuarter.size()); ++i) {
        auto* button = GetDlgItemAs<QAbstractButton>(ctl::quantize::FirstValue + i);
        if (button != nullptr && button->isChecked())
            m_noteValue = i;
    }
    m_grid = QuantizeRule::GridOf(m_song->GetTimebase(), kNotesPerQuarter[size_t(m_noteValue)]);
    m_window = std::max(1u, ReadPercent(GetDlgItemAs<QLineEdit>(ctl::quantize::Window), m_window));
    m_startStrength =
        std::max(1u, ReadPercent(GetDlgItemAs<QLineEdit>(ctl::quantize::Start), m_startStrength));
    m_lengthStrength =
        std::max(1u, ReadPercent(GetDlgItemAs<QLineEdit>(ctl::quantize::Length), m_lengthStrength));
    if (auto* box = GetDlgItemAs<QCheckBox>(ctl::quantize::Starts))
        m_starts = box->isChecked();
    if (auto* box = GetDlgItemAs<QCheckBox>(ctl::quantize::Lengths))
        m_lengths = box->isChecked();
}

CMusicBackupData* CQuantizeDlg::QuantizeSong(bool forUndo) {
    // Going to a measure and back gives the start of the measure that holds From, so grid lines
    // follow the bar even when From lies inside it. If a measure starts at tick 480 and From is
    // 500, the origin is 480.
    const long origin = m_song->MeasureToTick(m_song->TickToMeasure(m_song->GetFrom()));
    return QuantizeSelection(m_song, Rule(origin), UNDO_QUANTIZE, !forUndo);
}

// Stopping raises the status notice that takes the preview back. The position then returns to
// where it was before Listen, or at the dialog's opening if Listen was not used.
void CQuantizeDlg::StopListening() {
    if (m_song->IsPlay()) {
        m_song->Stop(1, 1);
        m_song->SetPosition(m_savedPosition, -1, 1);
    }
}

void CQuantizeDlg::OnOK() {
    {
        WaitCursor wait;
        // Playback stops first so that the preview is undone before QuantizeSong runs; otherwise
        // notes already moved for listening would be quantised a second time and the undo step
        // would not lead back to the original notes.
        StopListening();
        ReadBack();
        CMusicBackupData* chain = QuantizeSong(true);
        // A null chain adds no undo step.
        if (chain != nullptr)
            m_song->Backup(chain);
        m_song->UpdateFromThru(0, 1);
    }
    TemplateDialog::OnOK();
}

void CQuantizeDlg::OnCancel() {
    {
        WaitCursor wait;
        StopListening();
    }
    TemplateDialog::OnCancel();
}

void CQuantizeDlg::OnListen() {
    WaitCursor wait;
    if (m_song->IsPlay()) {
        StopListening(); // the status notice takes the preview back
        return;
    }
    // A preview left from an earlier Listen is undone first, so the new one starts from the
    // original notes and m_preview holds a single chain. It is stored before Play, ready for the
    // notice that ends playback.
    ReadBack();
    TakeBackPreview();
    m_preview = QuantizeSong(false);
    // Saved before the jump to From, so StopListening can return to it.
    m_savedPosition = m_song->GetPosition();
    m_song->SetPosition(m_song->GetFrom(), -1, 1);
    m_song->Play(1);
    if (auto* listen = GetDlgItemAs<QPushButton>(ctl::quantize::Listen))
        listen->setText(m_bundle.LoadString(str::StopListening));
}

void CQuantizeDlg::TakeBackPreview() {
    if (m_preview == nullptr)
        return;
    CMusicBackupData* chain = m_preview;
    // Cleared before the undo, so that a call arriving while UndoAction runs finds nothing to do
    // and the chain is not undone or deleted twice. The dialog owns the chain until the delete
    // below.
    m_preview = nullptr;
    m_song->UndoAction(chain, nullptr, nullptr);
    delete chain;
}

BOOL CQuantizeDlg::StatusCallback(int key, DWORD mask, void* user, MCBPARAM p1, MCBPARAM,
                                  MCBPARAM) {
    auto* dialog = static_cast<CQuantizeDlg*>(user);
    if (dialog == nullptr || key != dialog->m_callbackKey || mask != MCB_STATUS)
        return 1;
    const DWORD status = DWORD(p1 & 0xFF);
    // Acts on a low byte of exactly 8 or on any value with bit 4 set: 12 passes, 9 does not. Every
    // path returns 1.
    if (status == 8 || (status & 4)) {
        dialog->TakeBackPreview();
        if (auto* listen = dialog->GetDlgItemAs<QPushButton>(ctl::quantize::Listen))
            listen->setText(dialog->m_bundle.LoadString(str::Listen));
    }
    return 1;
}

void CQuantizeDlg::Release() {
    // The value -2 marks that no callback is registered. Unregistering comes before the undo, so
    // notices no longer reach a dialog that is going away.
    if (m_callbackKey != -2) {
        m_song->UnregisterCallback(m_callbackKey);
        m_callbackKey = -2;
    }
    TakeBackPreview();
}

void CQuantizeDlg::done(int result) {
    // The dialog's window goes: the notices stop and a pending preview is taken back.
    Release();
    TemplateDialog::done(result);
}

void CQuantizeDlg::RedrawPreview(int which) {
    ReadBack();
    if (which == 1) {
        // Starts from the untouched demo notes each time, so that repeated changes to the controls
        // do not add up.
        m_quantized = m_demo;
        const QuantizeRule rule = Rule(0);
        for (tagEVENT& e : m_quantized)
            QuantizeEvent(e, rule);
    }
    if (QWidget* graph = GetDlgItem(which == 1 ? ctl::quantize::After : ctl::quantize::Before))
        graph->update();
}

// Eight quarters across and twelve rows down the graph's inner area; the layout may widen the
// graphs after the dialog starts, so the scale follows the after graph's size.
void CQuantizeDlg::SetScale(QSize graph) {
    // A graph of 246 by 126 pixels has an inner area of 240 by 120, which gives 30 pixels a
    // quarter, 10 a row and, at timebase 120, 0.25 a tick. The inset of 3 must match the one
    // eventFilter passes to DrawGraph. The lower bound of 0 keeps a tiny graph from getting a
    // negative scale.
    const QRect area = QRect(QPoint(0, 0), graph).adjusted(3, 3, -3, -3);
    m_pixelsPerQuarter = float(std::max(area.width(), 0)) / 8.0f;
    m_pixelsPerTick = m_pixelsPerQuarter / float(m_song->GetTimebase());
    m_pixelsPerRow = float(std::max(area.height(), 0)) / 12.0f;
}

bool CQuantizeDlg::eventFilter(QObject* watched, QEvent* event) {
    auto* graph = static_cast<QWidget*>(watched);
    const bool after = graph == GetDlgItem(ctl::quantize::After);
    if (after && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        SetScale(graph->size());
    if (event->type() == QEvent::Paint) {
        QPainter p(graph);
        DrawGraph(p, graph->rect().adjusted(3, 3, -3, -3), after);
        // Returning true keeps the widget's own painting from running, so the graph shows just
        // what DrawGraph drew. Resize and show events go on to the base class.
        return true;
    }
    return TemplateDialog::eventFilter(watched, event);
}

void CQuantizeDlg::DrawGraph(QPainter& p, const QRect& area, bool after) const {
    p.save();
    p.setClipRect(area);
    p.fillRect(area, Qt::white);
    const int left = area.left(), top = area.top();
    const float perQuarter = kNotesPerQuarter[size_t(m_noteValue)];
    const float cell = m_pixelsPerQuarter / perQuarter;
    const int n = int(perQuarter * 8);
    p.setPen(after ? QColor(192, 192, 192) : QColor(Qt::blue));
    for (int i = 1; i < n; ++i) {
        const int x = left + int(RoundF(float(i) * cell));
        p.drawLine(x, area.top(), x, area.bottom());
    }
    for (int i = 1; i <= 7; ++i) {
        p.setPen(i == 4 ? QColor(Qt::black) : QColor(127, 127, 127));
        const int x = left + int(RoundF(float(i) * m_pixelsPerQuarter));
        p.drawLine(x, area.top(), x, area.bottom());
    }
    p.setPen(Qt::red);
    for (int i = 1; i <= 11; ++i) {
        const int y = top + int(RoundF(float(i) * m_pixelsPerRow));
        p.drawLine(area.left(), y, area.right(), y);
    }
    const auto& notes = after ? m_quantized : m_demo;
    // The bevel takes a fifth of the row height: a row of 10 pixels gives k = 2 and three nested
    // outlines, j from 0 to 2.
    const int k = int(m_pixelsPerRow * 0.2f);
    for (int i = 0; i < kDemoCount; ++i) {
        const tagEVENT& e = notes[size_t(i)];
        const int x1 = left + int(RoundF(float(e.tick) * m_pixelsPerTick));
        const int x2 = x1 + int(RoundF(float(e.duration) * m_pixelsPerTick));
        const int y1 = top + int(RoundF(float(MsgData1(e.msg)) * m_pixelsPerRow));
        const int y2 = y1 + int(RoundF(m_pixelsPerRow));
        const COLORREF colour = m_demoColour[size_t(i)];
        p.fillRect(QRect(x1 + k, y1 + k, x2 - 1 - x1 - k, y2 - 1 - y1 - k),
                   controls::ToQColor(colour));
        // Each pass draws one pixel further in, with one shade along the top and left and the
        // other along the bottom and right, which makes the note look raised.
        for (int j = 0; j <= k; ++j) {
            p.setPen(controls::ToQColor(ShadeColor(colour, 180)));
            p.drawLine(x1 + j, y1 + j, x2 - 2 - j, y1 + j);
            if (x1 > int(RoundF(m_pixelsPerRow)))
                p.drawLine(x1 + j, y1 + j, x1 + j, y2 - 2 - j);
            p.setPen(controls::ToQColor(ShadeColor(colour, -120)));
            p.drawLine(x1 + j, y2 - 1 - j, x2 - 2 - j, y2 - 1 - j);
            p.drawLine(x2 - 1 - j, y1 + j, x2 - 1 - j, y2 - 2 - j);
        }
    }
    if (!after) {
        // The window is a share of half a cell, measured from the grid line on either side. With a
        // cell of 20 pixels and a window of 50, w is 5 and the bands cover 0 to 5 and 15 to 20; at
        // 100 they meet in the middle.
        const float w = cell * 0.5f * float(m_window) * 0.01f;
        // Exclusive-or tints the bands and leaves the notes and lines under them visible: white
        // 255 becomes 191. The normal mode has to return before the band edges are drawn as plain
        // grey lines.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        for (int h = 0; h < n; ++h) {
            const float line = float(h) * cell;
            const QRectF first(left + line, area.top(), w, area.height());
            const QRectF second(left + line + cell - w, area.top(), w, area.height());
            p.fillRect(first, QColor(64, 64, 64));
            p.fillRect(second, QColor(64, 64, 64));
        }
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.setPen(QColor(127, 127, 127));
        for (int h = 0; h < n; ++h) {
            const int a = left + int(RoundF(float(h) * cell + w));
            const int b = left + int(RoundF(float(h + 1) * cell - w));
            p.drawLine(a, area.top(), a, area.bottom());
            p.drawLine(b, area.top(), b, area.bottom());
        }
    }
    p.restore();
}
