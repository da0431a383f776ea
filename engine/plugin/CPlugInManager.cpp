/*
 * Loads the plug-ins found in a folder and keeps them twice: as a linked list that owns them,
 * headed by m_head, and as an index for lookup by number. LoadPlugIns drops the old set before
 * building both.
 */
#include "seqcore/CPlugInManager.h"

#include "seqcore/CPlugIn.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// The libraries of <folder>/PlugIns, sorted by file name.
std::vector<std::filesystem::path> PlugInFiles(const char* folder) {
    std::string base = folder;
    while (!base.empty() && (base.back() == '/' || base.back() == '\\'))
        base.pop_back();
    const std::filesystem::path dir = base + "/PlugIns";

    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() == ".so" && it->is_regular_file(ec))
            files.push_back(it->path());
    }
    // Directory order is unspecified; sorting gives the same files the same order every time.
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.filename() < b.filename(); });
    return files;
}

} // namespace

CPlugInManager::~CPlugInManager() {
    FreePlugIns();
}

BOOL CPlugInManager::LoadPlugIns(const char* folder) {
    if (!folder)
        return FALSE;
    FreePlugIns();
    CPlugIn* tail = nullptr;
    for (const auto& file : PlugInFiles(folder)) {
        auto* plugIn = new CPlugIn;
        // A library that fails to load is deleted before it is linked, so the numbers have no
        // gaps.
        if (!plugIn->Load(file.c_str())) {
            delete plugIn;
            continue;
        }
        if (tail)
            tail->Link(plugIn);
        else
            m_head = plugIn;
        tail = plugIn;
        ++m_count;
    }
    for (CPlugIn* p = m_head; p; p = p->GetNext())
        m_index.push_back(p);
    return TRUE;
}

void CPlugInManager::FreePlugIns() {
    // Deleting the head deletes the whole chain, so the index must be emptied with it.
    delete m_head;
    m_head = nullptr;
    m_index.clear();
    m_count = 0;
}

CPlugIn* CPlugInManager::GetPlugIn(int index) const {
    return index >= 0 && index < m_count ? m_index[size_t(index)] : nullptr;
}
