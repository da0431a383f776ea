// The bank manager's link to the card: connection, synth mode, user banks, and the card given
// back at the end.

#include "seqcore/COrbManager.h"

#include "seqcore/CEngine.h"

#include "app/ResourceMessage.h"
#include "bank/BankFiles.h"

#include "platform/MessageBox.h"
#include "platform/OrbManager.h"
#include "platform/SharedLibrary.h"

using namespace platform;

namespace {

// The engine's strings for a bank the card refused.
constexpr UINT kBankCaption = 1003;
constexpr UINT kBankNotLoadedText = 1007;

} // namespace

COrbManager::COrbManager() = default;

COrbManager::~COrbManager() {
    // The card is given back first, so its user banks are freed before the folders that may hold
    // their files disappear.
    Release();
    for (const std::string& folder : m_tempFolders) {
        std::error_code ignored;
        // The set can hold an empty path, put there when a folder could not be made; the name test
        // keeps remove_all away from that and from any other folder.
        if (seqcore::BankTempFolder::IsBankFolder(folder))
            std::filesystem::remove_all(folder, ignored);
    }
}

BOOL COrbManager::Create() {
    return Create(ModuleFolderOf(reinterpret_cast<const void*>(&GetEngine)) / "libORBMAN32.so");
}

// FALSE means that the library or its entry point is missing. A card that does not answer still
// gives TRUE, with start mode 0.
BOOL COrbManager::Create(const std::filesystem::path& library) {
    // An earlier library must be given back while m_startMode and m_loaded still describe it, as
    // both are overwritten below.
    Release();
    m_library = SharedLibrary::Open(library);
    m_entry = m_library ? m_library->SymbolAs<Entry>("OrbManager") : nullptr;
    if (!m_entry) {
        m_library.reset();
        return FALSE;
    }
    Open();
    const int mode = GetCurrentSynthMode();
    m_startMode = mode < 0 ? 0 : mode;
    std::fill(std::begin(m_loaded), std::end(m_loaded), FALSE);
    m_changed = FALSE;
    Close();
    return TRUE;
}

// Needs m_entry set, which the callers make sure of through Open or their own test. The connection
// is still null during ORB_OPEN.
std::uint32_t COrbManager::Call(std::uint32_t command, std::intptr_t arg, void* out) {
    m_lastResult = m_entry(m_connection, command, arg, out);
    return m_lastResult;
}

BOOL COrbManager::Open() {
    if (!m_entry)
        return FALSE;
    if (m_connection)
        return TRUE;
    OrbConnection* connection = nullptr;
    // The new connection comes back through the address passed as the argument, and is stored only
    // on success, so a failed open can be tried again.
    if (Call(ORB_OPEN, reinterpret_cast<std::intptr_t>(&connection), nullptr) != ORB_OK)
        return FALSE;
    m_connection = connection;
    return TRUE;
}

BOOL COrbManager::Close() {
    if (!m_connection)
        return TRUE;
    // A refused close keeps the connection, so Open goes on using it and a later Close asks again.
    if (Call(ORB_CLOSE, 0, nullptr) != ORB_OK)
        return FALSE;
    m_connection = nullptr;
    return TRUE;
}

BOOL COrbManager::SetSynthMode(SBANK mode) {
    if (mode == SBANK_UNCHANGED)
        return TRUE;
    if (!Open())
        return FALSE;
    // The card wants the third word of the connection clear while it changes modes.
    const std::uint32_t kept = m_connection->words[2];
    m_connection->words[2] = 0;
    const std::uint32_t result = Call(ORB_SET_SYNTH_MODE, mode, nullptr);
    // Put back whether or not the card accepted the mode. The connection itself stays open for the
    // caller.
    m_connection->words[2] = kept;
    return result == ORB_OK;
}

int COrbManager::GetCurrentSynthMode() {
    if (!m_entry)
        return -1;
    // Asked without a connection, one is opened for the question only.
    const bool opened = !m_connection;
    if (!Open())
        return -1;
    OrbQuery query{ORB_QUERY_SYNTH_MODE, 0, 0};
    const std::uint32_t result = Call(ORB_QUERY, reinterpret_cast<std::intptr_t>(&query), nullptr);
    if (opened)
        Close();
    return result == ORB_OK ? query.synthMode : -1;
}

BOOL COrbManager::LoadUserBank(const char* file, int bank, long offset) {
    if (!file || bank < ORB_FIRST_USER_BANK || bank > ORB_LAST_USER_BANK || !Open())
        return FALSE;
    OrbInfo info{};
    // The card must answer this query before a load is tried; a failure here ends the call without
    // the message box.
    if (Call(ORB_QUERY_INFO, reinterpret_cast<std::intptr_t>(&info), nullptr) != ORB_OK)
        return FALSE;
    const bool whole = offset <= 0;
    // An offset of 0 or less loads the whole file with last field 0; an offset of 4096 passes 4096
    // and 1, for a bank that starts inside the file.
    OrbLoadRequest request{whole ? ORB_WHOLE_FILE : std::uint32_t(offset), file, whole ? 0u : 1u};
    if (Call(ORB_LOAD_USER_BANK, bank, &request) != ORB_OK) {
        ShowResourceMessage(kBankNotLoadedText, kBankCaption, MB_OK | MB_ICONERROR);
        return FALSE;
    }
    m_loaded[bank] = TRUE;
    return TRUE;
}

BOOL COrbManager::FreeUserBank(int bank) {
    if (bank < ORB_FIRST_USER_BANK || bank > ORB_LAST_USER_BANK || !Open())
        return FALSE;
    if (Call(ORB_FREE_USER_BANK, bank, nullptr) != ORB_OK)
        return FALSE;
    // Cleared only after the card agreed, so a bank it would not free is tried again by Release.
    m_loaded[bank] = FALSE;
    m_changed = TRUE;
    return TRUE;
}

BOOL COrbManager::IsUserBankLoaded(int bank) const {
    return bank >= 0 && bank < USER_BANKS && m_loaded[bank];
}

void COrbManager::Release() {
    if (!m_entry)
        return;
    if (Open()) {
        // A failed query gives -1, which differs from any start mode, so the mode is then set
        // again as well. m_changed forces the same after a bank was freed, even if the mode looks
        // unchanged.
        if (GetCurrentSynthMode() != m_startMode || m_changed)
            SetSynthMode(SBANK(m_startMode));
        for (int bank = ORB_FIRST_USER_BANK; bank <= ORB_LAST_USER_BANK; ++bank) {
            if (m_loaded[bank])
                FreeUserBank(bank);
        }
        Close();
    }
    m_connection = nullptr;
    // The entry point lies inside the library, so it is cleared before the library goes; a null
    // m_entry also makes a second Release do nothing.
    m_entry = nullptr;
    m_library.reset();
}
