// Binding of the bridge library and the back-end wrappers of the current bit type.

#include "seqcore/CEngine.h"

#include "platform/SharedLibrary.h"

#include <string>
#include <type_traits>

namespace {

// The symbol is the prefix joined to the operation, so "Transfer_16_" and "Play" look up
// Transfer_16_Play. F is deduced from the slot, which gives the symbol its function type.
template <class F>
bool BindOne(const platform::SharedLibrary& module, const std::string& prefix,
             const char* operation, F& slot) {
    slot = module.SymbolAs<F>((prefix + operation).c_str());
    return slot != nullptr;
}

// Stops at the first missing symbol, leaving the later slots as they were, so a table is usable
// only when this returns true.
bool BindSet(const platform::SharedLibrary& module, const char* prefix, TransferTable& t) {
    const std::string p = prefix;
    return BindOne(module, p, "GetAddress", t.GetAddress) &&
           BindOne(module, p, "MemoryAlloc", t.MemoryAlloc) &&
           BindOne(module, p, "MemoryFree", t.MemoryFree) &&
           BindOne(module, p, "SetNotifyWindow", t.SetNotifyWindow) &&
           BindOne(module, p, "InitEngine", t.InitEngine) &&
           BindOne(module, p, "AddPlayTrack", t.AddPlayTrack) &&
           BindOne(module, p, "DeletePlayTrack", t.DeletePlayTrack) &&
           BindOne(module, p, "Play", t.Play) && BindOne(module, p, "Stop", t.Stop) &&
           BindOne(module, p, "IsOutDeviceOpen", t.IsOutDeviceOpen) &&
           BindOne(module, p, "OutDeviceOpen", t.OutDeviceOpen) &&
           BindOne(module, p, "OutDeviceClose", t.OutDeviceClose) &&
           BindOne(module, p, "SendEventMsg", t.SendEventMsg) &&
           BindOne(module, p, "SendSysExMsg", t.SendSysExMsg) &&
           BindOne(module, p, "SendShortMsg", t.SendShortMsg) &&
           BindOne(module, p, "SendLongMsg", t.SendLongMsg) &&
           BindOne(module, p, "GetOutDeviceFlags", t.GetOutDeviceFlags) &&
           BindOne(module, p, "SetOutDeviceFlags", t.SetOutDeviceFlags);
}

// Calls one operation of a transfer set; nothing, 0 or null without a set. A BOOL that crossed
// the bridge has only its low byte significant.
template <class R, class... P, class... A>
R Forward(const TransferTable* set, R (*TransferTable::*op)(P...), A... args) {
    // A void operation has no result to mask or to replace by a default, so it takes a branch of
    // its own.
    if constexpr (std::is_void_v<R>) {
        if (set) {
            (set->*op)(args...);
        }
    } else {
        if (!set) {
            return R{};
        }
        // Masking drops the upper bytes: 0x1200 becomes 0 and counts as FALSE, where the raw value
        // would pass as true.
        if constexpr (std::is_same_v<R, BOOL>) {
            return (set->*op)(args...) & 0xFF;
        } else {
            return (set->*op)(args...);
        }
    }
}

} // namespace

// Loads the library once; later calls return TRUE at once and keep the bound tables.
BOOL CEngine::ConnectSubModule() {
    if (m_module) {
        return TRUE;
    }
    // The bridge lies beside this library.
    auto module = platform::SharedLibrary::Open(
        platform::ModuleFolderOf(reinterpret_cast<const void*>(&GetEngine)) / "libBridger.so");
    if (!module) {
        return FALSE;
    }
    // Both sets are bound into local tables first, so a failure in either leaves the members
    // untouched.
    TransferTable t16{};
    TransferTable t32{};
    if (!BindSet(*module, "Transfer_16_", t16) || !BindSet(*module, "Transfer_32_", t32)) {
        return FALSE; // the library is unloaded with its object
    }
    // From here on m_module being set means that both tables are complete, which Set relies on.
    m_module = std::move(module);
    m_transfer16 = t16;
    m_transfer32 = t32;
    return TRUE;
}

// Delete runs while the library is still loaded, so its back-end calls can still get through. If
// it fails, the library stays loaded.
BOOL CEngine::TerminateSubModule() {
    if (!Delete()) {
        return FALSE;
    }
    UnloadTransfer();
    return TRUE;
}

// The tables are cleared with the module, since their pointers lead into the unloaded library. The
// block pointer is nulled too, and methods that test it then refuse or do nothing.
void CEngine::UnloadTransfer() {
    if (!m_module) {
        return;
    }
    m_module.reset();
    m_block = nullptr;
    m_transfer16 = {};
    m_transfer32 = {};
}

// Only 16 and 32 are accepted; any other value leaves the current type in force.
BOOL CEngine::SetBitType(BYTE bitType) {
    if (bitType != 16 && bitType != 32) {
        return FALSE;
    }
    m_bitType = bitType;
    return TRUE;
}

// Chosen afresh at each call, so a change of bit type takes effect with the next wrapper call.
// Null without a library makes Forward return its default.
const TransferTable* CEngine::Set() const {
    if (!m_module) {
        return nullptr;
    }
    return m_bitType == 16 ? &m_transfer16 : &m_transfer32;
}

void* CEngine::SubGetAddress(void* backEnd) {
    return Forward(Set(), &TransferTable::GetAddress, backEnd);
}
// Without a library this returns null, which a caller sees as a failed allocation.
void* CEngine::SubMemoryAlloc(DWORD bytes) {
    return Forward(Set(), &TransferTable::MemoryAlloc, bytes);
}
BOOL CEngine::SubMemoryFree(void* backEnd) {
    return Forward(Set(), &TransferTable::MemoryFree, backEnd);
}
HWND CEngine::SubSetNotifyWindow(HWND window) {
    return Forward(Set(), &TransferTable::SetNotifyWindow, window);
}
EngineBlock* CEngine::SubInitEngine() {
    return Forward(Set(), &TransferTable::InitEngine);
}
// Takes the pointer that GetTrackData(number, 0) gives; the record the engine reads itself comes
// from GetTrackData(number, 1).
BOOL CEngine::SubAddPlayTrack(tagTRACK* backEnd) {
    return Forward(Set(), &TransferTable::AddPlayTrack, backEnd);
}
// UnlinkPlayTrack calls this under the busy hold, and only for a track whose record has a node.
BOOL CEngine::SubDeletePlayTrack(tagTRACK* backEnd) {
    return Forward(Set(), &TransferTable::DeletePlayTrack, backEnd);
}
// Play(BYTE, int) calls this before linking tracks when the play list is empty.
BOOL CEngine::SubPlay() {
    return Forward(Set(), &TransferTable::Play);
}
// Stop(BYTE, int) calls this once no linked track is left, so other songs play on.
BOOL CEngine::SubStop() {
    return Forward(Set(), &TransferTable::Stop);
}
BOOL CEngine::SubIsOutDeviceOpen(short device) {
    return Forward(Set(), &TransferTable::IsOutDeviceOpen, device);
}
BOOL CEngine::SubOutDeviceOpen(short device) {
    return Forward(Set(), &TransferTable::OutDeviceOpen, device);
}
BOOL CEngine::SubOutDeviceClose(short device) {
    return Forward(Set(), &TransferTable::OutDeviceClose, device);
}
BOOL CEngine::SubSendEventMsg(short device, tagEVENT* event) {
    return Forward(Set(), &TransferTable::SendEventMsg, device, event);
}
BOOL CEngine::SubSendSysExMsg(tagSYSEX* entry) {
    return Forward(Set(), &TransferTable::SendSysExMsg, entry);
}
BOOL CEngine::SubSendShortMsg(short device, DWORD message) {
    return Forward(Set(), &TransferTable::SendShortMsg, device, message);
}
BOOL CEngine::SubSendLongMsg(short device, BYTE* data, DWORD length) {
    return Forward(Set(), &TransferTable::SendLongMsg, device, data, length);
}
DWORD CEngine::SubGetOutDeviceFlags(short device) {
    return Forward(Set(), &TransferTable::GetOutDeviceFlags, device);
}
void CEngine::SubSetOutDeviceFlags(short device, DWORD flags) {
    Forward(Set(), &TransferTable::SetOutDeviceFlags, device, flags);
}
