/*
 * Creates and frees the document's song in the engine, and handles starting a new song, loading
 * and saving one, and keeping the list of recently used files. New and Open first ask through
 * SavePrompt, which may itself run a save; ChooseFile then gets a path and the engine does the
 * work under a wait cursor. SaveSong hands a new song over to SaveSongAs, where the filter index
 * and the typed extension together decide the format. Once the engine has replaced the song,
 * SongReplaced must run before the views are refreshed, first with HINT_ALL and then with
 * HINT_NEW_SONG.
 */
#include "COstraDoc.h"

#include "rOstraIds.h"

#include "common/ConfigSettings.h"
#include "common/RecentFileLabel.h"
#include "common/WaitCursor.h"

#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"
#include "platform/ResourceBundle.h"
#include "seqcore/CEngine.h"
#include "seqcore/CMusic.h"

#include <QAction>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// Number of fixed items at the head of the File menu; RebuildRecentFileMenu removes everything
// from this index on, so it must change when a fixed item is added or removed.
constexpr int kFileMenuItems = 16;

// Kind and version of a Save As filter, and its default extension.
struct SaveFormat {
    BYTE kind;
    short version;
    const char* extension;
};

// Filter indexes count from 1. An index outside 1..10 gives kind 0 and version -1, the same pair
// OnFileSave passes to SaveSong.
SaveFormat SaveFormatOf(int filter) {
    switch (filter) {
    case 1:
        return {1, 100, "ze4"};
    case 2:
    case 4:
        return {2, 350, "ze3"};
    case 3:
    case 5:
        return {2, 350, "kv3"};
    case 6:
        return {2, 300, "ze3"};
    case 7:
        return {2, 300, "kv3"};
    case 8:
        return {3, 1, "mid"};
    case 9:
        return {3, 0, "mid"};
    case 10:
        return {4, 1, "kar"};
    default:
        return {0, -1, "ze4"};
    }
}

// Must equal the highest case of SaveFormatOf, because FilterForName searches no further.
constexpr int kSaveFilters = 10;

// The families of file types: a typed extension of another family than the chosen filter's
// names the type the user wants written.
int FamilyOf(const QString& extension) {
    // Expects the extension in lower case and without its dot; 0 stands for an extension that
    // belongs to no family.
    if (extension == QLatin1String("ze4"))
        return 1;
    if (extension == QLatin1String("ze3") || extension == QLatin1String("kv3"))
        return 2;
    if (extension == QLatin1String("mid") || extension == QLatin1String("kar"))
        return 3;
    return 0;
}

// The Save As filter that writes what the typed name says: the chosen one, unless the name
// ends in the extension of another family; then the first filter of that extension.
int FilterForName(int chosen, const QString& path) {
    const QString extension = QFileInfo(path).suffix().toLower();
    const int family = FamilyOf(extension);
    // Within one family the chosen filter wins, so its version is kept: filter 9 with "a.mid"
    // stays 9, and filter 7 with "a.ze3" stays 7. With filter 1 and "a.kar" the families are 1 and
    // 3, and the search below ends at filter 10.
    if (family == 0 || family == FamilyOf(QLatin1String(SaveFormatOf(chosen).extension)))
        return chosen;
    for (int filter = 1; filter <= kSaveFilters; ++filter) {
        if (extension == QLatin1String(SaveFormatOf(filter).extension))
            return filter;
    }
    return chosen;
}

// Why a file cannot be written, when the folder says so.
QString WriteFailureReason(const QString& path) {
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    // errno has to be read directly after access fails, before another call can change it.
    if (::access(folder.constData(), W_OK) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    // Empty means the folder is writable, so the callers show the path without a reason.
    return {};
}

} // namespace

COstraDoc::COstraDoc(ConfigSettings& settings, const platform::ResourceBundle& strings)
    : m_settings(settings), m_strings(strings) {
    m_song = GetEngine()->CreateMusic(-1);
    if (m_song == nullptr) {
        platform::MessageBox(nullptr, QStringLiteral("CreateMusic Error"));
        // m_song stays null here, which is what IsValid and OnCmdMsg test.
        return;
    }
    m_settings.ReadSongSettings(m_song);
    // If the output map cannot be read, the input map is not tried; either failure leaves the song
    // with no ports in both directions.
    if (!m_settings.ReadOutPortMap(m_song) || !m_settings.ReadInPortMap(m_song)) {
        m_song->SetNumOutPorts(0);
        m_song->SetNumInPorts(0);
    }
    // Comes after the settings and port maps are applied, so that a song holding nothing but its
    // setup does not make SavePrompt ask.
    m_song->SetDataChange(0);
    m_settings.ReadRecentFiles();
    SetTitle(QString::fromLocal8Bit(m_song->GetFileName(nullptr)));
}

COstraDoc::~COstraDoc() {
    // The engine created the song, so it is given back to the engine by number and not deleted
    // here.
    if (m_song != nullptr)
        GetEngine()->DeleteMusic(m_song->GetNumber());
}

int COstraDoc::Message(UINT textId, UINT style, const QString& more) const {
    platform::MessageBoxRequest request;
    request.parent = m_frame;
    request.text = m_strings.LoadString(textId);
    if (!more.isEmpty())
        request.text += QLatin1Char('\n') + more;
    request.style = style;
    request.textId = textId;
    return platform::MessageBox(request);
}

void COstraDoc::ReportReadFailure(long result, const QString& path) const {
    switch (result) {
    case 0:
        Message(str::NotASong, MB_ICONWARNING, path);
        break;
    case 2:
        Message(str::NewerVersion, MB_ICONWARNING, path);
        break;
    default:
        Message(str::CannotRead, MB_ICONERROR, path);
        break;
    }
}

QString COstraDoc::FileDialogFilter(UINT id) const {
    return m_strings.LoadString(id);
}

// filterIndex goes in as the preselected filter and comes back as the one the user picked. When
// the dialog is cancelled, neither filterIndex nor path is changed.
bool COstraDoc::ChooseFile(bool save, UINT filterId, int& filterIndex, const QString& name,
                           const QString& extension, QWidget* owner, QString* path) const {
    platform::FileDialogRequest request;
    request.parent = owner;
    request.save = save;
    request.fileName = name;
    request.filter = FileDialogFilter(filterId);
    request.filterId = filterId;
    request.filterIndex = filterIndex;
    request.defaultExtension = extension;
    const platform::FileDialogResult result = platform::ChooseFile(request);
    if (!result.ok)
        return false;
    filterIndex = result.filterIndex;
    *path = result.path;
    return true;
}

bool COstraDoc::SavePrompt(UINT icon) {
    if (!m_song->IsDataChange())
        return true;
    switch (Message(str::SaveChanges, MB_YESNOCANCEL | icon)) {
    case IDCANCEL:
        return false;
    case IDYES:
        // A failed save or a cancelled Save As returns 0, which stops the calling command and
        // keeps the changes.
        return SaveSong(nullptr, 0, -1) != 0;
    default:
        return true;
    }
}

// Refreshes the title and the engine's listeners but not the views; callers send the view hints
// afterwards.
void COstraDoc::SongReplaced() {
    SetTitle(QString::fromLocal8Bit(m_song->GetFileName(nullptr)));
    m_song->CallPositionChangeProcedures();
    m_song->CallFromThruChangeProcedures();
}

void COstraDoc::OnFileNew(UINT) {
    if (!SavePrompt())
        return;
    if (m_song->IsPlay()) {
        WaitCursor wait;
        // When playback cannot be stopped, the command ends with the song untouched.
        if (!m_song->Stop(1, 1))
            return;
    }
    int created;
    {
        WaitCursor wait;
        created = m_song->New();
    }
    if (!created)
        return;
    SongReplaced();
    UpdateAllViews(nullptr, HINT_ALL);
    UpdateAllViews(nullptr, HINT_NEW_SONG);
}

void COstraDoc::OnFileOpen(UINT) {
    if (!SavePrompt())
        return;
    QString path;
    // Passing m_openFilter itself makes the next Open start with the filter picked now.
    if (!ChooseFile(false, str::OpenFilter, m_openFilter, {}, {}, m_frame, &path))
        return;
    OpenFile(QFile::encodeName(path).constData());
}

void COstraDoc::OnOpenInNewWindow(UINT) {
    // A copy, so that a choice made for another window leaves this document's own filter alone.
    int filter = m_openFilter;
    QString path;
    // Calling an empty std::function throws, so this relies on OnUpdateOpenInNewWindow disabling
    // the command while no function is set.
    if (ChooseFile(false, str::OpenFilter, filter, {}, {}, m_frame, &path))
        m_openInNewWindow(path);
}

// Returns -2 when playback could not be stopped and nothing was loaded, otherwise the result of
// Load, where 1 is success.
long COstraDoc::OpenFile(const char* path, bool quiet) {
    if (m_song->IsPlay()) {
        WaitCursor wait;
        if (!m_song->Stop(1, 1))
            return -2;
    }
    long result;
    {
        WaitCursor wait;
        result = m_song->Load(path);
    }
    if (result == 1 && !quiet)
        UpdateRecentFiles(path);
    else if (result != 1 && !quiet)
        ReportReadFailure(result, QString::fromLocal8Bit(path));
    // Runs after a failed load too, so that title and views show whatever the song holds now.
    SongReplaced();
    UpdateAllViews(nullptr, HINT_ALL);
    UpdateAllViews(nullptr, HINT_NEW_SONG);
    return result;
}

void COstraDoc::OnFileSave(UINT) {
    SaveSong(nullptr, 0, -1);
}

void COstraDoc::OnFileSaveAs(UINT) {
    SaveSongAs(m_frame);
}

// For a new song the three arguments are not used, since Save As asks for both name and format.
int COstraDoc::SaveSong(const char* path, BYTE kind, short version) {
    if (m_song->IsDataNew())
        return SaveSongAs(m_frame);
    int saved;
    {
        // The block ends the wait cursor's life before a message box can open.
        WaitCursor wait;
        saved = m_song->Save(path, kind, version);
    }
    if (!saved) {
        // A null path stands for the song's own file, which is then the one named in the message.
        const QString target = QFile::decodeName(path ? path : m_song->GetFilePath(nullptr));
        const QString reason = WriteFailureReason(target);
        Message(str::CannotWrite, MB_ICONERROR,
                reason.isEmpty() ? target : target + QLatin1Char('\n') + reason);
        return 0;
    }
    return 1;
}

int COstraDoc::SaveSongAs(QWidget* owner) {
    // Proposes the name up to its first dot, so "Waltz.ze4" becomes "Waltz" and the dialog's
    // default extension can follow the filter.
    const QString proposed = QFile::decodeName(m_song->GetFileName(nullptr)).section('.', 0, 0);
    QString path;
    if (!ChooseFile(true, str::SaveFilter, m_saveAsFilter, proposed,
                    QString::fromLatin1(SaveFormatOf(m_saveAsFilter).extension), owner, &path))
        return 0;
    // The corrected filter is also remembered, so the next Save As starts from the type last
    // written.
    m_saveAsFilter = FilterForName(m_saveAsFilter, path);
    const SaveFormat format = SaveFormatOf(m_saveAsFilter);
    // Filter 10 needs lyrics; testing before Save means no file is touched when there are none.
    if (m_saveAsFilter == 10 && !m_song->HasLyric()) {
        Message(str::CannotWrite, MB_ICONERROR, m_strings.LoadString(str::NoLyrics) + '\n' + path);
        return 0;
    }
    const QByteArray file = QFile::encodeName(path);
    int saved;
    {
        WaitCursor wait;
        saved = m_song->Save(file.constData(), format.kind, format.version);
    }
    if (!saved) {
        const QString reason = WriteFailureReason(path);
        Message(str::CannotWrite, MB_ICONERROR,
                reason.isEmpty() ? path : path + QLatin1Char('\n') + reason);
        return 0;
    }
    UpdateRecentFiles(file.constData());
    SetTitle(QString::fromLocal8Bit(m_song->GetFileName(nullptr)));
    return 1;
}

void COstraDoc::UpdateRecentFiles(const char* path) {
    // The list lives in the settings record, shared by every song window, so that no window
    // writes back a list that misses what another one recorded.
    auto& files = m_settings.recentFiles;
    int& count = m_settings.recentFileCount;
    // from is the slot the shift starts at: the first free one, or the last one when the list is
    // full, so the oldest entry drops out. A path already listed replaces it with its own
    // position, which prevents duplicates: opening C in A, B, C gives from 2 and the order C, A,
    // B.
    int from = count < RECENT_FILES ? count : RECENT_FILES - 1;
    for (int i = 0; i < count; ++i) {
        if (files[i] == path) {
            from = i;
            break;
        }
    }
    // True only for a new path with room left, as a found entry lies below count and a full list
    // starts at RECENT_FILES - 1.
    if (from == count)
        ++count;
    for (int i = from; i > 0; --i)
        files[i] = files[i - 1];
    files[0] = path;
    m_settings.WriteRecentFiles();
    // Takes the first menu of the menu bar as the File menu; an action without a menu passes null,
    // which the rebuild accepts.
    if (m_frame != nullptr && !m_frame->menuBar()->actions().isEmpty())
        RebuildRecentFileMenu(m_frame->menuBar()->actions().front()->menu());
}

void COstraDoc::RebuildRecentFileMenu(QMenu* fileMenu) {
    if (fileMenu == nullptr)
        return;
    const QList<QAction*> items = fileMenu->actions();
    for (int i = kFileMenuItems; i < items.size(); ++i) {
        fileMenu->removeAction(items[i]);
        // removeAction only detaches an action, so those the menu owns are deleted here, while
        // actions owned elsewhere live on.
        if (items[i]->parent() == fileMenu)
            delete items[i];
    }
    if (m_settings.recentFileCount == 0)
        return;
    // Lands behind the fixed items, so the next rebuild removes it along with the entries.
    fileMenu->addSeparator();
    for (int i = 0; i < m_settings.recentFileCount; ++i) {
        const QString path = QString::fromLocal8Bit(m_settings.recentFiles[i].c_str());
        QAction* item = fileMenu->addAction(RecentFileLabel(i + 1, path));
        item->setStatusTip(path);
        item->setData(cmd::FileMruFirst + i);
        QObject::connect(item, &QAction::triggered, fileMenu,
                         [this, id = cmd::FileMruFirst + i] { OnRecentFile(id); });
    }
}

void COstraDoc::OnRecentFile(UINT id) {
    // An id below the first wraps around in the unsigned subtraction and turns negative in the
    // cast, which the range check then catches.
    const int index = int(id - cmd::FileMruFirst);
    if (index < 0 || index >= m_settings.recentFileCount)
        return;
    // A copy is needed because UpdateRecentFiles shifts the entries while it still uses the path
    // it was given.
    const std::string path = m_settings.recentFiles[index];
    OpenFile(path.c_str());
}
