// The held picture format as a Qt image plug-in linked into the test program.
#define QT_STATICPLUGIN

#include "HeldPictures.h"

#include <QImage>
#include <QImageIOPlugin>
#include <QtPlugin>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace heldpictures {
namespace {

// Bounds both waits on the gate: the one for a decode to begin and the one for its release.
constexpr auto kDeadline = std::chrono::seconds(20);

// The mutex guards the three fields below it. One condition variable carries both kinds of news,
// decode begun and hold released, so each wait tests its own flag.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    bool decoding = false;
    std::thread::id thread;
};

Gate& TheGate() {
    static Gate gate;
    return gate;
}

// Marks the decode as begun and waits while decodes are held; false when held too long.
bool PassGate() {
    Gate& gate = TheGate();
    std::unique_lock lock(gate.mutex);
    // Set and announced before the wait, or WaitForDecode would learn of the decode only after the
    // hold had ended. With no hold in force the predicate is true at once and the decode runs
    // straight through.
    gate.decoding = true;
    gate.thread = std::this_thread::get_id();
    gate.changed.notify_all();
    return gate.changed.wait_for(lock, kDeadline, [&] { return !gate.held; });
}

// Peeking leaves the read position where it was. A file shorter than the mark yields fewer bytes
// and so does not match.
bool Marked(QIODevice* device) {
    return device != nullptr && device->isReadable() &&
           device->peek(qint64(kMark.size())) == QByteArray(kMark.data(), qsizetype(kMark.size()));
}

class HeldHandler final : public QImageIOHandler {
public:
    bool canRead() const override { return Marked(device()); }
    bool read(QImage* image) override {
        if (!PassGate())
            return false;
        *image = QImage(kSize, QImage::Format_RGB32);
        image->fill(Qt::green);
        return true;
    }
};

} // namespace

Hold::Hold() {
    Gate& gate = TheGate();
    std::lock_guard lock(gate.mutex);
    gate.held = true;
    // Forgets earlier decodes, so that WaitForDecode answers only for one that reaches the gate
    // after this point.
    gate.decoding = false;
    gate.thread = {};
}

Hold::~Hold() {
    Release();
}

bool Hold::WaitForDecode() {
    Gate& gate = TheGate();
    std::unique_lock lock(gate.mutex);
    return gate.changed.wait_for(lock, kDeadline, [&] { return gate.decoding; });
}

std::thread::id Hold::DecodingThread() const {
    Gate& gate = TheGate();
    std::lock_guard lock(gate.mutex);
    return gate.thread;
}

void Hold::Release() {
    Gate& gate = TheGate();
    std::lock_guard lock(gate.mutex);
    gate.held = false;
    gate.changed.notify_all();
}

} // namespace heldpictures

class HeldPicturePlugin final : public QImageIOPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "HeldPictures.json")

public:
    Capabilities capabilities(QIODevice* device, const QByteArray& format) const override {
        // A request by name is granted without a look at the device; with no name its first bytes
        // decide, and any other name is declined.
        if (format == "held")
            return CanRead;
        return format.isEmpty() && heldpictures::Marked(device) ? CanRead : Capabilities();
    }
    QImageIOHandler* create(QIODevice* device, const QByteArray& format) const override {
        auto* handler = new heldpictures::HeldHandler;
        handler->setDevice(device);
        handler->setFormat(format.isEmpty() ? QByteArray("held") : format);
        return handler;
    }
};

Q_IMPORT_PLUGIN(HeldPicturePlugin)

#include "HeldPictures.moc"
