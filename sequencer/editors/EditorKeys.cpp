#include "EditorKeys.h"

#include "toolbars/CEditToolBar.h"

#include "platform/Document.h"
#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"
#include "seqcore/MusicCallback.h"

#include <QKeyEvent>

namespace {

// X11 and evdev number the digit row's keys 1 to 9 and 0 from 10 to 19.
constexpr quint32 kFirstDigitScanCode = 10;
constexpr quint32 kLastDigitScanCode = 19;

// The digit of a key, -1 for none. With Shift the key arrives as a symbol on most layouts, so
// the digit comes from the physical key then.
int DigitOf(const QKeyEvent& event) {
    if (event.key() >= Qt::Key_0 && event.key() <= Qt::Key_9)
        return event.key() - Qt::Key_0;
    const quint32 code = event.nativeScanCode();
    if (code >= kFirstDigitScanCode && code <= kLastDigitScanCode)
        return int((code - kFirstDigitScanCode + 1) % 10);
    return -1;
}

} // namespace

bool PressNoteLengthKey(CEditToolBar* bar, const QKeyEvent& event) {
    if (bar == nullptr)
        return false;
    if (event.key() == Qt::Key_QuoteLeft) {
        bar->SetSelectMode();
        return true;
    }
    using Press = void (CEditToolBar::*)();
    static constexpr Press kLengths[] = {
        &CEditToolBar::SetWholeNote,     &CEditToolBar::SetHalfNote,
        &CEditToolBar::SetQuarterNote,   &CEditToolBar::SetEighthNote,
        &CEditToolBar::SetSixteenthNote, &CEditToolBar::SetThirtySecondNote};
    const int digit = DigitOf(event);
    const bool dotted = (event.modifiers() & Qt::ShiftModifier) && digit >= 2 && digit <= 5;
    if (digit >= 1 && digit <= 6) {
        // A dot left over from an earlier length would otherwise turn off instead of on.
        if (dotted)
            bar->ClearDotted();
        (bar->*kLengths[digit - 1])();
        if (dotted)
            bar->ToggleDotted();
    } else if (digit == 7) {
        bar->ToggleDotted();
    } else if (digit == 8) {
        bar->ToggleTriplet();
    } else {
        return false;
    }
    return true;
}

void MuteOtherTracks(CMusic* song, platform::Document* document, int track, bool solo) {
    if (song == nullptr)
        return;
    for (int position = 0; position < song->GetNumTracks(); ++position) {
        if (CTrack* used = song->GetUseTrack(position))
            used->SetMute(solo && song->GetUseTrackNumber(position) != track ? 1 : 0);
    }
    if (document != nullptr)
        document->UpdateAllViews(nullptr, MDH_SELECTION, nullptr);
}
