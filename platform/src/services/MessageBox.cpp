/*
 * Shows message boxes through a replaceable service and works out which buttons a style has. Every
 * MessageBox overload builds a request and passes it to Show, which picks the service from the
 * slot at that moment. Without a usable GUI service the console fallback prints the text and
 * answers with the escape button.
 */
#include "platform/MessageBox.h"

#include "ServiceSlot.h"
#include "platform/ResourceBundle.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>

namespace platform {
namespace {

// Boxes of a process without a GUI application: the text goes to standard error, and the box is
// answered as if closed, so that nothing waits for a person who cannot see it.
class ConsoleMessageBoxes final : public MessageBoxService {
public:
    int Show(const MessageBoxRequest& request) override {
        const QString caption =
            request.caption.isEmpty() ? QCoreApplication::applicationName() : request.caption;
        const QByteArray line =
            (caption.isEmpty() ? request.text : caption + QStringLiteral(": ") + request.text)
                .toUtf8();
        // The text is an argument and not the format, so percent signs in it print as they are.
        std::fprintf(stderr, "%s\n", line.constData());
        std::fflush(stderr);
        return EscapeButtonOf(request.style);
    }
};

ServiceSlot<MessageBoxService>& MessageBoxSlot() {
    return SlotOf<MessageBoxService, ConsoleMessageBoxes>();
}

// The class is tested by name, so this code needs no widget header; a plain QCoreApplication does
// not count.
bool GuiApplicationExists() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application && application->inherits("QApplication");
}

// The application is looked up at each call, so a registered widget service comes into use once a
// QApplication exists.
int Show(const MessageBoxRequest& request) {
    return MessageBoxSlot().Current(GuiApplicationExists()).Show(request);
}

} // namespace

// The buttons in display order, on which DefaultButtonOf and EscapeButtonOf rely. Icon and
// default-button bits are masked off, and an unknown type gets a single OK, so the list is never
// empty.
std::vector<int> MessageBoxButtons(UINT style) {
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    default:
        return {IDOK};
    }
}

int DefaultButtonOf(UINT style) {
    const auto buttons = MessageBoxButtons(style);
    // The default-button bits hold a zero-based index: MB_DEFBUTTON2 is 0x100 and gives 1. An
    // index past the last button falls back to the first.
    const std::size_t index = (style & MB_DEFMASK) >> 8;
    return index < buttons.size() ? buttons[index] : buttons[0];
}

// Cancel when the box has it, else the last button: MB_YESNO gives IDNO and MB_OK gives IDOK.
int EscapeButtonOf(UINT style) {
    const auto buttons = MessageBoxButtons(style);
    return std::find(buttons.begin(), buttons.end(), IDCANCEL) != buttons.end() ? IDCANCEL
                                                                                : buttons.back();
}

// Returns the service installed before, so that a caller can put it back; null removes the
// installed one.
MessageBoxService* InstallMessageBoxService(MessageBoxService* service) {
    return MessageBoxSlot().Install(service);
}

MessageBoxService* RegisterWidgetMessageBoxService(MessageBoxService* service) {
    return MessageBoxSlot().Register(service);
}

int MessageBox(QWidget* parent, const QString& text, const QString& caption, UINT style) {
    return Show({parent, text, caption, style, 0, 0});
}

int MessageBox(const MessageBoxRequest& request) {
    return Show(request);
}

// A captionId of 0 means no caption. The ids travel with the loaded texts, so a service can tell
// which strings were asked for.
int MessageBox(QWidget* parent, const ResourceBundle& bundle, UINT textId, UINT captionId,
               UINT style) {
    const QString caption = captionId ? bundle.LoadString(captionId) : QString();
    return Show({parent, bundle.LoadString(textId), caption, style, textId, captionId});
}

} // namespace platform
