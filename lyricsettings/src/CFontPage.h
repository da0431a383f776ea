#pragma once
// The font page of the settings sheet: face, style, outline and colours of the display's seven
// text kinds and six display options, with a live preview. Rows 0 to 2 edit the three lyric
// kinds; row 3 edits the kind chosen in its kind combo, all of its controls showing that kind.
// Apply writes "config.ini" and tells the running display to reload. GUI thread.

#include "CSettingsPage.h"

#include "style/CTextStyle.h"

#include <array>

class QAbstractButton;
class QComboBox;

class CFontPage : public CSettingsPage {
public:
    CFontPage(const platform::ResourceBundle& bundle, const std::filesystem::path& configPath);

    int CurrentKind() const { return m_currentKind; }
    int Row3Kind() const { return m_row3Kind; }
    const CTextStyle& Styles() const { return m_styles; }

protected:
    bool OnInitDialog() override;
    void OnApply() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int KindOfRow(int row) const { return row == 3 ? m_row3Kind : row; }
    // The kind a control edits (rows, colour buttons), -1 for others.
    int KindOfControl(int id) const;
    void SetCurrentKind(int kind);
    void SetSwatch(int buttonId, COLORREF color);
    void PaintSwatches();
    // The face and style combos of a row show its kind.
    void ShowRow(int row);
    // Selects the font's face in a face combo.
    void ShowFace(QComboBox& box, const LogFont& font);
    void FontsChanged();
    void OptionsChanged();
    void ChooseColorOf(int buttonId);
    void PaintPreview(QWidget* preview);

    CTextStyle m_styles;
    QString m_labelPrefix;
    std::array<QString, CTextStyle::kKinds> m_displayNames;
    int m_currentKind = 0;
    int m_row3Kind = TEXT_SCORE;
    bool m_fontsChanged = false;
    bool m_optionsChanged = false;
};
