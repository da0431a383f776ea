/*
 * Holds the library's one resource bundle and ties the registration of the control classes to it.
 * InitInstance opens the bundle and then registers the classes under their names for dialog
 * templates; ExitInstance undoes both in reverse order. In between, the rest of the library
 * reaches the bundle through ControlsBundle.
 */
#include "Controls/CControlsApp.h"

#include "Controls/CZelAdvertise.h"
#include "Controls/CZelBtn.h"
#include "Controls/CZelCheck.h"
#include "Controls/CZelCheckBox.h"
#include "Controls/CZelDial.h"
#include "Controls/CZelLevel.h"
#include "Controls/CZelMetaBtn.h"
#include "Controls/CZelProg.h"
#include "Controls/CZelProgVol.h"
#include "Controls/CZelRegion.h"
#include "Controls/CZelSlider.h"
#include "Controls/CZelText.h"
#include "ControlsApp.h"

#include "platform/ResourceBundle.h"
#include "platform/WidgetFactory.h"

#include <memory>

namespace {

constexpr UINT kHandCursor = 151;
constexpr UINT kRangeCursor = 159;

// The static is built at the first call, so the order in which source files are initialized does
// not matter.
std::unique_ptr<platform::ResourceBundle>& Bundle() {
    static std::unique_ptr<platform::ResourceBundle> bundle;
    return bundle;
}

// The control classes, each registered under its own class name for dialog templates.
template <class... Control>
struct ControlClasses {
    // className() comes from Q_OBJECT; a control without that macro would be registered under its
    // base class's name.
    static void Register() {
        (platform::RegisterWidgetClass(
             QString::fromLatin1(Control::staticMetaObject.className()),
             [](QWidget* parent) -> QWidget* { return new Control(parent); }),
         ...);
    }
    static void Unregister() {
        (platform::UnregisterWidgetClass(
             QString::fromLatin1(Control::staticMetaObject.className())),
         ...);
    }
};

using AllControls =
    ControlClasses<CZelAdvertise, CZelBtn, CZelCheck, CZelCheckBox, CZelDial, CZelLevel,
                   CZelMetaBtn, CZelProg, CZelProgVol, CZelRegion, CZelSlider, CZelText>;

QCursor CursorOr(UINT id) {
    const auto* bundle = controls::ControlsBundle();
    if (bundle != nullptr) {
        if (auto cursor = bundle->LoadCursor(id)) {
            return *cursor;
        }
    }
    return QCursor(Qt::ArrowCursor);
}

} // namespace

bool CControlsApp::InitInstance(QString* error, const QString& folder) {
    Bundle() = platform::ResourceBundle::Open(QStringLiteral("rControl"), error, folder);
    // On failure no class is registered, so a false return leaves nothing for ExitInstance to
    // undo.
    if (!Bundle()) {
        return false;
    }
    AllControls::Register();
    return true;
}

// Pointers obtained from ControlsBundle dangle after this, and the cursor functions fall back to
// the arrow.
void CControlsApp::ExitInstance() {
    AllControls::Unregister();
    Bundle().reset();
}

namespace controls {

const platform::ResourceBundle* ControlsBundle() {
    return Bundle().get();
}

QCursor HandCursor() {
    return CursorOr(kHandCursor);
}

QCursor RangeCursor() {
    return CursorOr(kRangeCursor);
}

} // namespace controls
