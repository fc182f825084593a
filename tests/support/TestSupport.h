#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/// A temporary folder for real-disk tests, removed with everything in it
/// (write bits restored first) when the object goes away.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return root; }
    /// Path of `relative` ("/" between its parts) inside the folder, with
    /// the system's separator.
    std::string operator/(const std::string& relative) const;

    /// Creates the folder `relative` (and its parents).
    void MakeFolder(const std::string& relative) const;
    /// Writes `bytes` to the file `relative`, creating its folders.
    void WriteFile(const std::string& relative, const std::string& bytes) const;

  private:
    std::string root;
};

/// Builds `depth` nested folders named `name` below `root` with the file
/// `page` (holding `content`) at the bottom, using *at calls so the whole
/// path may be longer than PATH_MAX. Throws when the system refuses.
void MakeDeepTree(const std::string& root, int depth, const std::string& name,
                  const std::string& page, const std::string& content);

/// Makes `path` a page that takes far longer to read than any test waits:
/// a sparse file (no disk) of a terabyte, or the most the file system
/// allows, without a line end or a title. A run that reaches it is still
/// reading it when the test acts, however fast the machine. Throws when
/// the file system allows less than 64 GB.
void MakeEndlessPage(const std::string& path);

/// The worked example in `dir` (or its folder `under`): about.html titled
/// "About us", docs/a.htm without a title, docs/b.txt.
void MakeWorkedExample(const TempDir& dir, const std::string& under = "");

/// The golden page `name` of tests/data/golden.
std::string GoldenPage(const std::string& name);

/// One link of a contents page: its href and its text, as written.
struct Link {
    std::string href;
    std::string text;
};

/// Every link of a contents page, in order. Hrefs never hold a raw '"' and
/// link texts never a raw '<', so the first '"' and the first '<' end them
/// whatever the names.
std::vector<Link> Links(const std::string& page);

/// True when `folder` holds a temporary page (".zel_index.html.XXXXXX").
bool HasTemporaryFile(const std::string& folder);

/// The whole content of a file; empty if it cannot be read.
std::string ReadWholeFile(const std::string& path);

/// How often `piece` occurs in `text` (overlapping ones too).
size_t Count(const std::string& text, const std::string& piece);

/// Names in a folder (without "." and ".."), sorted.
std::vector<std::string> ListFolder(const std::string& path);

/// Number of open file descriptors of this process.
int OpenDescriptorCount();

/// Runs `argv` (argv[0] is the program path), capturing stdout and stderr.
/// Returns the exit status, or 128 + signal number.
struct ProcessResult {
    int status = -1;
    std::string out;
    std::string err;
};
/// What RunProcess gives the program for its standard output.
enum class OutputEnd {
    Captured,    ///< a pipe read into `out`
    ReaderGone,  ///< a pipe whose reading end was closed before the start
};
ProcessResult RunProcess(const std::vector<std::string>& argv,
                         OutputEnd output = OutputEnd::Captured);

/// The process holding a flock on the file at `path`, read from /proc/locks
/// (trying the lock ourselves could make a copy of the program that starts
/// at that moment fail); 0 if none.
pid_t LockHolder(const std::string& path);

/// Events on one file or folder, read from inotify, so that a test blocks
/// until something happens there instead of polling for it. Events that
/// come before a wait are kept for it.
class FileWatch {
  public:
    /// Watches `path` for `events` (IN_OPEN, IN_CREATE, ...); throws when it cannot.
    FileWatch(const std::string& path, uint32_t events);
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    /// Blocks until an event comes whose name (of the entry, in a watched
    /// folder; empty for the watched file itself) satisfies `wanted`, or
    /// `seconds` pass; true when it came.
    bool WaitFor(const std::function<bool(const std::string& name)>& wanted, int seconds);

  private:
    int fd = -1;
};
