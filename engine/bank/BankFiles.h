#pragma once
// Files of the SoundFont banks beside a song: the private folders that hold temporary copies of
// banks out of song files, and the file a linked bank names.

#include "records/WinTypes.h"

#include <string>

namespace seqcore {

// A folder of its own (mode 0700) under the system's temporary folder, removed with
// what is left in it when the object goes, unless Keep() was called.
class BankTempFolder {
public:
    BankTempFolder();
    ~BankTempFolder();
    BankTempFolder(const BankTempFolder&) = delete;
    BankTempFolder& operator=(const BankTempFolder&) = delete;

    // The path of bank `bank`'s copy in the folder: "~~~TMP__.000" with the bank's number as
    // its extension; empty when the folder could not be made.
    std::string BankPath(BYTE bank) const;
    const std::string& Path() const { return m_path; }
    // Leaves the folder in place when the object goes.
    void Keep() { m_keep = true; }

    // True when `folder` is a bank folder as this class makes them (its name), so that only
    // such folders are ever removed.
    static bool IsBankFolder(const std::string& folder);

private:
    std::string m_path;
    bool m_keep = false;
};

// The bank file `storedName` that a song file at `songPath` links to: the name's last part
// (after "/" or "\"), in the song file's folder, found without regard to case when the exact
// name is missing. Empty for a name that has no file part.
std::string LinkedBankPath(const std::string& songPath, const std::string& storedName);

} // namespace seqcore
