/*
 * Gives the two editors the value they send: the list's current index or the box's text, passed to
 * the grid.
 */
#include "CGridEditors.h"

#include "CGridView.h"

#include <QAbstractItemView>

CGridComboBox::CGridComboBox(CGridView* grid, QWidget* parent) : CGridEditor(grid, parent) {
    setObjectName(QStringLiteral("GridComboBox"));
}

int CGridComboBox::Send() {
    return m_grid->CommitChoice(currentIndex());
}

bool CGridComboBox::IsOwnPopup(const QFocusEvent& event) const {
    // The visible list counts as well, whatever reason the focus event gives.
    return CGridEditor::IsOwnPopup(event) || view()->isVisible();
}

CGridEdit::CGridEdit(CGridView* grid, QWidget* parent) : CGridEditor(grid, parent) {
    setObjectName(QStringLiteral("GridEdit"));
}

int CGridEdit::Send() {
    return m_grid->CommitText(text());
}
