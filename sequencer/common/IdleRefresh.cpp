/*
 * One repeating timer runs RunOnce, which calls the position procedures of the songs that play.
 * The first pass that finds none playing stops the timer, so Start must be called again when a
 * song begins.
 */
#include "IdleRefresh.h"

#include "seqcore/CEngine.h"
#include "seqcore/CMusic.h"

#include <QTimer>

namespace {

QTimer& Timer() {
    // Made at the first call and kept for the program's run.
    static QTimer* timer = [] {
        auto* t = new QTimer;
        t->setInterval(IdleRefresh::kIntervalMs);
        QObject::connect(t, &QTimer::timeout, [] {
            if (!IdleRefresh::RunOnce())
                IdleRefresh::Stop();
        });
        return t;
    }();
    return *timer;
}

} // namespace

void IdleRefresh::Start() {
    if (!Timer().isActive())
        Timer().start();
}

void IdleRefresh::Stop() {
    Timer().stop();
}

bool IdleRefresh::IsRunning() {
    return Timer().isActive();
}

bool IdleRefresh::RunOnce() {
    CEngine* engine = GetEngine();
    bool playing = false;
    for (int i = 0; i < engine->GetNumMusics(); ++i) {
        CMusic* song = engine->GetUseMusic(i);
        if (song != nullptr && song->IsPlay()) {
            playing = true;
            song->CallPositionChangeProcedures();
        }
    }
    return playing;
}
