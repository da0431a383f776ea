/*
 * Builds the two-page settings sheet and carries Apply between its button and its pages. An edited
 * page enables the button through EnableApply; a click then lets the pages write and greys the
 * button until the next edit.
 */
#include "CPropSheet.h"

#include "CDirPage.h"
#include "CFontPage.h"
#include "CSettingsPage.h"

#include "rTuncfgIds.h"

#include "platform/ResourceBundle.h"

#include <QDialogButtonBox>
#include <QPushButton>

CPropSheet::CPropSheet(const platform::ResourceBundle& bundle,
                       const std::filesystem::path& configPath, int startPage)
    : PropertySheet(bundle.LoadString(str::Caption), nullptr, startPage) {
    auto* buttons = findChild<QDialogButtonBox*>();
    m_apply = buttons->addButton(bundle.LoadString(str::Apply), QDialogButtonBox::ApplyRole);
    buttons->button(QDialogButtonBox::Ok)->setText(bundle.LoadString(str::Ok));
    buttons->button(QDialogButtonBox::Cancel)->setText(bundle.LoadString(str::Cancel));
    AddPage(new CFontPage(bundle, configPath));
    AddPage(new CDirPage(bundle, configPath));
    SetHelpButton(false); // the button box shows its buttons again when one is added
    m_apply->setEnabled(false);
    connect(m_apply, &QPushButton::clicked, this, &CPropSheet::OnApply);
}

void CPropSheet::EnableApply() {
    m_apply->setEnabled(true);
}

void CPropSheet::OnApply() {
    // Counting down puts the folder page, added second, before the font page.
    for (int index = GetPageCount() - 1; index >= 0; --index) {
        // A page of another type casts to null and is passed over; an unchanged page returns from
        // Apply without writing.
        if (auto* page = dynamic_cast<CSettingsPage*>(GetPage(index)))
            page->Apply();
    }
    m_apply->setEnabled(false);
}
