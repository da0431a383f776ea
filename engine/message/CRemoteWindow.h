#pragma once
// The engine's hidden window (class "ZENT3REMOTE", title "MESSAGE"), the parent of the message
// window; the lyric display finds the message window through it.

#include "seqcore/CMsgController.h"

#include "platform/MessageWindow.h"

class CRemoteWindow final : public platform::MessageWindow {
public:
    CRemoteWindow() : MessageWindow(CMsgController::PARENT_CLASS_NAME, CMsgController::TITLE) {}
    ~CRemoteWindow() override { DestroyWindow(); }

protected:
    LRESULT WindowProc(UINT, WPARAM, LPARAM) override { return 0; }
};
