/*
 * Edits the fonts, colours and outlines of the display's text kinds, together with a few display
 * options. Four rows of controls serve seven kinds: the last row shows whichever kind its combo
 * selects, held in m_row3Kind. The control last used or focused decides m_currentKind, which the
 * outline box, the label and the preview follow. Font edits go into m_styles at once but reach the
 * configuration only on Apply; options stay in their check boxes until then. Two separate flags
 * let Apply store and announce just the part that changed.
 */
#include "CFontPage.h"

#include "Controls/ControlTypes.h"
#include "seqcore/LyricProtocol.h"

#include "rTuncfgIds.h"

#include "platform/ColorDialog.h"
#include "platform/DialogItems.h"
#include "platform/Profile.h"
#include "platform/ResourceBundle.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace {

// Both combo tables are indexed by row, 0 to 3.
constexpr std::array<int, 4> kStyleCombos = {ctl::font::Style1, ctl::font::Style2,
                                             ctl::font::Style3, ctl::font::Style4};
constexpr std::array<int, 4> kFaceCombos = {ctl::font::Face1, ctl::font::Face2, ctl::font::Face3,
                                            ctl::font::Face4};
// Indexed by text kind, so the order must follow the kinds' numbers.
constexpr std::array<UINT, CTextStyle::kKinds> kDisplayNames = {
    str::LyricsDefault,    str::LyricsMale, str::LyricsFemale,    str::Score,
    str::ScoreDescription, str::Title,      str::TitleDescription};
constexpr int kPreviewHeight = 30;
// Marks the item of a face combo that shows a face which is not installed.
constexpr int kNotInstalledRole = Qt::UserRole + 1;

// Ties a check box to its configuration key. Loading, connecting and storing all run over the
// table below, so a further option needs only an entry there.
struct Option {
    int control;
    const char* section;
    const char* key;
    int defaultValue;
};
constexpr std::array<Option, 5> kOptions = {{{ctl::font::Overlay, "Overlay", "Check", 0},
                                             {ctl::font::Mpeg, "Mpeg", "Check", 0},
                                             {ctl::font::Change, "Image", "Change", 1},
                                             {ctl::font::IsFix, "Image", "IsFix", 0},
                                             {ctl::font::ByChar, "Words", "ByChar", 0}}};

// 0 regular, 1 italic, 2 bold, 3 bold italic.
int StyleIndexOf(const LogFont& font) {
    // Only a weight of exactly 700 counts as bold, so 600 is shown as regular. The style combos'
    // handler does the reverse: index 3 gives weight 700 and italic 1.
    return (font.weight == 700 ? 2 : 0) + (font.italic == 1 ? 1 : 0);
}

} // namespace

CFontPage::CFontPage(const platform::ResourceBundle& bundle,
                     const std::filesystem::path& configPath)
    : CSettingsPage(bundle, dlg::Font, configPath), m_styles(configPath) {}

// Tells which text kind a control edits, or -1 if it belongs to none. The first twelve colour
// buttons come in groups of four, so Colours + 6 gives 6 / 4 = kind 1. The last row's colours and
// kind combo answer with the kind shown there at the moment.
int CFontPage::KindOfControl(int id) const {
    if (id >= ctl::font::Colours && id < ctl::font::Colours + 12)
        return (id - ctl::font::Colours) / 4;
    if (id == ctl::font::Row3Colour1 || id == ctl::font::Row3Colour2 || id == ctl::font::Row3Kind)
        return m_row3Kind;
    for (int row = 0; row < 4; ++row) {
        if (id == kFaceCombos[row] || id == kStyleCombos[row])
            return KindOfRow(row);
    }
    return -1;
}

bool CFontPage::OnInitDialog() {
    for (int kind = 0; kind < CTextStyle::kKinds; ++kind)
        m_displayNames[kind] = Bundle().LoadString(kDisplayNames[kind]);
    const auto& file = ConfigPath();
    const int type = platform::GetPrivateProfileInt("Image", "Type", 0, file);
    // A stored value other than 1 or 2 selects the first button, so exactly one is always checked.
    const int typeRadio = type == 1 || type == 2 ? type : 0;
    for (int i = 0; i < 3; ++i) {
        auto* radio = GetDlgItemAs<QAbstractButton>(ctl::font::InOrder + i);
        radio->setChecked(i == typeRadio);
        connect(radio, &QAbstractButton::clicked, this, &CFontPage::OptionsChanged);
    }
    for (const Option& option : kOptions) {
        auto* box = GetDlgItemAs<QAbstractButton>(option.control);
        box->setChecked(platform::GetPrivateProfileInt(option.section, option.key,
                                                       option.defaultValue, file) != 0);
        connect(box, &QAbstractButton::clicked, this, &CFontPage::OptionsChanged);
    }
    m_styles.ReloadAll();

    QStringList faces;
    for (const QString& family : QFontDatabase::families()) {
        // Only outline fonts are offered; bitmap fonts, even those Qt could stretch, are left out.
        if (QFontDatabase::isSmoothlyScalable(family) && !QFontDatabase::isBitmapScalable(family))
            faces << family;
    }
    QStringList styles;
    // The string ids follow on from Regular in the order that StyleIndexOf() numbers the styles.
    for (UINT i = 0; i < 4; ++i)
        styles << Bundle().LoadString(str::Regular + i);
    auto* kindCombo = GetDlgItemAs<QComboBox>(ctl::font::Row3Kind);
    // The combo starts at TEXT_SCORE, so its index and the kind differ by that amount wherever one
    // is turned into the other.
    for (int kind = TEXT_SCORE; kind < CTextStyle::kKinds; ++kind)
        kindCombo->addItem(m_displayNames[kind]);
    for (int row = 0; row < 4; ++row) {
        auto* face = GetDlgItemAs<QComboBox>(kFaceCombos[row]);
        auto* style = GetDlgItemAs<QComboBox>(kStyleCombos[row]);
        // The face name is stored as item data too, because the text of an item for a face that is
        // not installed carries more than the name. Readers must use the data.
        for (const QString& family : faces)
            face->addItem(family, family);
        style->addItems(styles);
        // activated is sent only for a choice by the user. The setCurrentIndex() calls in
        // ShowRow() and ShowFace() therefore never mark the fonts as changed.
        connect(face, &QComboBox::activated, this, [this, row, face] {
            const int kind = KindOfRow(row);
            m_styles.SetFace(kind, face->currentData().toString().toStdString());
            SetCurrentKind(kind);
            FontsChanged();
        });
        connect(style, &QComboBox::activated, this, [this, row](int index) {
            const int kind = KindOfRow(row);
            m_styles.Font(kind).weight = index >= 2 ? 700 : 400;
            m_styles.Font(kind).italic = index % 2;
            SetCurrentKind(kind);
            FontsChanged();
        });
    }
    // Choosing another kind only changes what the row shows, so nothing is marked as changed.
    // m_row3Kind is set first because ShowRow() and the swatches read it.
    connect(kindCombo, &QComboBox::activated, this, [this](int index) {
        m_row3Kind = TEXT_SCORE + index;
        SetSwatch(ctl::font::Row3Colour1, m_styles.Color(m_row3Kind, 0));
        SetSwatch(ctl::font::Row3Colour2, m_styles.Color(m_row3Kind, 1));
        ShowRow(3);
        SetCurrentKind(m_row3Kind);
    });
    // The range of ids also contains two controls that are not colour buttons, which are skipped.
    // An id added inside the range must belong to a button or be skipped as well.
    for (int id = ctl::font::Colours; id <= ctl::font::Row3Colour2; ++id) {
        if (id == ctl::font::DefaultColours || id == ctl::font::Outline)
            continue;
        auto* button = GetDlgItemAs<QAbstractButton>(id);
        connect(button, &QAbstractButton::clicked, this, [this, id] { ChooseColorOf(id); });
    }
    connect(GetDlgItemAs<QAbstractButton>(ctl::font::DefaultColours), &QAbstractButton::clicked,
            this, [this] {
                // The defaults replace the colours in memory only; the configuration keeps the old
                // ones until Apply.
                m_styles.RestoreDefaultColors();
                PaintSwatches();
                FontsChanged();
            });
    connect(GetDlgItemAs<QAbstractButton>(ctl::font::Outline), &QAbstractButton::clicked, this,
            [this](bool on) {
                if (on == m_styles.Outline(m_currentKind))
                    return;
                m_styles.SetOutline(m_currentKind, on);
                FontsChanged();
            });
    // Focus entering a row's control makes its kind current; the preview paints here.
    for (QWidget* child : findChildren<QWidget*>()) {
        if (KindOfControl(platform::GetDlgCtrlID(child)) >= 0)
            child->installEventFilter(this);
    }
    GetDlgItem(ctl::font::Preview)->installEventFilter(this);

    PaintSwatches();
    // The prefix has to be loaded before SetCurrentKind(), which builds the label from it.
    m_labelPrefix = Bundle().LoadString(str::LabelPrefix);
    SetCurrentKind(0);
    for (int row = 0; row < 4; ++row)
        ShowRow(row);
    return true;
}

void CFontPage::showEvent(QShowEvent* event) {
    CSettingsPage::showEvent(event);
    if (!IsOpened())
        return;
    for (int row = 0; row < 4; ++row)
        ShowRow(row);
}

// Brings a row's combos into line with m_styles. The last row also sets its kind combo, since the
// kind it stands for can change.
void CFontPage::ShowRow(int row) {
    const LogFont& font = m_styles.Font(KindOfRow(row));
    ShowFace(*GetDlgItemAs<QComboBox>(kFaceCombos[row]), font);
    GetDlgItemAs<QComboBox>(kStyleCombos[row])->setCurrentIndex(StyleIndexOf(font));
    if (row == 3)
        GetDlgItemAs<QComboBox>(ctl::font::Row3Kind)->setCurrentIndex(m_row3Kind - TEXT_SCORE);
}

// Selects the font's face in the box. The extra item for a face that is not installed is always
// the last and there is at most one: the one left from an earlier call is removed before another
// can be added. An empty face name finds no item and clears the selection.
void CFontPage::ShowFace(QComboBox& box, const LogFont& font) {
    const int last = box.count() - 1;
    if (last >= 0 && box.itemData(last, kNotInstalledRole).toBool())
        box.removeItem(last);
    const QString configured = QString::fromUtf8(font.faceName);
    // The search must follow the removal above, or it could return the index of the item just
    // removed.
    int index = box.findData(configured);
    // A face that is not installed is shown by its name and the face drawn in its place; the
    // name stays the setting.
    if (index < 0 && !configured.isEmpty()) {
        // If "Foo" is missing and "Bar" is drawn for it, the item reads "Foo (Bar)" while its data
        // stays "Foo", so choosing it keeps the configured name.
        const QString drawn = QFontInfo(MakeFont(font)).family();
        box.addItem(QStringLiteral("%1 (%2)").arg(configured, drawn), configured);
        index = box.count() - 1;
        box.setItemData(index, true, kNotInstalledRole);
    }
    box.setCurrentIndex(index);
}

// Only moves the view to another kind; it sets no change flag, so merely walking through the
// controls leaves nothing to apply.
void CFontPage::SetCurrentKind(int kind) {
    m_currentKind = kind;
    platform::CheckDlgButton(this, ctl::font::Outline, m_styles.Outline(kind));
    GetDlgItemAs<QLabel>(ctl::font::Label)
        ->setText(QStringLiteral(" %1 : %2 ").arg(m_labelPrefix, m_displayNames[kind]));
    GetDlgItem(ctl::font::Preview)->update();
}

void CFontPage::SetSwatch(int buttonId, COLORREF color) {
    auto* button = GetDlgItemAs<QAbstractButton>(buttonId);
    const QSize size = button->contentsRect().size() - QSize(8, 8);
    // A button with no room inside the margin gets no icon, as a painter cannot work on an empty
    // pixmap.
    if (size.isEmpty())
        return;
    QPixmap swatch(size);
    swatch.fill(controls::ToQColor(color));
    QPainter painter(&swatch);
    painter.setPen(Qt::black);
    // A one-pixel outline is drawn one pixel past the rectangle's width and height, so it is
    // shrunk by one to keep the right and bottom edges in the picture.
    painter.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    // The painter must let go of the pixmap before the icon takes a copy of it.
    painter.end();
    button->setIcon(QIcon(swatch));
    button->setIconSize(size);
}

void CFontPage::PaintSwatches() {
    for (int kind = 0; kind < 3; ++kind) {
        // Kind 1, colour 2 belongs to button Colours + 6. KindOfControl() and ChooseColorOf() undo
        // this sum, so all three have to change together.
        for (int j = 0; j < 4; ++j)
            SetSwatch(ctl::font::Colours + 4 * kind + j, m_styles.Color(kind, j));
    }
    SetSwatch(ctl::font::Row3Colour1, m_styles.Color(m_row3Kind, 0));
    SetSwatch(ctl::font::Row3Colour2, m_styles.Color(m_row3Kind, 1));
}

void CFontPage::ChooseColorOf(int buttonId) {
    const std::optional<QColor> chosen = platform::ChooseColor(this, QColor());
    // Without a chosen colour the swatch, the styles and the change flag all stay as they are.
    if (!chosen)
        return;
    const int kind = KindOfControl(buttonId);
    // Among the first twelve buttons the remainder picks the colour: Colours + 6 gives 6 % 4 = 2.
    // In the last row the distance from Row3Colour1 is 0 or 1, which needs the two ids to be
    // neighbours.
    const int index = buttonId < ctl::font::Colours + 12 ? (buttonId - ctl::font::Colours) % 4
                                                         : buttonId - ctl::font::Row3Colour1;
    const COLORREF color = controls::ToColorRef(*chosen);
    m_styles.SetColor(kind, index, color);
    SetSwatch(buttonId, color);
    // After a colour of the user's own, the set is no longer the default one, so that box is
    // cleared.
    platform::CheckDlgButton(this, ctl::font::DefaultColours, false);
    SetCurrentKind(kind);
    FontsChanged();
}

// Called after each edit of a face, style, colour or outline. Setting the flag is what makes Apply
// store the styles; SetModified() alone would not.
void CFontPage::FontsChanged() {
    m_fontsChanged = true;
    GetDlgItem(ctl::font::Preview)->update();
    SetModified();
}

void CFontPage::OptionsChanged() {
    m_optionsChanged = true;
    SetModified();
}

bool CFontPage::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == GetDlgItem(ctl::font::Preview) && event->type() == QEvent::Paint) {
        PaintPreview(widget);
        // The event is held back here, so that the control's own painting does not cover the
        // sample.
        return true;
    }
    if (event->type() == QEvent::FocusIn) {
        const int kind = KindOfControl(platform::GetDlgCtrlID(widget));
        // The test avoids needless updates when focus moves between controls of the same kind.
        if (kind >= 0 && kind != m_currentKind)
            SetCurrentKind(kind);
    }
    return CSettingsPage::eventFilter(watched, event);
}

// The sample in the current kind's font: outline copies at the four diagonals, then the text;
// a lyric kind shows its sung colours on the left half, as the display wipes a line.
void CFontPage::PaintPreview(QWidget* preview) {
    QPainter painter(preview);
    painter.fillRect(preview->rect(), preview->palette().button());
    const QRect area = preview->rect().adjusted(4, 4, 0, 0);
    // Works on a copy, so that the fixed preview height does not get into the settings.
    LogFont font = m_styles.Font(m_currentKind);
    font.height = kPreviewHeight;
    painter.setFont(MakeFont(font));
    const QString sample = Bundle().LoadString(str::Sample);
    const bool outline = m_styles.Outline(m_currentKind);
    // The edge copies are drawn before the text, which therefore stays on top of them.
    auto draw = [&](COLORREF text, COLORREF edge) {
        if (outline) {
            painter.setPen(controls::ToQColor(edge));
            for (const QPoint offset : {QPoint(-1, -1), QPoint(1, -1), QPoint(1, 1), QPoint(-1, 1)})
                painter.drawText(area.translated(offset), Qt::AlignLeft | Qt::AlignTop, sample);
        }
        painter.setPen(controls::ToQColor(text));
        painter.drawText(area, Qt::AlignLeft | Qt::AlignTop, sample);
    };
    const int kind = m_currentKind;
    // A kind with fewer than four colours has no sung pair, so the whole sample is drawn once with
    // colours 0 and 1.
    if (CTextStyle::ColorCount(kind) < 4) {
        draw(m_styles.Color(kind, 0), m_styles.Color(kind, 1));
        return;
    }
    // The same text is drawn twice in the same place and only the clip differs, so the colours can
    // change in the middle of a letter. A width of 201 gives 100 pixels on the left and 101 on the
    // right, with no gap.
    const int half = preview->width() / 2;
    painter.setClipRect(QRect(half, 0, preview->width() - half, preview->height()));
    draw(m_styles.Color(kind, 0), m_styles.Color(kind, 1));
    painter.setClipRect(QRect(0, 0, half, preview->height()));
    draw(m_styles.Color(kind, 2), m_styles.Color(kind, 3));
}

void CFontPage::OnApply() {
    LPARAM notice = 0;
    if (m_fontsChanged) {
        m_styles.StoreAll();
        notice |= LYRIC_STYLE_FONTS;
    }
    if (m_optionsChanged) {
        const auto& file = ConfigPath();
        platform::ProfileWriteBatch batch(file);
        int type = 0;
        // Looks for the second and third radio buttons and stops at the first one checked. If
        // neither is, type stays 0 for the first button, matching how OnInitDialog() reads the
        // value.
        for (int i = 1; i < 3 && type == 0; ++i) {
            if (platform::IsDlgButtonChecked(this, ctl::font::InOrder + i))
                type = i;
        }
        platform::WritePrivateProfileInt("Image", "Type", type, file);
        for (const Option& option : kOptions)
            platform::WritePrivateProfileInt(
                option.section, option.key,
                platform::IsDlgButtonChecked(this, option.control) ? 1 : 0, file);
        notice |= LYRIC_STYLE_OPTIONS;
    }
    // Posted once, after both parts are written and the batch has gone out of scope, so that the
    // display is not told to re-read values still being stored. The flags joined with | tell it
    // which parts to read again.
    if (notice != 0)
        PostDisplayNotice(LCMD_STYLE_CHANGED, notice);
    m_fontsChanged = false;
    m_optionsChanged = false;
}
