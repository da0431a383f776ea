#pragma once
// The editing dialogs as the song document and the song window run them: each entry builds its
// dialog over the song, runs it modally and answers what was chosen.
//
// GUI thread.

#include "document/EditingDialogs.h"

namespace platform {
class ResourceBundle;
}

class CEditingDialogsService : public EditingDialogs {
public:
    // bundle: the program's resources, kept by the caller for the service's life.
    explicit CEditingDialogsService(const platform::ResourceBundle& bundle);

    std::optional<RangeChoices> CutRange(QWidget* owner, CMusic* song, int deleteMode) override;
    std::optional<RangeChoices> CopyRange(QWidget* owner, CMusic* song) override;
    std::optional<PasteChoices> Paste(QWidget* owner, CMusic* song,
                                      const PasteProposal& proposed) override;
    bool SelectEvents(QWidget* owner, CMusic* song) override;
    bool SelectBeats(QWidget* owner, CMusic* song) override;
    bool FromThru(QWidget* owner, CMusic* song) override;
    bool SyncWait(QWidget* owner, CMusic* song) override;
    void StepInput(QWidget* owner, CMusic* song) override;
    std::optional<RecordRegionChoices> RecordRegion(QWidget* owner, CMusic* song,
                                                    const RecordRegionChoices& now) override;
    bool GotoPosition(QWidget* owner, CMusic* song) override;
    std::optional<TempoEntryChoices> TempoEntry(QWidget* owner,
                                                const TempoEntryChoices& now) override;
    std::optional<MeterKeyChoices> MeterKeyEntry(QWidget* owner,
                                                 const MeterKeyChoices& now) override;
    int SongCommand(QWidget* owner, CMusic* song, UINT command) override;
    std::optional<std::vector<BYTE>> ViewSettings(QWidget* owner, const EditPanes& panes) override;

private:
    const platform::ResourceBundle& m_bundle;
};
