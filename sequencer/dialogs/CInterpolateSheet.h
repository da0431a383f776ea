#pragma once
// The value remapping sheet: an options page (which events) and seven pages of source and
// target range bars, each pair under its check box. OK reads the pages that were opened and
// remaps the song's events (one undo step); pages never opened take no part.
//
// GUI thread.

#include "edits/ValueRemap.h"

#include "platform/PropertySheet.h"

#include <vector>

class CMusic;

// One pair of a page: its check box, its source and target bars (target 0: a condition only),
// the bars' value range, the pair it fills, and whether the bars name keys (-1: they show
// numbers; else the label flag: 1 adds the number to each name).
struct RemapPairControls {
    int check;
    int source;
    int target;
    int low;
    int high;
    RemapPair RemapSettings::*pair;
    int keyLabels = -1;
};

// A page of range pairs; it marks its page as opened in the settings at OK.
class CInterpolatePairPage : public platform::PropertyPage {
public:
    CInterpolatePairPage(const platform::ResourceBundle& bundle, UINT templateId,
                         RemapSettings& settings, bool RemapSettings::*opened,
                         std::vector<RemapPairControls> pairs);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

    RemapSettings& m_settings;

private:
    bool RemapSettings::*m_opened;
    std::vector<RemapPairControls> m_pairs;
};

class CInterpolateOptionPage : public platform::PropertyPage {
public:
    CInterpolateOptionPage(const platform::ResourceBundle& bundle, RemapSettings& settings);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    RemapSettings& m_settings;
};

class CInterpolateChTimePage : public CInterpolatePairPage {
public:
    CInterpolateChTimePage(const platform::ResourceBundle& bundle, RemapSettings& settings,
                           WORD timebase);
};

// Keys and velocities on bars, lengths in four number boxes.
class CInterpolateNotePage : public CInterpolatePairPage {
public:
    CInterpolateNotePage(const platform::ResourceBundle& bundle, RemapSettings& settings,
                         WORD timebase);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    WORD m_timebase;
};

class CInterpolateControlPage : public CInterpolatePairPage {
public:
    CInterpolateControlPage(const platform::ResourceBundle& bundle, RemapSettings& settings);
};

class CInterpolateWheelPage : public CInterpolatePairPage {
public:
    CInterpolateWheelPage(const platform::ResourceBundle& bundle, RemapSettings& settings);
};

class CInterpolateInstPage : public CInterpolatePairPage {
public:
    CInterpolateInstPage(const platform::ResourceBundle& bundle, RemapSettings& settings);
};

class CInterpolateChAftPage : public CInterpolatePairPage {
public:
    CInterpolateChAftPage(const platform::ResourceBundle& bundle, RemapSettings& settings);
};

class CInterpolateKeyAftPage : public CInterpolatePairPage {
public:
    CInterpolateKeyAftPage(const platform::ResourceBundle& bundle, RemapSettings& settings);
};

class CInterpolateSheet : public platform::PropertySheet {
public:
    CInterpolateSheet(const platform::ResourceBundle& bundle, CMusic* song,
                      QWidget* parent = nullptr, int firstPage = 0);

    const RemapSettings& Settings() const { return m_settings; }

protected:
    void OnOK() override;

private:
    CMusic* m_song;
    RemapSettings m_settings;
};
