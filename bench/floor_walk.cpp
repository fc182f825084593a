// floor_walk: the least work a contents page of a tree needs, as a yardstick
// for the real program. Walks the tree depth first with opendir/readdir,
// stats only names whose kind the listing does not give, and reads each
// .html/.htm/.shtml file (case-sensitive, as the program) in 4 KB steps into
// one reused buffer, only as far as its title needs: until a charset
// declaration has been seen and a closing </title or </h1-3 follows (letter
// case ignored), or to the end. No sorting, no conversion, no output file.
//
//     floor_walk FOLDER      prints: folders files pages titled bytes_read
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct Counts {
    unsigned long folders = 0, files = 0, pages = 0, titled = 0, bytes = 0;
};

bool IsPage(const char* name) {
    const char* dot = std::strrchr(name, '.');
    return dot &&
           (!std::strcmp(dot, ".html") || !std::strcmp(dot, ".htm") || !std::strcmp(dot, ".shtml"));
}

bool StartsNoCase(const char* at, const char* end, const char* word) {
    for (; *word; ++word, ++at)
        if (at == end || (*at | 0x20) != *word) return false;
    return true;
}

constexpr size_t kStep = 4096, kKeep = 8;  // kKeep: longest marker, so none is cut

// Reads one page until its charset and a closing title or heading marker are seen.
void ReadPage(int folder, const char* name, char* buffer, Counts& counts) {
    int fd = openat(folder, name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ++counts.pages;
    bool charset = false;
    size_t kept = 0;
    ssize_t got;
    while ((got = read(fd, buffer + kept, kStep)) > 0) {
        counts.bytes += static_cast<size_t>(got);
        const char* end = buffer + kept + got;
        for (const char* at = buffer; at < end; ++at) {
            if ((*at | 0x20) == 'c' && StartsNoCase(at, end, "charset")) charset = true;
            if (*at == '<' && charset &&
                (StartsNoCase(at, end, "</title") || StartsNoCase(at, end, "</h1") ||
                 StartsNoCase(at, end, "</h2") || StartsNoCase(at, end, "</h3"))) {
                ++counts.titled;
                close(fd);
                return;
            }
        }
        kept = std::min(kKeep, static_cast<size_t>(end - buffer));
        std::memmove(buffer, end - kept, kept);  // a marker may straddle two reads
    }
    close(fd);
}

void Walk(const std::string& path, bool top, char* buffer, Counts& counts) {
    DIR* dir = opendir(path.c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (!std::strcmp(name, ".") || !std::strcmp(name, "..")) continue;
        bool folder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat st;
            folder = fstatat(dirfd(dir), name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        if (folder) {
            ++counts.folders;
            Walk(path + "/" + name, false, buffer, counts);
        } else if (!(top && !std::strcmp(name, "zel_index.html"))) {  // the page itself
            ++counts.files;
            if (IsPage(name)) ReadPage(dirfd(dir), name, buffer, counts);
        }
    }
    closedir(dir);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: floor_walk FOLDER\n");
        return 2;
    }
    static char buffer[kStep + kKeep];
    Counts counts;
    Walk(argv[1], true, buffer, counts);
    std::printf("folders %lu files %lu pages %lu titled %lu bytes_read %lu\n", counts.folders,
                counts.files, counts.pages, counts.titled, counts.bytes);
    return counts.folders + counts.files > 0 ? 0 : 1;
}
