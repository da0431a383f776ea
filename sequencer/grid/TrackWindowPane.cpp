#include "TrackWindowPane.h"

#include "shell/COstraDoc.h"

#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"

#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QWidget>

COstraDoc* TrackWindowPane::Document() const {
    return dynamic_cast<COstraDoc*>(GetDocument());
}

bool TrackWindowPane::IsPlaying() const {
    return m_song != nullptr && m_song->IsPlay();
}

void TrackWindowPane::UpdateAllViews(LPARAM hint) {
    if (COstraDoc* doc = Document())
        doc->UpdateAllViews(nullptr, hint);
    else
        OnUpdate(nullptr, hint, nullptr);
}

bool TrackWindowPane::SomeTrackUnselected() const {
    for (int j = 0; j < 256; ++j) {
        CTrack* track = m_song->GetTrack(j);
        if (track != nullptr && !track->IsSelected())
            return true;
    }
    return false;
}

void TrackWindowPane::SongNotice(DWORD mask, MCBPARAM p1) {
    QWidget* widget = Widget();
    if (widget == nullptr)
        return;
    if (QThread::currentThread() == widget->thread()) {
        OnSongNotice(mask, p1);
        return;
    }
    QPointer<QWidget> alive(widget);
    QMetaObject::invokeMethod(
        widget,
        [this, alive, mask, p1] {
            if (alive)
                OnSongNotice(mask, p1);
        },
        Qt::QueuedConnection);
}
