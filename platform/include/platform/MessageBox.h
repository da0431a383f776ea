#pragma once
// Message boxes through an injectable service, so that tests install a scripted one
// (platform/testing/ScriptedServices.h) that records what was asked and answers. Without one,
// a process with a GUI application shows a QMessageBox (registered by platform_gui); any other
// process (a test binary, a tool that only converts files) writes the box to standard error and
// answers it with its escape button.

#include <records/WinTypes.h>

#include <QString>

#include <vector>

class QWidget;

// Style bits: buttons, icon and default button.
inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_OKCANCEL = 0x1;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
inline constexpr UINT MB_YESNOCANCEL = 0x3;
inline constexpr UINT MB_YESNO = 0x4;
inline constexpr UINT MB_RETRYCANCEL = 0x5;
inline constexpr UINT MB_ICONERROR = 0x10;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONWARNING = 0x30;
inline constexpr UINT MB_ICONINFORMATION = 0x40;
inline constexpr UINT MB_DEFBUTTON1 = 0x000;
inline constexpr UINT MB_DEFBUTTON2 = 0x100;
inline constexpr UINT MB_DEFBUTTON3 = 0x200;
inline constexpr UINT MB_TYPEMASK = 0x00F;
inline constexpr UINT MB_ICONMASK = 0x0F0;
inline constexpr UINT MB_DEFMASK = 0xF00;

namespace platform {

class ResourceBundle;

struct MessageBoxRequest {
    QWidget* parent = nullptr;
    QString text;
    QString caption; // empty: the application's name
    UINT style = MB_OK;
    UINT textId = 0;    // the string number the text came from; 0 when given as text
    UINT captionId = 0; // likewise for the caption
};

class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    // Shows the box until a button is pressed; returns its IDOK, IDCANCEL, IDYES, ...
    virtual int Show(const MessageBoxRequest& request) = 0;
};

// Installs service for the process (null: the default one); returns the one installed before.
// GUI thread.
MessageBoxService* InstallMessageBoxService(MessageBoxService* service);
// The default while a GUI application exists: platform_gui registers its widget boxes here when
// it is loaded (null when it is unloaded); returns the one registered before.
MessageBoxService* RegisterWidgetMessageBoxService(MessageBoxService* service);

int MessageBox(QWidget* parent, const QString& text, const QString& caption = {},
               UINT style = MB_OK);
// A prepared request (a bundle's string with more text added, keeping its number).
int MessageBox(const MessageBoxRequest& request);
// Text (and caption, unless captionId is 0) are strings of bundle.
int MessageBox(QWidget* parent, const ResourceBundle& bundle, UINT textId, UINT captionId = 0,
               UINT style = MB_OK);

// The buttons of a style in order, the one Enter presses, and the one Escape or closing the box
// answers (Cancel when there is one, else the last button).
std::vector<int> MessageBoxButtons(UINT style);
int DefaultButtonOf(UINT style);
int EscapeButtonOf(UINT style);

} // namespace platform
