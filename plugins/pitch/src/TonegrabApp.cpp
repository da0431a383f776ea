/*
 * Holds the library's single state object and controls its start and end. InitInstance fills it on
 * the first call, and the static accessors of CTonegrabApp read or change it through State(). End
 * undoes the start and can be reached from ExitInstance, from Qt's post routine or from the
 * destructor, whichever comes first.
 */
#include "CHrkOscillo.h"
#include "CHrkRecognizer.h"
#include "CHrkWave.h"
#include "TonegrabModule.h"

#include "platform/MessageBox.h"
#include "platform/ResourceBundle.h"
#include "platform/SharedLibrary.h"
#include "platform/WidgetFactory.h"

#include <QCoreApplication>

#include <map>
#include <memory>

namespace {

template <class Control>
void RegisterDisplay() {
    // The registry key is the Qt class name, which UnregisterDisplay must build in the same way to
    // find the entry again.
    platform::RegisterWidgetClass(QString::fromLatin1(Control::staticMetaObject.className()),
                                  [](QWidget* parent) -> QWidget* { return new Control(parent); });
}

template <class Control>
void UnregisterDisplay() {
    platform::UnregisterWidgetClass(QString::fromLatin1(Control::staticMetaObject.className()));
}

void EndModule();

// The library's state; it ends with the library when that is unloaded, or with the application
// object when the program ends first (the platform's window registry outlives neither).
struct Module {
    ~Module() { End(); }
    void End() {
        // The bundle doubles as the mark of a completed start, so a second End, or one after a
        // failed start, does nothing.
        if (!bundle)
            return;
        // Qt would otherwise keep a pointer to EndModule and call it after the library's code is
        // gone.
        qRemovePostRoutine(&EndModule);
        recognizer.reset();
        UnregisterDisplay<CHrkOscillo>();
        UnregisterDisplay<CHrkWave>();
        icons.clear();
        bundle.reset();
        started = false;
    }

    bool started = false;
    std::unique_ptr<platform::ResourceBundle> bundle;
    std::unique_ptr<CHrkRecognizer> recognizer;
    std::map<UINT, QIcon> icons;
    QString helpPath;
    bool running = false;
    std::vector<tagEVENT> events;
    short track = 0;
};

Module& State() {
    // Built on first use, so no entry point depends on the order in which static objects are
    // initialised.
    static Module module;
    return module;
}

void EndModule() {
    State().End();
}

} // namespace

bool CTonegrabApp::InitInstance() {
    Module& m = State();
    if (m.started)
        return m.bundle != nullptr;
    // Set before the attempt, so a failed start is remembered: later calls return false without
    // showing the message again.
    m.started = true;
    // The address of a function in this library finds the library's own folder, not that of the
    // program that loaded it.
    const QString folder = QString::fromStdString(
        platform::ModuleFolderOf(reinterpret_cast<const void*>(&CTonegrabApp::InitInstance))
            .string());
    QString error;
    m.bundle = platform::ResourceBundle::Open(QStringLiteral("rtonegrab"), &error, folder);
    if (!m.bundle) {
        platform::MessageBox(nullptr, error);
        return false;
    }
    m.helpPath = folder + u'/' + m.bundle->LoadString(str::HelpFile);
    RegisterDisplay<CHrkOscillo>();
    RegisterDisplay<CHrkWave>();
    for (UINT id : {icon::MidiSync, icon::Start, icon::Stop})
        m.icons[id] = m.bundle->LoadIcon(id);
    m.recognizer = std::make_unique<CHrkRecognizer>();
    qAddPostRoutine(&EndModule);
    return true;
}

void CTonegrabApp::ExitInstance() {
    State().End();
}

const platform::ResourceBundle* CTonegrabApp::Bundle() {
    return State().bundle.get();
}

CHrkRecognizer* CTonegrabApp::Recognizer() {
    return State().recognizer.get();
}

QIcon CTonegrabApp::Icon(UINT id) {
    // A lookup with find leaves the map unchanged for an unknown id, which gets an empty icon.
    const auto it = State().icons.find(id);
    return it == State().icons.end() ? QIcon() : it->second;
}

const QString& CTonegrabApp::HelpPath() {
    return State().helpPath;
}

bool CTonegrabApp::IsRunning() {
    return State().running;
}

void CTonegrabApp::SetRunning(bool running) {
    State().running = running;
}

std::vector<tagEVENT>& CTonegrabApp::Events() {
    return State().events;
}

short& CTonegrabApp::Track() {
    return State().track;
}
