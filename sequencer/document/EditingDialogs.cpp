/*
 * Holds the process-wide pointer to the editing dialogs, which callers swap and restore without
 * ownership passing.
 */
#include "EditingDialogs.h"

namespace {
EditingDialogs* g_dialogs = nullptr;
}

EditingDialogs* InstallEditingDialogs(EditingDialogs* dialogs) {
    EditingDialogs* previous = g_dialogs;
    g_dialogs = dialogs;
    return previous;
}

EditingDialogs* GetEditingDialogs() {
    return g_dialogs;
}
