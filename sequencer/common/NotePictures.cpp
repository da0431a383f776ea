/*
 * Pairs consecutive button ids with consecutive icon ids and sets each icon found on its button.
 */
#include "NotePictures.h"

#include "platform/DialogItems.h"
#include "platform/ResourceBundle.h"

#include <QIcon>
#include <QToolButton>

void ShowNotePictures(const platform::ResourceBundle& bundle, QWidget* dialog, int firstButton,
                      UINT firstIcon) {
    for (int i = 0; i < NOTE_PICTURES; ++i) {
        auto* button = platform::GetDlgItemAs<QAbstractButton>(dialog, firstButton + i);
        const QIcon icon = bundle.LoadIcon(firstIcon + UINT(i));
        // A missing button or icon skips this pair only; the button keeps its text.
        if (button == nullptr || icon.isNull())
            continue;
        button->setIcon(icon);
        if (auto* tool = qobject_cast<QToolButton*>(button)) {
            tool->setToolButtonStyle(Qt::ToolButtonIconOnly);
            // The icon-only style hides the text, so it moves to the tip.
            tool->setToolTip(tool->text());
        }
    }
}
