// The frame's background media: media requests of songs, dropped and chosen files, the picture
// messages that show the next picture, and the worker that picks a file from a folder.

#include "frame/CTuno32Frame.h"

#include "rTuno32Ids.h"

#include "frame/FrameCommands.h"
#include "frame/MediaRequest.h"
#include "media/CImageEngine.h"
#include "media/CMediaList.h"
#include "media/RegularFile.h"
#include "panes/CTuno32Info.h"

#include "platform/FileDialogs.h"

#include <algorithm>
#include <cctype>

namespace {

// The longest name a request or the special picture may add to the picture folder.
constexpr std::size_t kMaxAddedName = 255;
constexpr std::size_t kMaxSpecialName = 259;
constexpr const char* kSpecialFolder = "Special";
constexpr std::uint64_t kMaxPageBytes = 4 << 20; // a dropped markup page

// Gives the extension without its dot, in lower case, so OpenFileByType can compare it exactly. A
// dot before the last separator belongs to a folder: "x/SONG.MID" gives "mid", while "a.b/song"
// gives an empty string.
std::string LowerExtension(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    const std::size_t separator = path.find_last_of("/\\");
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
        return {};
    std::string extension = path.substr(dot + 1);
    for (char& c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

bool IsOneOf(const std::string& extension, std::initializer_list<const char*> list) {
    return std::any_of(list.begin(), list.end(),
                       [&](const char* item) { return extension == item; });
}

} // namespace

// Refuses when no picture folder is set or the name exceeds 255 characters; otherwise
// JoinInsideFolder decides and fills path. Success says nothing about existence, so callers that
// need the file or folder test it with FileExists.
bool CTuno32Frame::InPictureFolder(std::string_view name, std::string& path) const {
    return !m_pictureFolder.empty() && name.size() <= kMaxAddedName &&
           JoinInsideFolder(m_pictureFolder, name, path);
}

// Turns a request into a posted message: next of the list, a named file or a folder. "@d\Special"
// has 10 characters, so it is no "next" request; its name "\Special" is joined to the picture
// folder and, if the result holds no dot, is handled as a folder.
void CTuno32Frame::RunMediaCommand(std::string_view text) {
    m_showMessage = m_asyncLoading ? WMU_SWAP_IMAGE : WMU_LOAD_IMAGE;
    if (m_imageEngine->HasPictures() == 0)
        m_pictureLoadPending = true;
    const MediaRequest request = ParseMediaRequest(text, m_background);
    // ParseMediaRequest forces this target for background kind 2, so with that background every
    // request ends here, whatever its prefix.
    if (request.target == MediaTarget::Mpeg)
        return; // MPEG clips are not chosen by songs
    const bool pictures = request.target == MediaTarget::Pictures;
    const UINT show = request.showAtOnce ? WMU_LOAD_IMAGE : m_showMessage;
    const auto nextOfList = [&] {
        if (pictures)
            platform::PostMessage(Handle(), show, 0, 0);
        else
            platform::PostMessage(Handle(), WM_COMMAND, cmd::PlayAvi, 0);
    };
    if (request.next) {
        nextOfList();
        return;
    }
    // The name has at least one character here, because requests of two characters or fewer have
    // already returned; front() depends on that.
    std::string name = request.name;
    if (name.front() == '\\' || name.front() == '/') {
        std::string path;
        if (!InPictureFolder(name, path)) {
            nextOfList();
            return;
        }
        name = std::move(path);
    }
    if (name.find('.') != std::string::npos) {
        if (pictures) {
            const std::size_t cut = name.find_last_of("/\\");
            std::string found;
            // The list is searched by file name alone, without the folder. An unknown name clears
            // the current path and posts 0, which leaves the choice to the message's handler; a
            // known one posts 1.
            const bool known = m_mediaLists[MEDIA_PICTURES]->FindByName(
                cut == std::string::npos ? name : name.substr(cut + 1), found);
            m_imageEngine->SetCurrentPath(known ? found : std::string());
            platform::PostMessage(Handle(), show, 0, known ? 1 : 0);
        } else {
            m_info->Avi().RequestedPath() = NativePath(name).string();
            platform::PostMessage(Handle(), WM_COMMAND, cmd::PlayAvi, 1);
        }
        return;
    }
    CMediaList& list = *m_mediaLists[pictures ? MEDIA_PICTURES : MEDIA_AVI];
    // The pick runs from a posted command, and only if the list accepts the folder; otherwise
    // nothing is posted. The parameter is the kind StartFolderPick expects: 0 for pictures, 1 for
    // clips.
    if (list.SetFolder(name))
        platform::PostMessage(Handle(), WM_COMMAND, cmd::PickFromFolder, pictures ? 0 : 1);
}

// Picks a file on a worker thread and hands the path back through a queued call. m_pictureBusy
// admits one pick at a time; a request arriving while it is set is dropped, not queued.
void CTuno32Frame::StartFolderPick(int kind) {
    if (m_pictureBusy.exchange(true, std::memory_order_acq_rel))
        return;
    // The flag can be cleared while the finished thread is still joinable, and assigning to a
    // joinable std::thread terminates the program.
    if (m_pickThread.joinable())
        m_pickThread.join();
    CMediaList* list = m_mediaLists[kind == 0 ? MEDIA_PICTURES : MEDIA_AVI].get();
    QPointer<CTuno32Frame> self(this);
    // The worker only reads the list; the GUI thread takes its pick.
    m_pickThread = std::thread([self, list, kind] {
        std::string path;
        list->PickFromFolder(path);
        QMetaObject::invokeMethod(
            self.data(),
            [self, path = std::move(path), kind] {
                if (!self)
                    return;
                // A picture leaves the busy flag set for the handler of the show message to clear.
                // A clip has no such handler, so the flag is cleared here before PlayAvi is
                // posted.
                if (kind == 0) {
                    self->m_imageEngine->SetCurrentPath(path);
                    platform::PostMessage(self->Handle(), self->m_showMessage, 0, 1);
                } else {
                    self->m_info->Avi().RequestedPath() = path;
                    self->m_pictureBusy.store(false, std::memory_order_release);
                    platform::PostMessage(self->Handle(), WM_COMMAND, cmd::PlayAvi, 1);
                }
            },
            Qt::QueuedConnection);
    });
}

// The release store pairs with the acquiring exchange in StartFolderPick, so the next pick can
// start.
void CTuno32Frame::EndPictureChange() {
    m_pictureBusy.store(false, std::memory_order_release);
}

// A nonzero lParam means the sender has already set the current path, which is accepted untested.
// With 0 the current path stays if its file exists; otherwise the next file is picked and lParam
// becomes 1. On false the change has already been ended, so the caller just returns.
bool CTuno32Frame::ChooseCurrentPicture(LPARAM& lParam) {
    if (lParam != 0 || FileExists(m_imageEngine->CurrentPath()))
        return true;
    if (!FileExists(m_imageEngine->PickNextFile())) {
        m_pictureLoadPending = false;
        EndPictureChange();
        return false;
    }
    lParam = 1;
    return true;
}

// Shows a picture now, where OnSwapImage brings forward one loaded earlier. A wParam of 1 replaces
// lParam with the value the engine remembered.
void CTuno32Frame::OnLoadImage(WPARAM wParam, LPARAM lParam) {
    if (m_background != BG_PICTURES)
        return;
    // The request is not lost while the engine is busy: its lParam goes to the engine for a later
    // post.
    if (m_asyncLoading && m_imageEngine->Busy()) {
        m_imageEngine->PostWhenDone(lParam);
        EndPictureChange();
        return;
    }
    if (wParam == 1) {
        lParam = m_imageEngine->RememberedLParam();
        std::string folder, path;
        // The tests run left to right, so the list's folder changes only once the special folder
        // is known to exist. The pending mark is cleared only when a file was found; until then a
        // later message with wParam 1 tries again.
        if (m_specialPending && InPictureFolder(kSpecialFolder, folder) && FileExists(folder) &&
            m_mediaLists[MEDIA_PICTURES]->SetFolder(folder) &&
            m_mediaLists[MEDIA_PICTURES]->PickFromFolder(path) && FileExists(path)) {
            m_imageEngine->SetCurrentPath(path);
            lParam = 1;
            m_specialPending = false;
        }
    }
    if (!ChooseCurrentPicture(lParam))
        return;
    const int shown = m_imageEngine->ShowNextImage(lParam != 0);
    if (shown == CImageEngine::kPending) {
        // Decoded on the engine's worker, which posts this message again when it is done.
        EndPictureChange();
        return;
    }
    if (shown == 1) {
        update();
        m_info->update();
        // PrepareNextPicture ends the change itself when it returns false, hence the direct
        // return.
        if (m_asyncLoading && !m_imageEngine->Busy() && !PrepareNextPicture())
            return;
    } else if (m_imageEngine->RetryAfterFailure()) {
        // The next picture of the list, once over the list at most.
        if (m_imageEngine->PickNextFile().empty())
            m_imageEngine->SetCurrentPath(m_imageEngine->DefaultPath());
        // Posting instead of looping lets other messages run between attempts. With lParam 0,
        // ChooseCurrentPicture tests the path again and picks another file if it is missing.
        platform::PostMessage(Handle(), WMU_LOAD_IMAGE, 0, 0);
    } else {
        m_pictureLoadPending = false;
    }
    EndPictureChange();
}

// Starts loading the picture after the one just shown. A special image name turns the list to that
// folder and passes false to the loader; otherwise the next file of the list, or the default
// picture, must exist.
bool CTuno32Frame::PrepareNextPicture() {
    bool keepName = true;
    std::string folder;
    if (!m_specialImage.empty() && InPictureFolder(m_specialImage, folder)) {
        m_mediaLists[MEDIA_PICTURES]->SetFolder(folder);
        keepName = false;
    } else if (m_imageEngine->PickNextFile().empty()) {
        m_imageEngine->SetCurrentPath(m_imageEngine->DefaultPath());
    }
    if (keepName && !FileExists(m_imageEngine->CurrentPath())) {
        m_pictureLoadPending = false;
        EndPictureChange();
        return false;
    }
    m_imageEngine->LoadNextAsync(keepName);
    return true;
}

// Shows the picture loaded in advance and starts loading the following one. While the engine is
// busy the message is dropped, unlike in OnLoadImage.
void CTuno32Frame::OnSwapImage(LPARAM lParam) {
    if (m_background != BG_PICTURES)
        return;
    if (m_imageEngine->Busy()) {
        EndPictureChange();
        return;
    }
    if (lParam == 0) {
        std::string folder;
        // With a special image set, lParam stays 0 here, so ChooseCurrentPicture still has to
        // settle the path; the other branch sets 1 once its file is known to exist.
        if (!m_specialImage.empty() && !m_pictureFolder.empty()) {
            if (InPictureFolder(m_specialImage, folder) && FileExists(folder))
                m_mediaLists[MEDIA_PICTURES]->SetFolder(folder);
        } else {
            std::string next = m_imageEngine->PickNextFile();
            if (next.empty())
                next = m_imageEngine->DefaultPath();
            if (FileExists(next)) {
                m_imageEngine->SetCurrentPath(next);
                lParam = 1;
            }
        }
    }
    if (!ChooseCurrentPicture(lParam))
        return;
    // The swap comes before the new load, so the repaint concerns the picture already prepared.
    m_imageEngine->SwapSlots();
    update();
    m_info->update();
    m_imageEngine->LoadNextAsync(lParam != 0);
    EndPictureChange();
}

// Only starts a load: nothing is repainted or posted here, and a missing folder or file leaves the
// current path as it was.
void CTuno32Frame::ShowSpecialFolderPicture() {
    std::string folder, path;
    if (m_background != BG_PICTURES || !InPictureFolder(m_specialImage, folder) ||
        !FileExists(folder))
        return;
    CMediaList& list = *m_mediaLists[MEDIA_PICTURES];
    if (list.SetFolder(folder) && list.PickFromFolder(path) && FileExists(path)) {
        m_imageEngine->SetCurrentPath(path);
        m_imageEngine->LoadNextAsync(true);
    }
}

// An empty path shows the current picture; a path without a file is ignored. Passing 1 makes
// OnLoadImage take the path as it stands.
void CTuno32Frame::ShowImageFile(const std::string& path) {
    if (!path.empty() && !FileExists(path))
        return;
    m_pictureLoadPending = true;
    if (!path.empty())
        m_imageEngine->SetCurrentPath(path);
    platform::SendMessage(Handle(), WMU_LOAD_IMAGE, 0, 1);
}

void CTuno32Frame::ShowSpecialImage(std::string_view name) {
    m_specialImage = std::string(name.substr(0, kMaxSpecialName));
    platform::PostMessage(Handle(), WM_COMMAND, cmd::SpecialImage, 0);
}

// Chooses the handling by extension alone; an extension in none of the lists does nothing.
void CTuno32Frame::OpenFileByType(const std::string& path) {
    const std::string extension = LowerExtension(path);
    if (IsOneOf(extension, {"htm", "html"})) {
        update(m_info->geometry());
        std::string text, error;
        if (ReadRegularFile(path, kMaxPageBytes, text, error)) {
            const DWORD length = DWORD(text.size());
            COPYDATASTRUCT record{LCD_HTML, length, text.data()}; // the string ends in a NUL
            // The record points into local strings, so it must be sent, not posted: the text is
            // gone when this block ends.
            platform::SendMessage(Handle(), WM_COPYDATA, WPARAM(Handle()), LPARAM(&record));
        }
        m_info->update();
    } else if (IsOneOf(extension, {"avi", "flc", "mov", "mpg"})) {
        if (m_videoMode != LYRIC_VIDEO_EMBED_MODE) {
            if (!ConfirmVideoMode())
                return;
            // Outside embed mode the clip is not played here: its path is kept while the remote
            // window is asked for video.
            m_pendingVideo = path;
            platform::SendMessage(m_remoteWindow, WM_USER, RCMD_VIDEO_REQUEST, 0);
            return;
        }
        if (m_background != BG_AVI) {
            TurnVideoOff();
            SetBackgroundKind(BG_AVI);
            m_info->SetMode(m_info->Mode() | CTuno32Info::kVideo);
            m_info->UpdateLayout();
            update();
            RedrawPanes();
        }
        if (m_info->PlayAvi(path))
            m_info->ToggleAvi(1);
    } else if (IsOneOf(extension, {"ze3", "kv3", "mid", "kar"})) {
        if (!m_engineWindow)
            return;
        std::string bytes = path;
        // The length counts the closing NUL: "a.mid" is sent as 6 bytes.
        COPYDATASTRUCT record{LCD_OPEN_SONG, DWORD(bytes.size() + 1), bytes.data()};
        platform::SendMessage(m_engineWindow, WM_COPYDATA, WPARAM(Handle()), LPARAM(&record));
    } else if (IsOneOf(extension, {"bmp", "pcx", "gif", "jpg"})) {
        // The background must change before the message is sent, because OnLoadImage returns at
        // once for any other kind.
        if (m_background != BG_PICTURES) {
            TurnVideoOff();
            SetBackgroundKind(BG_PICTURES);
            update();
            RedrawPanes();
        }
        m_pictureLoadPending = true;
        m_imageEngine->SetCurrentPath(path);
        platform::SendMessage(Handle(), WMU_LOAD_IMAGE, 0, 1);
    }
}

// "All Files" lets any name through; OpenFileByType then ignores types it does not handle.
void CTuno32Frame::ChooseAndOpenFile() {
    platform::FileDialogRequest request;
    request.parent = this;
    request.filter = "Image (*.bmp,*.gif,*.pcx,*,jpg)|*.bmp;*.gif;*.pcx;*.jpg|"
                     "Movie (*.avi,*.mpg)|*.avi;*.mpg|HTML (*.html,*.htm)|*.html;*.htm|"
                     "All Files (*.*)|*.*||";
    request.overwritePrompt = true;
    const platform::FileDialogResult result = platform::ChooseFile(request);
    if (result.ok)
        OpenFileByType(result.path.toStdString());
}
