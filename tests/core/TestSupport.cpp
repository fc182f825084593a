#include "core/TestSupport.h"

#include "core/ChildProcess.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// rm copes with trees deeper than PATH_MAX; write bits come back first so
// that folders a test made read-only can be emptied.
void RemoveTree(const std::string& path) {
    RunProcess({"chmod", "-R", "u+rwX", path});
    RunProcess({"rm", "-rf", path});
}

void MakeFolders(const std::string& path) {
    for (std::string::size_type slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            throw std::runtime_error("mkdir " + part + ": " + std::strerror(errno));
        if (slash == std::string::npos) break;
    }
}

}  // namespace

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zelkat-test-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed");
    root = buffer.data();
}

TempDir::~TempDir() { RemoveTree(root); }

void TempDir::MakeFolder(const std::string& relative) const { MakeFolders(root + "/" + relative); }

void TempDir::WriteFile(const std::string& relative, const std::string& bytes) const {
    std::string path = root + "/" + relative;
    auto slash = path.rfind('/');
    MakeFolders(path.substr(0, slash));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::vector<std::string> ListFolder(const std::string& path) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(path.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

int OpenDescriptorCount() { return static_cast<int>(ListFolder("/proc/self/fd").size()) - 1; }

// The one process runner of the tests, with its deadline (a hung child is
// killed and shows as a failure).
ProcessResult RunProcess(const std::vector<std::string>& argv) { return RunChild(argv); }

bool CanDropPrivileges() {
    return geteuid() == 0 && access("/usr/bin/setpriv", X_OK) == 0;
}
