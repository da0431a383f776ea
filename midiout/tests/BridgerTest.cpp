/*
 * Checks the built transfer library from the outside, in two ways. First its ELF file is read as
 * plain bytes and the functions it defines are compared with the list of operations under both
 * prefixes. Then it is loaded, and calls through the addresses found in it must arrive in the same
 * back end that this test is linked with.
 */
#include "Bridger/Transfer.h"
#include "midiport32/midiport32.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <elf.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string LIBRARY = std::string(VELOTTA_BIN_DIR) + "/" + TRANSFER_LIBRARY;

// The names of the functions a shared object defines in its dynamic symbol table.
std::set<std::string> DefinedFunctions(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> image{std::istreambuf_iterator<char>(file), {}};
    std::set<std::string> names;
    // A file that cannot be opened gives an empty image and so an empty set, which the caller must
    // tell apart from missing exports.
    if (image.size() < sizeof(Elf64_Ehdr)) {
        return names;
    }
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(image.data());
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(image.data() + header->e_shoff);
    for (int i = 0; i < header->e_shnum; ++i) {
        if (sections[i].sh_type != SHT_DYNSYM) {
            continue;
        }
        // The symbol table's sh_link is the index of the section that holds its names; st_name is
        // an offset into that.
        const char* strings = image.data() + sections[sections[i].sh_link].sh_offset;
        const auto* symbols =
            reinterpret_cast<const Elf64_Sym*>(image.data() + sections[i].sh_offset);
        const std::size_t count = sections[i].sh_size / sizeof(Elf64_Sym);
        for (std::size_t s = 0; s < count; ++s) {
            // An undefined entry is a function the library imports, so its name alone does not
            // prove an export.
            if (ELF64_ST_TYPE(symbols[s].st_info) == STT_FUNC && symbols[s].st_shndx != SHN_UNDEF) {
                names.insert(strings + symbols[s].st_name);
            }
        }
    }
    return names;
}

} // namespace

TEST(Bridger, ExportsEveryOperationUnderBothPrefixes) {
    const std::set<std::string> exported = DefinedFunctions(LIBRARY);
    ASSERT_FALSE(exported.empty()) << LIBRARY;
    for (const char* operation : TRANSFER_OPERATIONS) {
        EXPECT_TRUE(exported.count(std::string(TRANSFER_16_PREFIX) + operation)) << operation;
        EXPECT_TRUE(exported.count(std::string(TRANSFER_32_PREFIX) + operation)) << operation;
    }
}

TEST(Bridger, BothNamesOfAnOperationAreOneFunctionThatReachesTheBackEnd) {
    // RTLD_NOW resolves the library's function references at load, so one that cannot be found
    // fails here and not in a later call.
    void* library = dlopen(LIBRARY.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const char* operation : TRANSFER_OPERATIONS) {
        void* sixteen = dlsym(library, (std::string(TRANSFER_16_PREFIX) + operation).c_str());
        void* thirtyTwo = dlsym(library, (std::string(TRANSFER_32_PREFIX) + operation).c_str());
        EXPECT_NE(sixteen, nullptr) << operation;
        EXPECT_EQ(sixteen, thirtyTwo) << operation;
    }
    auto getAddress =
        reinterpret_cast<TransferGetAddress>(dlsym(library, "Transfer_16_GetAddress"));
    auto setNotifyWindow =
        reinterpret_cast<TransferSetNotifyWindow>(dlsym(library, "Transfer_32_SetNotifyWindow"));
    int local = 0;
    EXPECT_EQ(getAddress(&local), &local);
    // Only a recognisable value to store and read back; it names no real window.
    HWND window = reinterpret_cast<HWND>(0x55);
    HWND before = setNotifyWindow(window);
    // Getting back the value set through the library shows that both share one state; the same
    // call restores the earlier window.
    EXPECT_EQ(_32_SetNotifyWindow(before), window); // the back end linked into this test
    dlclose(library);
}
