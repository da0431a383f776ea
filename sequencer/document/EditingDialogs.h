#pragma once
// The editing dialogs the song document runs (range choices for cut, copy and delete, the paste
// dialog, selection by conditions or beats, the from/thru range, the wait for external start,
// step input and the record region), behind one injectable service: the dialogs' own library
// installs itself at start, tests install a scripted one. Without a service those commands are
// disabled.
//
// GUI thread.

#include "PasteProposal.h"

#include <records/WinTypes.h>

#include <optional>
#include <vector>

class CMusic;
class QWidget;
struct EditPanes;

// The kinds a range command takes: events, tempo, meter and key, and for cut and delete
// whether the gap closes and whole measures go.
struct RangeChoices {
    bool events = true;
    bool tempo = false;
    bool meter = false;
    bool key = false;
    bool closeGap = false;
    bool wholeMeasures = false;
};

struct PasteChoices {
    bool valid = true; // false: the input was refused
    BYTE track = 0;
    long position = 0;
    int repeat = 1;
    int shift = 0;
    RangeChoices kinds;
    enum Mode { MIX, REPLACE, INSERT } mode = MIX;
};

struct RecordRegionChoices {
    int recordMode = 0; // 0 real time, 1 step input
    bool replace = false;
    bool punch = false;
    // Measure and beat counted from 1.
    short startMeasure = 1, startBeat = 1, startTick = 0;
    short endMeasure = 1, endBeat = 1, endTick = 0;
};

// The tempo entry dialog's fields: the entry's position (measure and beat from 1) and tempo.
struct TempoEntryChoices {
    short measure = 1, beat = 1, tick = 0;
    float tempo = 120.0f;
    bool movable = true; // the position may be edited
};

// The meter and key entry dialog's fields (measures from 1); the denominator is
// 2^denominatorIndex, the key -7..7 (flats negative).
struct MeterKeyChoices {
    int meterMeasure = 1, keyMeasure = 1;
    BYTE numerator = 4;
    BYTE denominatorIndex = 2;
    signed char key = 0;
    bool exclusive = true; // only one kind may be on
    bool movable = true;   // the measures may be edited
    bool meterOn = true, keyOn = false;
};

class EditingDialogs {
public:
    virtual ~EditingDialogs() = default;
    // Each runs its dialog over song with owner as parent; nothing when it was cancelled.
    virtual std::optional<RangeChoices> CutRange(QWidget* owner, CMusic* song, int deleteMode) = 0;
    virtual std::optional<RangeChoices> CopyRange(QWidget* owner, CMusic* song) = 0;
    // proposed: the paste position to offer (tick -1 for the dialog's own).
    virtual std::optional<PasteChoices> Paste(QWidget* owner, CMusic* song,
                                              const PasteProposal& proposed) = 0;
    virtual bool SelectEvents(QWidget* owner, CMusic* song) = 0;
    virtual bool SelectBeats(QWidget* owner, CMusic* song) = 0;
    virtual bool FromThru(QWidget* owner, CMusic* song) = 0;
    // True when a Start or Continue arrived from the external clock; without the dialog, false.
    virtual bool SyncWait(QWidget* /*owner*/, CMusic* /*song*/) { return false; }
    virtual void StepInput(QWidget* /*owner*/, CMusic* /*song*/) {}
    virtual std::optional<RecordRegionChoices> RecordRegion(QWidget* owner, CMusic* song,
                                                            const RecordRegionChoices& now) = 0;
    // The play tool bar's dialogs; dialogs without them answer as cancelled.
    virtual bool GotoPosition(QWidget* /*owner*/, CMusic* /*song*/) { return false; }
    virtual std::optional<TempoEntryChoices> TempoEntry(QWidget* /*owner*/,
                                                        const TempoEntryChoices& /*now*/) {
        return std::nullopt;
    }
    virtual std::optional<MeterKeyChoices> MeterKeyEntry(QWidget* /*owner*/,
                                                         const MeterKeyChoices& /*now*/) {
        return std::nullopt;
    }
    // The song window's editing dialogs by command number: controller ramp (32876), tempo ramp
    // (32877), randomise (32815), thin out (32878), tempo list (32846), meter and key lists
    // (32831), input filter (32879), go to position (32847). IDOK or IDCANCEL; a command the
    // dialogs do not have answers IDCANCEL.
    virtual int SongCommand(QWidget* /*owner*/, CMusic* /*song*/, UINT /*command*/) { return 2; }
    // The view settings of an edit window's panes: the score's table of per-track settings
    // after OK (the panes' own settings are applied by the sheet's pages).
    virtual std::optional<std::vector<BYTE>> ViewSettings(QWidget* /*owner*/,
                                                          const EditPanes& /*panes*/) {
        return std::nullopt;
    }
};

// Installs dialogs for the process (null: none); returns the ones installed before.
EditingDialogs* InstallEditingDialogs(EditingDialogs* dialogs);
EditingDialogs* GetEditingDialogs();
