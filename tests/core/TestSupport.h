#pragma once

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
    /// Path of `relative` inside the folder.
    std::string operator/(const std::string& relative) const { return root + "/" + relative; }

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

/// The whole content of a file; empty if it cannot be read.
std::string ReadWholeFile(const std::string& path);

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
ProcessResult RunProcess(const std::vector<std::string>& argv);

/// True when the process may drop to an unprivileged user with setpriv, so
/// that permission bits take effect even when the tests run as root.
bool CanDropPrivileges();

/// Runs `work` in a forked copy of this process, as the unprivileged user
/// when `unprivileged` (and the tests run as root), and hands back the text
/// it returned. `finished` is false when the copy died, or was still running
/// after `timeoutSeconds` (it is then killed): work that could hang runs
/// this way, so that a hang fails the test instead of stalling the suite.
struct ForkedRun {
    bool finished = false;
    std::string report;
};
ForkedRun RunForked(const std::function<std::string()>& work, bool unprivileged = false,
                    int timeoutSeconds = 120);
