#pragma once
// Shared libraries loaded by file name at run time, and the folders of modules: the running
// program's folder and the folder of whichever library holds a given symbol.
// Plain C++: usable from the Qt-free parts of the system.

#include <filesystem>
#include <memory>
#include <string>

namespace platform {

// A shared library opened with dlopen; closed when the object is destroyed.
class SharedLibrary {
public:
    // Opens the library at path (a bare file name is searched the loader's way). Returns null
    // and, when error is given, the loader's reason when it cannot be opened.
    static std::unique_ptr<SharedLibrary> Open(const std::filesystem::path& path,
                                               std::string* error = nullptr);

    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // The address of an exported symbol, null when the library has none of that name.
    void* Symbol(const char* name) const;

    template <typename Function>
    Function SymbolAs(const char* name) const {
        return reinterpret_cast<Function>(Symbol(name));
    }

    const std::filesystem::path& Path() const { return m_path; }

private:
    SharedLibrary(void* handle, std::filesystem::path path);

    void* m_handle;
    std::filesystem::path m_path;
};

// The folder of the loaded module (program or shared library) that contains address; empty when
// the address belongs to no loaded module.
std::filesystem::path ModuleFolderOf(const void* address);

// The dynamic loader's handle of the loaded module that contains address (dlsym looks names up
// on it); null when the address belongs to no loaded module.
void* ModuleHandleOf(const void* address);

// A module of the platform layer beside its library (the sound card's and the MIDI sequencer's
// devices, the message bus), loaded on first use so that programs that never need it do not map
// the libraries it brings; kept until the program ends. Null when it cannot be loaded.
const SharedLibrary* PlatformModule(const std::string& fileName);

// The folder of the running program's executable.
std::filesystem::path ProgramFolder();

} // namespace platform
