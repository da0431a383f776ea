#pragma once
// Which songs use each device of a device manager: one bit per song number and device.

#include "records/WinTypes.h"

#include <bitset>
#include <cstddef>
#include <vector>

class DeviceUseMarks {
public:
    // Makes the marks of that many devices, all clear, unless they exist already.
    void Allocate(std::size_t devices) {
        if (m_marks.empty()) {
            m_marks.resize(devices);
        }
    }
    bool Has(std::size_t device) const { return device < m_marks.size(); }
    BOOL Set(std::size_t device, BYTE song, BOOL used) {
        if (!Has(device)) {
            return FALSE;
        }
        m_marks[device].set(song, used != 0);
        return TRUE;
    }
    BOOL IsUsed(std::size_t device, BYTE song) const {
        return Has(device) && m_marks[device].test(song);
    }
    BOOL IsOtherUsed(std::size_t device, BYTE song) const {
        if (!Has(device)) {
            return FALSE;
        }
        std::bitset<256> others = m_marks[device];
        others.reset(song);
        return others.any();
    }

private:
    std::vector<std::bitset<256>> m_marks;
};
