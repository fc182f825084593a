#include "platform/ProgramModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/Paths.h"
#include "platform/SystemError.h"

namespace {

// The folder of the running program file, as the kernel knows it (not from
// argv[0], which the caller chooses).
Status ProgramFolder(std::string& folder) {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return Failure(SystemError(FailureKind::Other, "cannot find the program file",
                                       "/proc/self/exe", errno));
        if (static_cast<std::size_t>(length) < buffer.size()) {
            folder = ParentFolder(std::string(buffer.data(), static_cast<std::size_t>(length)));
            return Succeeded();
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

Status LoadProgramModule(const std::string& pathFromProgram, const char* entryName,
                         ModuleMain& entry) {
    std::string folder;
    const Status found = ProgramFolder(folder);
    if (!found.Is(Success::Done)) return found;
    const std::string path = JoinPath(folder, pathFromProgram);
    // Every symbol bound now: a module that does not fit fails here, with the
    // reason, and not halfway through its work.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        // The system's text names the module: "PATH: cannot open shared object file: ..."
        return Failure(
            PlainError(FailureKind::Other, path, std::string("cannot load ") + dlerror()));
    void* symbol = dlsym(module, entryName);
    if (!symbol) return Failure(PlainError(FailureKind::Other, path, dlerror()));
    entry = reinterpret_cast<ModuleMain>(symbol);
    return Succeeded();
}
