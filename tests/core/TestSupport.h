#pragma once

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
