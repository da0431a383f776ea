/*
 * Shows a message box with text and optional caption from the engine's bundle, cut to 255 and 63
 * characters, or returns 0 without a bundle.
 */
#include "app/ResourceMessage.h"

#include "seqcore/CSeqcoreApp.h"

#include "platform/MessageBox.h"
#include "platform/ResourceBundle.h"

int ShowResourceMessage(UINT textId, UINT captionId, UINT type) {
    const platform::ResourceBundle* bundle = CSeqcoreApp::Resources();
    if (!bundle)
        return 0;
    const QString text = bundle->LoadString(textId).left(255);
    const QString caption = captionId ? bundle->LoadString(captionId).left(63) : QString();
    return platform::MessageBox(nullptr, text, caption, type);
}
