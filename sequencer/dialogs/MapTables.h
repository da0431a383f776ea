#pragma once
// The tempo, meter and key maps as their list dialogs show them: each entry's list line and the
// entry dialog's fields. The edits of the maps are in edits/MapEdits.h.
//
// GUI thread.

#include "edits/MapEdits.h"

#include "document/EditingDialogs.h"

#include "seqcore/SongMaps.h"

#include <QString>

class CMusic;

// "7 Flats (C-Flat)" .. "C" .. "7 Sharps (C-Sharp)"; key -7..7.
QString KeyName(int key);

// The list lines of one entry.
QString TempoLine(const CMusic& song, const tagTEMPO& entry);
QString MeterLine(const tagMETERSIGNATURE& entry);
QString KeyLine(const tagKEYSIGNATURE& entry);

// The entry dialog's fields for a map entry (1-based positions).
TempoEntryChoices TempoEntryOf(const CMusic& song, DWORD index);
