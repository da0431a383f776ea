#pragma once
// The pages of the MIDI device sheet: which output and which input devices a song's ports use.
// Each page edits a working copy of the song's port map; the song takes it on OK, and only then
// are the devices the song gave up closed (unless another song uses them), so Cancel leaves the
// ports and devices as they were.
//
// GUI thread.

#include "platform/PropertySheet.h"

#include <vector>

class CMusic;
class ConfigSettings;
class QListWidget;

// What the two pages share: the device and port lists with each device's state, Add, Remove
// and Remove all.
class CMIDIDevicePage : public platform::PropertyPage {
public:
    // The working port map: a device number per port.
    const std::vector<int>& Ports() const { return m_ports; }

protected:
    struct Controls {
        int deviceList;
        int portList;
        int firstDevice;  // -1 when the list starts with the mapper
        UINT cannotOpen;  // state word of a device that cannot be opened
        bool numberPorts; // port lines begin with "Port(n) : "
    };
    CMIDIDevicePage(const platform::ResourceBundle& bundle, UINT templateId, CMusic* song,
                    ConfigSettings& settings, const Controls& controls);

    bool OnInitDialog() override;

    // The device manager's answers.
    virtual int DeviceCount() const = 0;
    virtual bool IsOpen(int device) const = 0;
    virtual bool IsOtherUsed(int device) const = 0;
    virtual bool CanOpen(int device) const = 0; // opens and closes it to try
    virtual QString Name(int device) const = 0;
    // Whether Add may take the device (and is enabled for it); the base refuses no device and
    // a device the map holds.
    virtual bool MayAdd(int device) const;
    // Enables the buttons by the selections; a page with more controls adds its own.
    virtual void UpdateControls();

    // The state word of a device: in use by another song, usable, or cannot be opened.
    UINT StateOf(int device) const;
    bool InMap(int device) const;
    // Rewrites both lists, keeping the device selection and selecting no port.
    void Rebuild();
    int SelectedDevice() const; // -2 for none
    int SelectedPort() const;   // -1 for none
    QListWidget* DeviceList() const;
    QListWidget* PortList() const;

    CMusic* m_song;
    ConfigSettings& m_settings;
    std::vector<int> m_ports;

private:
    QString Text(UINT id) const;
    void Add();
    void Remove();
    void RemoveAll();

    const platform::ResourceBundle& m_bundle;
    Controls m_controls;
};

class CSelectMIDIOutDevicePage : public CMIDIDevicePage {
public:
    CSelectMIDIOutDevicePage(const platform::ResourceBundle& bundle, CMusic* song,
                             ConfigSettings& settings);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    int DeviceCount() const override;
    bool IsOpen(int device) const override;
    bool IsOtherUsed(int device) const override;
    bool CanOpen(int device) const override;
    QString Name(int device) const override;
    void UpdateControls() override;

private:
    void MakeFirst();
    void SetRetrigger(bool on);
};

class CSelectMIDIInDevicePage : public CMIDIDevicePage {
public:
    CSelectMIDIInDevicePage(const platform::ResourceBundle& bundle, CMusic* song,
                            ConfigSettings& settings);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    int DeviceCount() const override;
    bool IsOpen(int device) const override;
    bool IsOtherUsed(int device) const override;
    bool CanOpen(int device) const override;
    QString Name(int device) const override;
    // Only a device free for this song, and only while the map has room.
    bool MayAdd(int device) const override;
};

class CSelectMIDIDevicesSheet : public platform::PropertySheet {
public:
    CSelectMIDIDevicesSheet(const platform::ResourceBundle& bundle, CMusic* song,
                            ConfigSettings& settings, UINT captionId, QWidget* parent,
                            int firstPage = 0);
};
