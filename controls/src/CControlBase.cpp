/*
 * Common ground of the skinned controls: it parses their settings, draws bevelled frames and turns
 * Qt events into Windows-style handlers that the controls override. LoadSkinString stores one
 * string, whose fields are split by '/' and whose numbers within a field by ':', and the skin
 * readers work on that string, so it has to be loaded first. Mouse events go from the Qt handlers
 * to the OnXxx methods, commands arrive through event() and leave their result in the event, and
 * notifications go out as a signal. Timers run in a shared service, with m_timers recording which
 * ids this control has started.
 */
#include "Controls/CControlBase.h"

#include "MouseFlags.h"
#include "SkinResources.h"
#include "StepToward.h"
#include "TextUtil.h"

#include "platform/DialogItems.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kSkinLength = 255;

} // namespace

CControlBase::CControlBase(QWidget* parent) : QWidget(parent) {
    // Windows sends every mouse move; the status line and the tooltip relay need them too.
    setMouseTracking(true);
}

CControlBase::~CControlBase() = default;

void CControlBase::LoadSkinString(SkinModule module, int id) {
    m_hSkinModule = module;
    // An id of -1 stands for the control's own dialog id, so a control can find its skin string
    // without being told the number.
    if (id == -1) {
        id = platform::GetDlgCtrlID(this);
    }
    m_skin = controls::LoadModuleString(module, id).left(kSkinLength);
}

// The end of the text counts as one last separator, so the final field needs none after it. In
// "a/b" the first '/' is at 1, the second is reported as 3 (the size), and the third as -1. An n
// of 0 or less gives 0.
qsizetype CControlBase::FindNthChar(QStringView text, QChar ch, int n) {
    if (n <= 0) {
        return 0;
    }
    int found = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == ch && ++found == n) {
            return i;
        }
    }
    return found == n - 1 ? text.size() : -1;
}

// Fields count from 1. In "10:20/5" field 2 is "5", and field 3 fails because the second separator
// is only the end of the text. An empty field, as between the slashes of "a//b", still succeeds
// with an empty string. On failure dst is left alone.
bool CControlBase::GetSkinField(QString& dst, QStringView src, QChar sep, int n) {
    if (n < 1) {
        return false;
    }
    qsizetype start = 0;
    if (n > 1) {
        const qsizetype before = FindNthChar(src, sep, n - 1);
        if (before < 0 || before == src.size()) {
            return false; // fewer than n - 1 separators
        }
        start = before + 1;
    }
    const qsizetype end = FindNthChar(src, sep, n);
    dst = src.mid(start, end - start).toString();
    return true;
}

bool CControlBase::HasSkinField(QString& dst, int n) const {
    return GetSkinField(dst, m_skin, u'/', n);
}

// Fills the outputs in order and stops at the first missing part, returning how many it wrote. For
// the field "5:7" and three outputs, the first two are set, the third keeps its value and the
// result is 2.
int CControlBase::ReadSkinNumbers(int n, std::initializer_list<int*> out) const {
    QString field;
    if (!HasSkinField(field, n)) {
        return 0;
    }
    int read = 0;
    QString part;
    for (int* value : out) {
        if (!GetSkinField(part, field, u':', read + 1)) {
            break;
        }
        *value = controls::Atoi(part);
        ++read;
    }
    return read;
}

bool CControlBase::GetSkinInt(int& out, int n) const {
    return ReadSkinNumbers(n, {&out}) == 1;
}

// A field with one number still changes a although the result is false. Use GetSkinPair where both
// values must change together or not at all.
bool CControlBase::GetSkinInt2(int& a, int& b, int n) const {
    return ReadSkinNumbers(n, {&a, &b}) == 2;
}

bool CControlBase::GetSkinInt3(int& a, int& b, int& c, int n) const {
    return ReadSkinNumbers(n, {&a, &b, &c}) == 3;
}

// Reads into locals first, so a short or missing field leaves both of the caller's defaults
// standing.
bool CControlBase::GetSkinPair(int& a, int& b, int n) const {
    int x = 0;
    int y = 0;
    if (!GetSkinInt2(x, y, n)) {
        return false;
    }
    a = x;
    b = y;
    return true;
}

bool CControlBase::GetSkinTriple(int& a, int& b, int& c, int n) const {
    int x = 0;
    int y = 0;
    int z = 0;
    if (!GetSkinInt3(x, y, z, n)) {
        return false;
    }
    a = x;
    b = y;
    c = z;
    return true;
}

bool CControlBase::GetSkinColor(COLORREF& out, int n) const {
    int red = 0;
    int green = 0;
    int blue = 0;
    if (!GetSkinInt3(red, green, blue, n)) {
        return false;
    }
    // Red goes in the lowest byte, as COLORREF has it: "255:128:0" becomes 0x0080FF. Each part
    // keeps its low 8 bits only, so 300 turns into 44.
    out = COLORREF(red & 0xFF) | (COLORREF(green & 0xFF) << 8) | (COLORREF(blue & 0xFF) << 16);
    return true;
}

namespace {

// Both ends are inclusive, hence the + 1, and an inverted span draws nothing.
void Row(QPainter& dc, int y, int x0, int x1, const QColor& c) {
    if (x1 >= x0) {
        dc.fillRect(x0, y, x1 - x0 + 1, 1, c);
    }
}

void Column(QPainter& dc, int x, int y0, int y1, const QColor& c) {
    if (y1 >= y0) {
        dc.fillRect(x, y0, 1, y1 - y0 + 1, c);
    }
}

} // namespace

// All four edges are inclusive, so a frame round a whole widget takes width - 1 and height - 1.
// The dark lines start one pixel in, which leaves the top right and bottom left corners light.
void CControlBase::DrawThinFrame(QPainter& dc, int left, int top, int right, int bottom,
                                 const QColor& light, const QColor& dark) {
    Row(dc, top, left, right, light);
    Column(dc, left, top, bottom, light);
    Row(dc, bottom, left + 1, right, dark);
    Column(dc, right, top + 1, bottom, dark);
}

void CControlBase::DrawThickFrame(QPainter& dc, int left, int top, int right, int bottom,
                                  const QColor& light, const QColor& dark) {
    DrawThinFrame(dc, left, top, right, bottom, light, dark);
    // The second ring lies one pixel inside the first. Its light lines stop at right - 1 and
    // bottom - 1 to spare the dark outer edge.
    Row(dc, top + 1, left, right - 1, light);
    Column(dc, left + 1, top, bottom - 1, light);
    Row(dc, bottom - 1, left + 2, right - 1, dark);
    Column(dc, right - 1, top + 2, bottom - 1, dark);
}

// For the query command lParam is the address of a CControlBase pointer that receives this object,
// so it must point to writable storage of that type.
BOOL CControlBase::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (wParam == CONTROL_QUERY_OBJECT && lParam != 0) {
        *reinterpret_cast<CControlBase**>(lParam) = this;
        return TRUE;
    }
    return FALSE;
}

bool CControlBase::event(QEvent* e) {
    if (e->type() == CommandEvent::EventType()) {
        auto* command = static_cast<CommandEvent*>(e);
        command->m_result = OnCommand(command->m_wParam, command->m_lParam);
        return true;
    }
    return QWidget::event(e);
}

void CControlBase::mousePressEvent(QMouseEvent* e) {
    const QPoint point = e->position().toPoint();
    if (e->button() == Qt::LeftButton) {
        OnLButtonDown(controls::KeyFlags(*e), point);
    } else if (e->button() == Qt::RightButton) {
        OnRButtonDown(controls::KeyFlags(*e), point);
    }
}

void CControlBase::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        OnLButtonUp(controls::KeyFlags(*e), e->position().toPoint());
    }
}

void CControlBase::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        OnLButtonDblClk(controls::KeyFlags(*e), e->position().toPoint());
    } else {
        // Qt delivers the second press of a quick pair as a double-click. Passing other buttons on
        // keeps a fast second right click from being lost.
        mousePressEvent(e);
    }
}

void CControlBase::mouseMoveEvent(QMouseEvent* e) {
    OnMouseMove(controls::KeyFlags(*e), e->position().toPoint());
}

void CControlBase::OnLButtonDown(UINT nFlags, QPoint point) {
    QWidget* parent = parentWidget();
    if (parent == nullptr) {
        return;
    }
    // By default a press is handed to the parent as its own left press, moved into its
    // coordinates: (5, 3) in a control at (100, 20) becomes (105, 23).
    const QPoint at = mapToParent(point);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(parent->mapToGlobal(at)),
                      Qt::LeftButton, controls::ButtonsOf(nFlags), controls::ModifiersOf(nFlags));
    QCoreApplication::sendEvent(parent, &press);
}

void CControlBase::OnLButtonUp(UINT, QPoint) {}

void CControlBase::OnLButtonDblClk(UINT nFlags, QPoint point) {
    OnLButtonDown(nFlags, point);
}

void CControlBase::OnRButtonDown(UINT, QPoint) {}

void CControlBase::OnMouseMove(UINT nFlags, QPoint point) {
    if (m_pToolTip.isNull()) {
        return;
    }
    QMouseEvent move(QEvent::MouseMove, QPointF(point), QPointF(mapToGlobal(point)), Qt::NoButton,
                     controls::ButtonsOf(nFlags), controls::ModifiersOf(nFlags));
    QCoreApplication::sendEvent(m_pToolTip.data(), &move);
}

void CControlBase::OnTimer(UINT) {}

void CControlBase::SendNotification(int code, LPARAM lParam) {
    emit ControlNotification(platform::GetDlgCtrlID(this), code, lParam);
}

// A timer that is already running keeps its old period. To change it, call KillTimer first.
void CControlBase::SetTimer(UINT id, UINT periodMs) {
    if (!IsTimerRunning(id)) {
        m_timers.append(id);
        controls::GetTimerService().Start(*this, id, periodMs);
    }
}

// The timer ends on reaching the target, so a later change of target needs SetTimer again.
void CControlBase::EaseToward(int& value, int target, int step, UINT timerId) {
    value = controls::StepToward(value, target, step);
    if (value == target) {
        KillTimer(timerId);
    }
    update();
}

void CControlBase::KillTimer(UINT id) {
    // Ids that are not in the list are ignored, so stopping a timer twice does no harm.
    if (m_timers.removeOne(id)) {
        controls::GetTimerService().Stop(*this, id);
    }
}

CommandEvent::CommandEvent(WPARAM wParam, LPARAM lParam)
    : QEvent(EventType()), m_wParam(wParam), m_lParam(lParam) {}

QEvent::Type CommandEvent::EventType() {
    // Static because each registration returns a new number; without it event() would not
    // recognise the commands sent.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

BOOL SendCommand(QObject* target, WPARAM wParam, LPARAM lParam) {
    CommandEvent command(wParam, lParam);
    // sendEvent returns only after delivery, so the event can live on the stack and its result can
    // be read straight away.
    QCoreApplication::sendEvent(target, &command);
    return command.m_result;
}
