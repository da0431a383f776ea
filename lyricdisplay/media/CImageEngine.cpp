/*
 * Decodes picture files on a worker thread, renders them to the client size and lets the
 * user-interface thread paint the finished image. A request runs from ShowNextImage through
 * TakePrepared to StartWorker; RunWorker fills slot m_selector, and a later ShowNextImage(true) or
 * SwapSlots flips the selector so that this slot becomes the shown one. The prepared fields carry
 * the result across without a mutex: they are read once m_busy is false or the worker is joined.
 * The current path, the error text and the palette are locked instead, since both threads use them
 * at the same time.
 */
#include "media/CImageEngine.h"

#include "decoders/OwnImage.h"
#include "media/CMediaList.h"
#include "media/DibImage.h"
#include "media/MediaListFile.h"
#include "media/RegularFile.h"

#include "platform/Clock.h"
#include "platform/Profile.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace {

constexpr const char* kImage = "Image";
constexpr int kMaxSkip = 4096; // margins cut from a stretched picture, in pixels

// Takes what follows the last dot of the whole path, so "a.b/c" gives "b/c", which matches no
// extension the display decodes itself. Without a dot the result is empty. Only A to Z are folded,
// whatever the locale.
std::string LowerExtension(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    std::string extension(dot == path.npos ? std::string_view() : path.substr(dot + 1));
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return extension;
}

// Where a picture smaller than the client lies when it keeps its size and is not tiled.
QRect CentredPlace(QSize picture, QSize client) {
    // The caller has ruled out a picture that covers the client in both directions, so at least
    // one of these is true.
    const bool narrower = picture.width() < client.width();
    const bool lower = picture.height() < client.height();
    if (narrower && lower)
        return QRect(QPoint((client.width() - picture.width()) / 2,
                            (client.height() - picture.height()) / 2),
                     picture);
    // Only the width is short: the place takes the client's height, and the caller cuts the
    // picture to it. A 200x900 picture in an 800x600 client lies at x = 300 with size 200x600, its
    // lower 300 rows unseen.
    if (narrower)
        return QRect((client.width() - picture.width()) / 2, 0, picture.width(), client.height());
    return QRect(0, (client.height() - picture.height()) / 2, client.width(), picture.height());
}

} // namespace

// m_clock binds to what m_setup holds, not to the moved-from parameter. This relies on m_setup
// being declared before m_clock, since members are initialised in the order of declaration.
CImageEngine::CImageEngine(ImageEngineSetup setup)
    : m_setup(std::move(setup)), m_clock(m_setup.clock ? *m_setup.clock : platform::SystemClock()) {
}

// The worker uses this object, and destroying a std::thread that is still joinable ends the
// program.
CImageEngine::~CImageEngine() {
    WaitForWorker();
}

bool CImageEngine::UsesKit(std::string_view path) {
    const std::string extension = LowerExtension(path);
    return extension != "bmp" && extension != "pcx" && extension != "gif";
}

// Touches no member of the engine, so the worker can run it without a lock. Each failure returns a
// null image with error set, which LoadIntoSlot tests.
CImageEngine::Picture CImageEngine::LoadPicture(const std::filesystem::path& path, QString& error) {
    Picture picture;
    std::string data, why;
    if (!ReadRegularFile(path, kMaxFileBytes, data, why)) {
        error = QString::fromStdString(why);
        return picture;
    }
    if (data.size() < kMinPictureFile) {
        error = QStringLiteral("%1 is no picture the display shows (its size)")
                    .arg(QString::fromStdString(path.string()));
        return picture;
    }
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(data.data()),
                                              data.size());
    if (!UsesKit(path.string())) {
        const OwnImageResult decoded = LoadOwnImage(bytes);
        if (decoded.code != DECODE_OK) {
            error = QStringLiteral("%1: %2").arg(QString::fromStdString(path.string()),
                                                 QString::fromStdString(decoded.error));
            return picture;
        }
        picture.image = DibToImage(decoded.dib);
        picture.own = true;
    } else {
        // fromRawData does not copy: raw, the buffer and the reader all look into data, which must
        // stay unchanged until read() is done.
        QByteArray raw = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                                 qsizetype(bytes.size()));
        QBuffer buffer(&raw);
        QImageReader reader(&buffer);
        // Compares the size the picture declares with the size of the file before read() allocates
        // the pixels. A format that cannot tell its size beforehand gives an invalid QSize and
        // goes straight on to the decode.
        if (const QSize declared = reader.size();
            declared.isValid() && !PixelsFitFile(std::uint64_t(declared.width()),
                                                 std::uint64_t(declared.height()), bytes.size())) {
            error = QStringLiteral("%1: %2").arg(QString::fromStdString(path.string()),
                                                 QLatin1String(kPixelsBeyondFile));
            return picture;
        }
        picture.image = reader.read();
        if (picture.image.isNull()) {
            error = QStringLiteral("%1: %2").arg(QString::fromStdString(path.string()),
                                                 reader.errorString());
            return picture;
        }
    }
    return picture;
}

// Type 2 chooses by the lowest bit of the clock: 1000 ms gives 1 (tiled), 1001 ms gives 0. Two
// calls can therefore differ, which is why a caller keeps the result in a variable.
int CImageEngine::ModeForType() {
    if (m_type == 2)
        return (m_clock.NowMs() & 1) == 0 ? 1 : 0;
    return m_type == 1 ? 1 : 0;
}

// The settings and the tile are in place before the first show, because the worker started there
// reads the type, fix and skip values without a lock.
int CImageEngine::Start(QSize client) {
    m_client = client;
    const auto& config = m_setup.configPath;
    m_type = platform::GetPrivateProfileIntInRange(kImage, "Type", 0, 0, 2, config);
    m_isFix = platform::GetPrivateProfileInt(kImage, "IsFix", 0, config) != 0;
    m_skipX = platform::GetPrivateProfileIntInRange(kImage, "Skip_x", 0, 0, kMaxSkip, config);
    m_skipY = platform::GetPrivateProfileIntInRange(kImage, "Skip_y", 0, 0, kMaxSkip, config);
    m_imageMode = platform::GetPrivateProfileInt("Options", "ImageMode", 0, config);
    m_tile.Load(m_setup.programFolder / "bkimage.bmp", m_setup.bundle);
    // Must precede StartFromList, whose loop runs only while this count is above zero; that also
    // keeps it from using a null imageList.
    m_hasPictures = m_setup.imageList ? m_setup.imageList->Total() : 0;

    if (!StartWithDefault())
        StartFromList();
    return m_setup.asyncLoading && ShowPending() ? 1 : 0;
}

bool CImageEngine::StartWithDefault() {
    const std::string name =
        platform::GetPrivateProfileString(kImage, "DefaultFile", "@", m_setup.configPath);
    // "@" is the default for a missing key and means that no file is named.
    if (name.empty() || name[0] == '@')
        return false;
    const std::string path = (m_setup.configPath.parent_path() / NativePath(name)).string();
    if (path.size() > kMaxPath || !FileExists(path))
        return false;
    m_defaultPath = path;
    SetCurrentPath(path);
    // Both 1 and kPending count as success, so the list is not tried once the decode has begun;
    // whether the file can be decoded is not known yet.
    return ShowNextImage(true) > 0; // shown or on its way
}

// Makes at most two counted picks. Giving up the "Special" folder costs none and happens once at
// most, as special stays false afterwards, so the loop ends.
bool CImageEngine::StartFromList() {
    bool special = (m_imageMode & 1) != 0;
    int attempts = 0;
    while (m_hasPictures > 0 && attempts < 2) {
        std::string path;
        if (special) {
            const std::filesystem::path folder =
                NativePath(m_setup.pictureFolder) / std::filesystem::path("Special");
            std::error_code error;
            if (m_setup.pictureFolder.empty() || !std::filesystem::is_directory(folder, error)) {
                special = false; // the list takes over without spending an attempt
                continue;
            }
            // The folder stays set in the list after this call, so a later LoadNextAsync(false)
            // picks from it as well.
            m_setup.imageList->SetFolder(folder.string());
            m_setup.imageList->PickFromFolder(path);
        } else {
            m_setup.imageList->PickFromList(path);
        }
        ++attempts;
        if (path.empty() || !SetCurrentPath(path))
            continue;
        if (ShowNextImage(true) > 0)
            return true;
    }
    // Neither pick could be started. With the count at 0, ShowNextImage(false) answers -1 and the
    // tile remains.
    if (attempts == 2)
        m_hasPictures = 0;
    return false;
}

// Renders nothing. The shown picture keeps its size until RerenderImage, and TakePrepared notices
// a prepared one of another size through m_preparedClient.
void CImageEngine::SetClientSize(QSize client) {
    m_client = client;
}

// Returns a copy, because another thread may assign the path as soon as the lock is released.
std::string CImageEngine::CurrentPath() const {
    std::lock_guard lock(m_pathMutex);
    return m_currentPath;
}

bool CImageEngine::SetCurrentPath(std::string_view path) {
    if (path.size() > kMaxPath)
        return false;
    std::lock_guard lock(m_pathMutex);
    m_currentPath.assign(path);
    return true;
}

// Picks again while the list returns the previous path, and takes the repeat after kPickTries, so
// a list with one entry still works. An empty pick differs from a previous path and ends the loop
// at once.
std::string CImageEngine::PickNextFile() {
    std::string path;
    for (int i = 0; i < kPickTries; ++i) {
        path.clear();
        if (m_setup.imageList)
            m_setup.imageList->PickFromList(path);
        if (m_previousPath.empty() || path != m_previousPath)
            break;
    }
    if (!SetCurrentPath(path))
        path.clear();
    m_previousPath = path;
    return path;
}

void CImageEngine::SetLastError(const QString& error) {
    std::lock_guard lock(m_pathMutex);
    m_lastError = error;
}

QString CImageEngine::LastError() const {
    std::lock_guard lock(m_pathMutex);
    return m_lastError;
}

// Loads only; RenderSlot has to follow before the slot can be shown. On failure the slot keeps its
// earlier picture, and the reason goes to LastError.
bool CImageEngine::LoadIntoSlot(int slot, const std::string& path) {
    QString error;
    Picture picture = LoadPicture(NativePath(path), error);
    if (picture.image.isNull()) {
        SetLastError(error);
        return false;
    }
    Slot& target = m_slots[std::size_t(slot)];
    target.picture = std::move(picture);
    target.rendered = {};
    // The mode of a kit picture is fixed at its load, that of an own picture at each render.
    target.mode = ModeForType();
    return true;
}

QImage CImageEngine::WithPalette(const QImage& image) const {
    // Copied under the lock so that the user-interface thread can replace the colours while this
    // render goes on.
    std::vector<QRgb> colours;
    {
        std::lock_guard lock(m_paletteMutex);
        colours = m_paletteOverride;
    }
    if (colours.empty() || image.format() != QImage::Format_Indexed8)
        return image;
    // QImage shares its data, and setColorTable detaches the copy. The slot's picture keeps its
    // own colours, so a render after DropPaletteOverride shows them again.
    QImage copy = image;
    QList<QRgb> table = copy.colorTable();
    // The shorter of the two tables sets the end: 16 override colours on a 256-colour picture
    // replace entries 0 to 15 and leave the rest.
    for (std::size_t i = 0; i < colours.size() && i < std::size_t(table.size()); ++i)
        table[qsizetype(i)] = colours[i];
    copy.setColorTable(table);
    return copy;
}

// Builds the client-sized image from the slot's decoded picture, without reading the file again.
// With no picture or an empty client it returns false and leaves the earlier render in place.
bool CImageEngine::RenderSlot(int slot, QSize client) {
    Slot& target = m_slots[std::size_t(slot)];
    if (target.picture.image.isNull() || client.isEmpty())
        return false;
    const QImage picture = WithPalette(target.picture.image);
    // An own picture of type 2 may change between tiled and single at each render; a kit picture
    // keeps the mode stored at its load.
    int mode = target.picture.own ? ModeForType() : target.mode;
    bool isFix = m_isFix;
    // One short side is enough: an own picture of 64x300 is tiled at its size whatever IsFix and
    // Type say.
    if (target.picture.own &&
        (picture.width() < kSmallPicture || picture.height() < kSmallPicture)) {
        isFix = true;
        mode = 1;
    }
    target.mode = mode;
    // Only a picture that would come out unchanged may skip the painting. Mode 1 without IsFix
    // would draw it four times, an own picture with margins would be cut, and other formats must
    // be converted to RGB32.
    const bool fits = picture.size() == client && (isFix || mode == 0) &&
                      (!target.picture.own || (m_skipX == 0 && m_skipY == 0)) &&
                      picture.format() == QImage::Format_RGB32;
    if (fits) {
        target.rendered = picture; // shared: a picture of the window's size is shown as it is
        return true;
    }
    QImage rendered(client, QImage::Format_RGB32);
    QPainter painter(&rendered);
    const QRect whole(QPoint(0, 0), client);
    if (isFix) {
        if (mode == 1) {
            painter.fillRect(whole, QBrush(picture));
        } else if (picture.width() >= client.width() && picture.height() >= client.height()) {
            // A picture at least as large as the client is shown from its top left corner; what
            // lies beyond the client is cut off.
            painter.drawImage(QPoint(0, 0), picture);
        } else {
            m_tile.Paint(painter, whole);
            const QRect place = CentredPlace(picture.size(), client);
            painter.drawImage(place.topLeft(), picture,
                              QRect(QPoint(0, 0), place.size().boundedTo(picture.size())));
        }
    } else {
        QRect source(QPoint(0, 0), picture.size());
        // Margins are cut only if something is left in both directions. With Skip_x 60 a width of
        // 121 leaves one column, while a width of 120 leaves the picture whole, in height too.
        if (target.picture.own && picture.width() > 2 * m_skipX && picture.height() > 2 * m_skipY)
            source.adjust(m_skipX, m_skipY, -m_skipX, -m_skipY);
        if (mode == 0) {
            painter.drawImage(whole, picture, source);
        } else {
            // The second column and row take the remainder, so an odd size leaves no gap: a width
            // of 801 is split into 400 and 401.
            const int halfW = client.width() / 2, halfH = client.height() / 2;
            const int widths[2] = {halfW, client.width() - halfW};
            const int heights[2] = {halfH, client.height() - halfH};
            for (int row = 0; row < 2; ++row)
                for (int column = 0; column < 2; ++column)
                    painter.drawImage(
                        QRect(column * halfW, row * halfH, widths[column], heights[row]), picture,
                        source);
        }
    }
    // The painter must let go of the image before it is moved into the slot.
    painter.end();
    target.rendered = std::move(rendered);
    return true;
}

int CImageEngine::ShowNextImage(bool named) {
    if (!named) {
        if (m_hasPictures == 0)
            return -1;
        PickNextFile();
    }
    const std::string path = CurrentPath();
    int outcome = -1;
    // A missing file gives -1 and keeps the current path, unlike a failed decode, which clears it.
    if (!path.empty() && FileExists(NativePath(path)))
        outcome = Busy() ? kPending : TakePrepared(path);
    m_showPending = outcome == kPending;
    if (m_showPending)
        PostWhenDone(1); // the frame asks again, for the path current then
    return outcome;
}

// The outcome of the worker's decode of path into the free slot; the worker is started on it
// when it has not decoded that path (or rendered it at another size).
int CImageEngine::TakePrepared(const std::string& path) {
    // The caller has seen Busy() false, so the thread is at its end and the join is short. After
    // it the prepared fields can be read freely.
    WaitForWorker();
    const bool ofPath = !m_preparedPath.empty() && m_preparedPath == path;
    // A failure is reported once. Forgetting the prepared path and clearing the current one keeps
    // the next call from decoding the same file again.
    if (ofPath && m_preparedFailed) {
        m_preparedPath.clear();
        m_slots[std::size_t(m_selector)] = {};
        ClearCurrentPath();
        return 0;
    }
    if (ofPath && m_nextReady && m_preparedClient == m_client) {
        m_preparedPath.clear();
        m_nextReady = false;
        m_selector = 1 - m_selector;
        m_failures = 0;
        return 1;
    }
    // If the path matches and only the size differs, the worker renders without decoding: a
    // picture prepared at 800x600 for a client now 1024x768 passes load as false. m_nextReady
    // stays true, and the next call finds the sizes equal.
    StartWorker(!(ofPath && m_nextReady), true);
    return kPending;
}

// May run while the worker is busy, since it works on the shown slot and the worker on the other.
int CImageEngine::RerenderImage() {
    return RenderSlot(ShownSlot(), m_client) ? 1 : 0;
}

bool CImageEngine::HasShownPicture() const {
    return !m_slots[std::size_t(ShownSlot())].rendered.isNull();
}

void CImageEngine::Paint(QPainter& painter, const QRect& rect) const {
    const QImage& shown = m_slots[std::size_t(ShownSlot())].rendered;
    if (shown.isNull()) {
        m_tile.Paint(painter, rect);
        return;
    }
    painter.drawImage(rect.topLeft(), shown, rect);
    // A window grown since the render shows the tile outside the picture.
    const QRegion outside = QRegion(rect).subtracted(QRegion(shown.rect()));
    for (const QRect& part : outside)
        m_tile.Paint(painter, part);
}

void CImageEngine::PaintBackground(QPainter& painter, const QRect& rect) const {
    m_tile.Paint(painter, rect);
}

void CImageEngine::StartWorker(bool load, bool keepName) {
    // A finished thread stays joinable until joined, and assigning to a joinable std::thread ends
    // the program.
    if (m_worker.joinable())
        m_worker.join();
    // Set before the thread exists, so that no caller can find the engine idle between the start
    // and the worker's first step.
    m_busy.store(true, std::memory_order_release);
    m_workerSelector = m_selector;
    // The client size is captured by value, because SetClientSize may change m_client while the
    // worker runs.
    m_worker = std::thread(
        [this, load, keepName, client = m_client] { RunWorker(load, keepName, client); });
}

int CImageEngine::LoadNextAsync(bool keepName) {
    if (Busy())
        return 1;
    StartWorker(true, keepName);
    return 1;
}

int CImageEngine::RerenderAsync() {
    if (Busy()) {
        m_rerenderPending.store(true, std::memory_order_release);
        return 1;
    }
    StartWorker(false, true);
    return 1;
}

void CImageEngine::RunWorker(bool load, bool keepName, QSize client) {
    const int slot = m_workerSelector;
    if (load) {
        m_nextReady = false;
        // Without an explicit folder, or when it yields no file, the current path stays and is
        // loaded again.
        if (!keepName && m_setup.imageList) {
            std::string path;
            if (!m_setup.imageList->ExplicitFolder().empty() &&
                m_setup.imageList->PickFromFolder(path))
                SetCurrentPath(path);
        }
        // Keeps the path actually read. If another thread sets a newer one during the decode,
        // TakePrepared sees the difference and starts again.
        m_preparedPath = CurrentPath();
        if (!m_preparedPath.empty() && FileExists(NativePath(m_preparedPath))) {
            m_slots[std::size_t(slot)].rendered = {};
            m_nextReady = LoadIntoSlot(slot, m_preparedPath) && RenderSlot(slot, client);
        }
        m_preparedFailed = !m_nextReady;
    } else {
        RenderSlot(slot, client);
    }
    // Serves a palette change or RerenderAsync that came during the work. It renders at the size
    // captured at the start, which m_preparedClient records.
    if (m_rerenderPending.exchange(false))
        RenderSlot(slot, client);
    m_preparedClient = client;
    // Busy ends before the post is taken, and PostWhenDone asks in the other order, so that
    // exactly one of the two posts.
    m_busy.store(false);
    if (m_postWhenDone.exchange(false) && m_setup.postLoadImage)
        m_setup.postLoadImage(1, 0);
}

// The flag is set before m_busy is read, while the worker clears m_busy before it takes the flag.
// Both sides need the default sequentially consistent order; with release and acquire alone each
// could miss the other's store, and nobody would post.
void CImageEngine::PostWhenDone(LPARAM lParam) {
    m_rememberedLParam = lParam;
    m_postWhenDone.store(true);
    // A worker that ended meanwhile no longer posts: tell the frame now.
    if (!m_busy.load() && m_postWhenDone.exchange(false) && m_setup.postLoadImage)
        m_setup.postLoadImage(1, 0);
}

void CImageEngine::WaitForWorker() {
    if (m_worker.joinable())
        m_worker.join();
}

// Busy() is tested first because m_nextReady belongs to the worker until it ends. The slot shown
// so far becomes the free one and is overwritten by the next load.
void CImageEngine::SwapSlots() {
    if (Busy() || !m_nextReady)
        return;
    WaitForWorker();
    m_selector = 1 - m_selector;
    m_nextReady = false;
    m_preparedPath.clear();
    m_failures = 0;
}

// With three entries the first two failures in a row return true and the third false. An empty
// list counts as one entry, so its first failure already ends the pass.
bool CImageEngine::RetryAfterFailure() {
    ++m_failures;
    const int entries = m_setup.imageList ? m_setup.imageList->Total() : 0;
    return m_failures < std::max(1, entries);
}

void CImageEngine::SetPaletteOverride(std::span<const std::uint8_t> entries) {
    std::vector<QRgb> colours;
    // Takes whole groups of four bytes: 10 bytes give two colours, and the last two bytes are
    // ignored. The fourth byte of each group is not used.
    for (std::size_t i = 0; i + 4 <= entries.size() && colours.size() < 256; i += 4)
        colours.push_back(qRgb(entries[i], entries[i + 1], entries[i + 2]));
    {
        std::lock_guard lock(m_paletteMutex);
        m_paletteOverride = std::move(colours);
    }
    // Runs after the lock is released, because WithPalette takes the same mutex, which cannot be
    // locked twice by one thread.
    RerenderImage();
    if (Busy())
        m_rerenderPending.store(true); // the picture the worker prepares takes the colours too
}

// Renders nothing, so images already rendered keep the override's colours until their next render.
void CImageEngine::DropPaletteOverride() {
    std::lock_guard lock(m_paletteMutex);
    m_paletteOverride.clear();
}

// The wait comes first because a running worker writes into a slot. The settings, the tile and the
// current path stay, so pictures can be loaded again afterwards.
void CImageEngine::FreeAll() {
    WaitForWorker();
    m_slots = {};
    m_nextReady = false;
    m_preparedPath.clear();
    m_showPending = false;
}
