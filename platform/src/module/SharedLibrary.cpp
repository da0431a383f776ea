/*
 * Wraps the dynamic loader: opens shared libraries, looks up their symbols and finds the module or
 * folder that a given address belongs to. PlatformModule builds on the rest: it looks for a module
 * beside the binary that contains this code, opens it once and hands the same object to later
 * callers.
 */
#include "platform/SharedLibrary.h"

#include <dlfcn.h>
#include <link.h>

#include <map>
#include <mutex>
#include <system_error>

namespace platform {

std::unique_ptr<SharedLibrary> SharedLibrary::Open(const std::filesystem::path& path,
                                                   std::string* error) {
    // RTLD_NOW resolves the functions at once, so a library with a missing dependency fails here
    // and not at a later call.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (error) {
            const char* reason = dlerror();
            *error = reason ? reason : "cannot open " + path.string();
        }
        return nullptr;
    }
    return std::unique_ptr<SharedLibrary>(new SharedLibrary(handle, path));
}

SharedLibrary::SharedLibrary(void* handle, std::filesystem::path path)
    : m_handle(handle), m_path(std::move(path)) {}

SharedLibrary::~SharedLibrary() {
    dlclose(m_handle);
}

void* SharedLibrary::Symbol(const char* name) const {
    return dlsym(m_handle, name);
}

namespace {

// The loader's entry of the module that contains address, or null. The program itself has an
// empty name in the loader's list.
const link_map* ModuleOf(const void* address) {
    Dl_info info{};
    link_map* module = nullptr;
    if (!dladdr1(address, &info, reinterpret_cast<void**>(&module), RTLD_DL_LINKMAP))
        return nullptr;
    return module;
}

bool IsProgram(const link_map* module) {
    return !module->l_name || !*module->l_name;
}

} // namespace

std::filesystem::path ModuleFolderOf(const void* address) {
    const link_map* module = ModuleOf(address);
    if (!module)
        return {};
    if (IsProgram(module))
        return ProgramFolder();
    // Links are followed, so the folder is the one that holds the real file; if that fails, the
    // loader's name is only made absolute.
    std::error_code ec;
    auto file = std::filesystem::canonical(module->l_name, ec);
    if (ec)
        file = std::filesystem::absolute(module->l_name, ec);
    return file.parent_path();
}

void* ModuleHandleOf(const void* address) {
    const link_map* module = ModuleOf(address);
    if (!module)
        return nullptr;
    // A null name makes dlopen return the handle of the program itself.
    const char* name = IsProgram(module) ? nullptr : module->l_name;
    // Already loaded: this only looks the handle up; the extra reference is given back at once.
    void* handle = dlopen(name, RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    // The caller owns no reference: the handle is good only while something else keeps the module
    // loaded.
    return handle;
}

const SharedLibrary* PlatformModule(const std::string& fileName) {
    static std::mutex mutex;
    // Never closed: what the modules make may live until the program ends.
    static auto* const modules = new std::map<std::string, SharedLibrary*>;
    std::lock_guard lock(mutex);
    auto found = modules->find(fileName);
    if (found == modules->end()) {
        const auto folder = ModuleFolderOf(reinterpret_cast<const void*>(&PlatformModule));
        // A failed open is stored as null too, so a module that could not be loaded is not tried
        // again in this process.
        found = modules->emplace(fileName, SharedLibrary::Open(folder / fileName).release()).first;
    }
    return found->second;
}

std::filesystem::path ProgramFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Without a readable link the current folder stands in for the program's.
    return ec ? std::filesystem::current_path(ec) : exe.parent_path();
}

} // namespace platform
