/*
 * Builds a dockable bar from two dialog templates and places its controls again when the
 * orientation or the available width changes. Create must succeed first: it records sizes and
 * places by control number and moves the real controls onto one page. The layout functions place
 * those same controls from either record, while the active record separately decides which
 * background is painted. Wrapping into rows works on a copy, so the template's places stay intact
 * for the next width.
 */
#include "CSkinDialogBar.h"

#include "platform/DialogItems.h"
#include "platform/ResourceBundle.h"

#include <QLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QRadioButton>
#include <QSet>
#include <QStyle>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr UINT WS_DLGFRAME = 0x00400000;
constexpr int kDialogFrame = 3;
constexpr int kMaxTip = 127;
// Radio buttons at most this far apart belong to one choice.
constexpr int kRadioGap = 8;

// Paints the active background behind the controls.
class BarPage : public QWidget {
public:
    explicit BarPage(CSkinDialogBar* bar) : QWidget(bar), m_bar(bar) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        m_bar->PaintBackground(painter, event->rect());
    }

private:
    CSkinDialogBar* m_bar;
};

// Moves the places that would pass width onto further rows of the template's height, keeping
// their order, their gaps and the first control's margin; a place in joined stays on the row of
// the place before it (so that radio buttons of one choice wrap together); returns the size of
// all the rows.
QSize WrapPlaces(QHash<int, QRect>& places, QSize size, int width, const QSet<int>& joined) {
    if (size.width() <= width || places.isEmpty())
        return size;
    std::vector<int> order(places.keyBegin(), places.keyEnd());
    std::sort(order.begin(), order.end(),
              [&places](int a, int b) { return places.value(a).x() < places.value(b).x(); });
    // Runs of places that wrap as one: a place and the joined places after it.
    std::vector<std::vector<int>> runs;
    for (int id : order) {
        if (runs.empty() || !joined.contains(id))
            runs.emplace_back();
        runs.back().push_back(id);
    }
    const int margin = places[order.front()].x();
    int shift = 0;
    int row = 0;
    int widest = 0;
    for (const std::vector<int>& run : runs) {
        const int left = places[run.front()].x();
        int right = left;
        for (int id : run)
            right = std::max(right, places[id].right());
        // right() is the last pixel column, so >= catches a run ending one pixel past width. The
        // second test leaves a run already at the margin where it is, so an oversized run causes
        // no empty row. With width 100, margin 5 and 40-pixel controls at x 5, 50 and 95, the
        // third ends at 134: shift becomes 90, it lands at x 5 one row down, and the returned
        // width is 95.
        if (right - shift >= width && left - shift > margin) {
            shift = left - margin;
            ++row;
        }
        for (int id : run) {
            QRect& place = places[id];
            place.translate(-shift, row * size.height());
            widest = std::max(widest, place.right() + 1 + margin);
        }
    }
    return QSize(widest, size.height() * (row + 1));
}

} // namespace

CSkinDialogBar::CSkinDialogBar(QWidget* parent) : QToolBar(parent) {
    setMovable(true);
    setFloatable(true);
    layout()->setContentsMargins(0, 0, 0, 0);
}

CSkinDialogBar::~CSkinDialogBar() = default;

bool CSkinDialogBar::ReadTemplate(QWidget* root, Layout& layout) {
    if (root == nullptr)
        return false;
    QSize size = root->size();
    if (root->property("style").toUInt() & WS_DLGFRAME) {
        const int caption = root->style()->pixelMetric(QStyle::PM_TitleBarHeight);
        size += QSize(kDialogFrame, kDialogFrame + caption);
    }
    layout.size = size;
    layout.items.clear();
    for (QWidget* child : root->findChildren<QWidget*>()) {
        const int id = platform::GetDlgCtrlID(child);
        // findChildren also returns nested widgets; the parent test keeps direct children, whose
        // geometry is relative to the root.
        if (id != 0 && child->parentWidget() == root)
            layout.items.insert(id, child->geometry());
    }
    return true;
}

BOOL CSkinDialogBar::Create(QWidget* parent, UINT horizontalTemplate, UINT verticalTemplate,
                            UINT id, const platform::ResourceBundle* module) {
    if (module == nullptr)
        return FALSE;
    // Both templates are owned here and destroyed on return. Of the vertical one only the recorded
    // numbers survive.
    std::unique_ptr<QWidget> vertical(module->LoadDialog(verticalTemplate, nullptr));
    std::unique_ptr<QWidget> horizontal(module->LoadDialog(horizontalTemplate, nullptr));
    if (!ReadTemplate(horizontal.get(), m_horz) || !ReadTemplate(vertical.get(), m_vert))
        return FALSE;
    m_module = module;
    if (parent != nullptr && parentWidget() != parent)
        setParent(parent);
    setObjectName(QStringLiteral("bar%1").arg(id));
    setWindowTitle(horizontal->windowTitle());
    // The controls move from the template onto the bar's page.
    m_page = new BarPage(this);
    // Reparenting takes the controls out of the template, whose destruction would otherwise delete
    // them. They are not laid out here; that waits for a layout call or the show event.
    for (QWidget* child : horizontal->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        child->setParent(m_page);
    addWidget(m_page);
    m_active = &m_horz;
    return TRUE;
}

BOOL CSkinDialogBar::LoadBackground(const QString& name, Layout& layout) {
    m_backgroundRequested = true;
    // Without a module, as before Create, the image is null and the orientation simply gets no
    // background.
    const QImage image = m_module != nullptr ? m_module->LoadBitmap(name) : QImage();
    layout.hasBackground = !image.isNull();
    layout.background = image;
    return TRUE;
}

BOOL CSkinDialogBar::LoadHorzBackground(const QString& name) {
    return LoadBackground(name, m_horz);
}

BOOL CSkinDialogBar::LoadVertBackground(const QString& name) {
    return LoadBackground(name, m_vert);
}

void CSkinDialogBar::LayoutFrom(Layout& layout) {
    if (m_page == nullptr)
        return;
    // layout.size is not changed either, so ActiveSize reports the template's size even when the
    // rows wrap; the wrapped size goes to the page and to layout.rect.
    QHash<int, QRect> places = layout.items;
    QSize size = layout.size;
    if (&layout == &m_horz && m_wrapWidth > 0) {
        QSet<int> joined;
        for (auto it = places.cbegin(); it != places.cend(); ++it) {
            if (qobject_cast<QRadioButton*>(GetDlgItem(it.key())) == nullptr)
                continue;
            // A radio button joins the radio button that ends just before it.
            for (auto other = places.cbegin(); other != places.cend(); ++other) {
                // Measured from the last pixel column: after a radio button ending at column 29,
                // one at x 37 joins it (8) and one at x 38 does not.
                if (other.key() != it.key() && other.value().x() < it.value().x() &&
                    it.value().x() - other.value().right() <= kRadioGap &&
                    qobject_cast<QRadioButton*>(GetDlgItem(other.key())) != nullptr)
                    joined.insert(it.key());
            }
        }
        size = WrapPlaces(places, size, m_wrapWidth, joined);
    }
    m_page->setFixedSize(size);
    layout.rect = QRect(QPoint(0, 0), size);
    for (auto it = places.cbegin(); it != places.cend(); ++it) {
        // A control that this template does not list keeps its previous place.
        if (QWidget* control = GetDlgItem(it.key()))
            control->setGeometry(it.value().translated(layout.rect.topLeft()));
    }
    m_page->update();
}

void CSkinDialogBar::WrapToParent() {
    if (parentWidget() == nullptr)
        return;
    // The filter watches only the present parent, so call this after Create, which may set another
    // one. The direct call below covers the width before any resize.
    parentWidget()->installEventFilter(this);
    FollowParentWidth();
}

void CSkinDialogBar::FollowParentWidth() {
    // The bar's own frame and, when it moves, its handle take part of the parent's width.
    const QStyle* look = style();
    int frame = 2 * (look->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, this) +
                     look->pixelMetric(QStyle::PM_ToolBarItemMargin, nullptr, this)) +
                look->pixelMetric(QStyle::PM_ToolBarItemSpacing, nullptr, this);
    if (isMovable())
        frame += look->pixelMetric(QStyle::PM_ToolBarHandleExtent, nullptr, this);
    // At least 1, because a wrap width of 0 means no wrapping.
    const int width = std::max(1, parentWidget()->width() - frame);
    // An unchanged width stops here, so a resize in height alone, as an added row may cause,
    // starts no new layout.
    if (width == m_wrapWidth)
        return;
    m_wrapWidth = width;
    // While the vertical set is active the width is only stored, for the next LayoutHorz.
    if (m_active == &m_horz)
        LayoutHorz();
}

bool CSkinDialogBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        FollowParentWidth();
    return QToolBar::eventFilter(watched, event);
}

void CSkinDialogBar::LayoutHorz() {
    LayoutFrom(m_horz);
}

void CSkinDialogBar::LayoutVert() {
    LayoutFrom(m_vert);
}

// Switches only what PaintBackground, ActiveSize and IsVertical look at; moving the controls takes
// LayoutHorz as well.
void CSkinDialogBar::UseHorz() {
    m_active = &m_horz;
}

void CSkinDialogBar::UseVert() {
    m_active = &m_vert;
}

BOOL CSkinDialogBar::PaintBackground(QPainter& painter, const QRect& rect) const {
    if (m_active == nullptr || !m_active->hasBackground)
        return FALSE;
    painter.drawImage(rect.topLeft(), m_active->background, rect);
    return TRUE;
}

void CSkinDialogBar::AddButtonTip(QWidget* button, const platform::ResourceBundle* module,
                                  UINT stringId) {
    if (button == nullptr || module == nullptr)
        return;
    button->setToolTip(module->LoadString(stringId).left(kMaxTip));
}

void CSkinDialogBar::RedrawItems() {
    if (m_page == nullptr)
        return;
    for (QWidget* child : m_page->findChildren<QWidget*>())
        child->repaint();
}

QWidget* CSkinDialogBar::GetDlgItem(int id) const {
    return m_page != nullptr ? platform::GetDlgItem(m_page, id) : nullptr;
}

void CSkinDialogBar::showEvent(QShowEvent* event) {
    QToolBar::showEvent(event);
    // A show event brings even a vertical bar back to the horizontal layout unless
    // SetLayoutOnShow(false) was called. LayoutHorz only queues the page's repaint, so switching
    // the background after it is still in time.
    if (m_layoutOnShow) {
        LayoutHorz();
        UseHorz();
    }
}
