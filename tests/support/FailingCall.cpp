// A library preloaded into the program (LD_PRELOAD) that makes one system
// call fail with EIO, so that a test can see what a run does when the
// system refuses that step of replacing its page. ZELKAT_FAILING_CALL names
// the call:
//
//   fstat      on the temporary page, just created
//   fchmod     on the temporary page
//   fdatasync  on the temporary page
//   renameat   of the temporary page onto the page
//   fsync      on a folder
//
// Every other call, and these on other files, go to the system as usual.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool Failing(const char* call) {
    const char* failing = std::getenv("ZELKAT_FAILING_CALL");
    return failing && std::strcmp(failing, call) == 0;
}

// Is `fd` open on a temporary page (".zel_index.html." and six letters)?
bool IsTemporaryPage(int fd) {
    char link[64];
    char target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, target, sizeof target - 1);
    if (length < 0) return false;
    target[length] = '\0';
    return std::strstr(target, "/.zel_index.html.") != nullptr;
}

template <typename Call>
Call Next(Call, const char* name) {
    return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

int Refused() {
    errno = EIO;
    return -1;
}

}  // namespace

extern "C" {

int fstat(int fd, struct stat* st) noexcept {
    if (Failing("fstat") && IsTemporaryPage(fd)) return Refused();
    return Next(&fstat, "fstat")(fd, st);
}

int fstat64(int fd, struct stat64* st) noexcept {
    if (Failing("fstat") && IsTemporaryPage(fd)) return Refused();
    return Next(&fstat64, "fstat64")(fd, st);
}

int fchmod(int fd, mode_t mode) noexcept {
    if (Failing("fchmod") && IsTemporaryPage(fd)) return Refused();
    return Next(&fchmod, "fchmod")(fd, mode);
}

int fdatasync(int fd) {
    if (Failing("fdatasync") && IsTemporaryPage(fd)) return Refused();
    return Next(&fdatasync, "fdatasync")(fd);
}

int fsync(int fd) {
    struct stat st;
    if (Failing("fsync") && fstatat(fd, "", &st, AT_EMPTY_PATH) == 0 && S_ISDIR(st.st_mode))
        return Refused();
    return Next(&fsync, "fsync")(fd);
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) noexcept {
    if (Failing("renameat") && std::strncmp(from, ".zel_index.html.", 16) == 0) return Refused();
    return Next(&renameat, "renameat")(fromFolder, from, toFolder, to);
}

}  // extern "C"
