/*
 * Runs the controller graph's pane: it builds the tool column, loads and saves the colour
 * settings, and answers update hints, resizing and keys. OnInitialUpdate reads the settings and
 * the timebase before the first repaint, since colours and tick positions depend on them. After
 * that OnUpdate drops the cached start values on every hint and repaints for those the hint table
 * accepts. Moves along the time axis go through the edit window when there is one, so its other
 * panes can follow.
 */
#include "CControllerView.h"

#include "rOstraIds.h"

#include "editors/EditorKeys.h"

#include "common/ConfigSettings.h"
#include "common/PrintDialogs.h"
#include "common/ProgramHelp.h"
#include "document/COstraDoc.h"
#include "toolbars/CEditToolBar.h"

#include "platform/CommandRouter.h"
#include "platform/ResourceBundle.h"
#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"

#include <Controls/ControlTypes.h>

#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>

namespace {

constexpr int kToolWidth = kToolColumn.width();
constexpr int kToolHeight = 19;

} // namespace

CControllerView::CControllerView(QWidget* parent) : CNoteEditorView(parent) {
    // Qt no longer clears the background before painting, so the paint code must cover every pixel
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    // Move events then arrive with no button held, which also keeps the base's last pointer
    // position current.
    setMouseTracking(true);
    setMinimumSize(0, 0);
    m_tip.Create(150, 60, 0, 1, 0, 0x000000, 0xC0FFFF);
    CreateToolColumn();
}

// Saves in the destructor's body, while the base part that gives access to the document still
// exists. Without a document nothing is written.
CControllerView::~CControllerView() {
    if (COstraDoc* document = GetOstraDoc()) {
        ConfigSettings& settings = document->Settings();
        settings.controlColors = m_controlColors;
        settings.controlUse = m_controlUse;
        settings.colors = m_colors;
        settings.WriteControllerView();
    }
}

void CControllerView::ReadSettings() {
    COstraDoc* document = GetOstraDoc();
    if (document == nullptr)
        return;
    ConfigSettings& settings = document->Settings();
    // The settings are read first and then copied into members, so the graph works on its own
    // copies until the destructor writes them back.
    settings.ReadControllerView();
    m_controlColors = settings.controlColors;
    m_controlUse = settings.controlUse;
    m_colors = settings.colors;
    // A flag counts as on only when it is exactly 1.
    m_useBackgroundColor = settings.controllerFlags[ConfigSettings::CV_USE_BACKGROUND_COLOR] == 1;
    m_useInfoTip = settings.controllerFlags[ConfigSettings::CV_USE_INFO_TIP] == 1;
    m_infoTipTransparent = settings.controllerFlags[ConfigSettings::CV_INFO_TIP_TRANSPARENT] == 1;
    m_balloonFormat = document->Strings().LoadString(str::BalloonFormat);
}

void CControllerView::CreateToolColumn() {
    static constexpr std::array<const char*, kTools> captions = {"F", "1", "2", "3", "4"};
    for (int i = 0; i < kTools; ++i) {
        auto* button = new QToolButton(this);
        button->setText(QString::fromLatin1(captions[std::size_t(i)]));
        button->setCheckable(true);
        // Buttons with the same parent exclude one another, so checking one tool releases the
        // last; CheckedTool relies on this.
        button->setAutoExclusive(true);
        button->setAutoRaise(true);
        // Clicking a tool leaves the keyboard focus where it was, so the graph's keys keep
        // working.
        button->setFocusPolicy(Qt::NoFocus);
        // Buttons start every 20 pixels and are 19 high: the fifth begins at 80 and ends above the
        // step edit at 110.
        button->setGeometry(0, i * 20, kToolWidth, kToolHeight);
        button->setProperty("ctrlId", ctl::controllerView::ToolFree + i);
        m_tools[std::size_t(i)] = button;
    }
    m_tools[0]->setChecked(true);
    m_stepEdit = new QLineEdit(QStringLiteral("10"), this);
    m_stepEdit->setValidator(new QIntValidator(0, 99999, m_stepEdit));
    m_stepEdit->setGeometry(0, 110, kToolWidth, kToolHeight);
    m_stepEdit->setProperty("ctrlId", int(ctl::controllerView::Step));
    m_stepSpin = new QScrollBar(Qt::Horizontal, this);
    m_stepSpin->setRange(1, 99);
    // Matches the edit's initial "10", since the connection below is made only afterwards.
    m_stepSpin->setValue(10);
    m_stepSpin->setGeometry(0, 130, kToolWidth, 10);
    m_stepSpin->setProperty("ctrlId", int(ctl::controllerView::StepSpin));
    // The link runs one way: typing 500 does not move the bar, and the next bar movement replaces
    // the 500.
    connect(m_stepSpin, &QScrollBar::valueChanged, m_stepEdit,
            [this](int value) { m_stepEdit->setText(QString::number(value)); });
}

int CControllerView::CheckedTool() const {
    for (int i = 0; i < kTools; ++i)
        if (m_tools[std::size_t(i)]->isChecked())
            return i;
    return 0;
}

// An empty edit or a typed 0 becomes 1, so the step is never below one.
int CControllerView::SamplingStep() const {
    return std::max(m_stepEdit->text().toInt(), 1);
}

void CControllerView::Repaint() {
    // The axis works with m_margin, so the new margin must be in place before anything is drawn.
    m_margin = m_leftMargin;
    update();
}

// A negative startTick keeps the current start. The member is set directly because SetStartTick
// would return early on an equal tick and repaint only the time area, whereas here the whole
// widget is painted.
void CControllerView::Refresh(long startTick) {
    if (startTick >= 0)
        m_startTick = startTick;
    repaint();
}

bool CControllerView::OnCmdMsg(UINT id, platform::CommandUI* ui) {
    if (PassPrintToScore(*this, id, ui))
        return true; // the graph is not printed: its edit window's score is
    return OnViewHelpCommand(this, id, ui, help::ControllerGraph);
}

void CControllerView::OnInitialUpdate() {
    ReadSettings();
    ReadTimebase();
    Refresh(0);
    SetZoom(m_zoom);
}

void CControllerView::OnUpdate(platform::View* sender, LPARAM hint, void*) {
    // Any change may have edited the shown track's events in place.
    m_startValues.Clear();
    // The tempo hint counts only while the graph shows the tempo; a track hint passes even when it
    // names another track.
    if (EditorHintAction(EditorKind::CONTROLLER, hint, sender == this, m_currentTrack,
                         m_shownKind == CK_TEMPO) == HintAction::NONE)
        return;
    Refresh();
    if (m_editWindow != nullptr)
        m_editWindow->UpdateTimeScrollRange();
    ReadTimebase();
}

QColor CControllerView::BackgroundColor() const {
    return m_useBackgroundColor ? controls::ToQColor(m_colors[0]) : palette().color(QPalette::Base);
}

QColor CControllerView::StrokeColor() const {
    switch (m_shownKind) {
    case CK_CONTROL:
        // The clamp keeps the index inside 0..127, so a number of -1 takes the colour of
        // controller 0.
        return controls::ToQColor(
            m_controlColors[std::size_t(std::clamp(m_controllerNumber, 0, 127))]);
    case CK_WHEEL:
        return controls::ToQColor(m_colors[4]);
    case CK_CHANNEL_AFTER_TOUCH:
        return controls::ToQColor(m_colors[5]);
    default:
        return controls::ToQColor(m_colors[6]);
    }
}

void CControllerView::resizeEvent(QResizeEvent* event) {
    // The table depends on the height alone, so it is rebuilt here rather than at each paint.
    m_valueToY = BuildValueToYTable(height());
    QWidget::resizeEvent(event);
}

void CControllerView::keyPressEvent(QKeyEvent* event) {
    COstraDoc* document = GetOstraDoc();
    CMusic* song = GetMusic();
    if (song == nullptr || document == nullptr)
        return QWidget::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Space:
        // The song is moved to the tick at the left margin before play is toggled.
        song->SetPosition(m_startTick, -1, 1);
        document->TogglePlay();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // One quarter note per press: with timebase 120, Right goes from tick 480 to 600.
        MoveSongPosition(event->key() == Qt::Key_Left ? m_startTick - m_timebase
                                                      : m_startTick + m_timebase);
        return;
    case Qt::Key_Slash:
    case Qt::Key_Backslash:
        // Slash solos the shown track; backslash passes false and unmutes every used track.
        MuteOtherTracks(song, document, m_currentTrack, event->key() == Qt::Key_Slash);
        return;
    default:
        // Without a tool bar this answers false, and the key goes on to QWidget like any unknown
        // one.
        if (!PressNoteLengthKey(m_editToolBar, *event))
            QWidget::keyPressEvent(event);
        return;
    }
}

// Registers how a controller pane is made; a pane created with a parent widget is deleted by that
// parent.
void InstallControllerView() {
    InstallPaneMaker(PaneKind::CONTROLLER,
                     [](QWidget* parent) -> SongPane* { return new CControllerView(parent); });
}
