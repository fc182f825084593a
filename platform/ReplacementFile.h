#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/Result.h"

class PageFolder;

/// A file written whole or not at all: the bytes go to a hidden temporary
/// file in the same folder, which takes the place of the file only when
/// Commit succeeds. A failed or abandoned replacement leaves an earlier file
/// exactly as it was and no temporary file behind. The temporary file is
/// held until it has its place (locked on POSIX systems, open without leave
/// to delete it on Windows), so that one a killed program left behind, which
/// nothing holds, is told apart and removed by the next Open in its folder.
///
/// The new file reaches the disk before it takes the old one's place, and
/// the folder after it, so that after a power cut the file is either the old
/// one or the whole new one. It keeps the old file's permissions, and its
/// owner and group where this user may set them (POSIX systems; on Windows
/// it keeps the attributes hidden, system and not indexed, and takes the
/// permissions the folder gives its files); a new file gets what the umask
/// gives. A link in the file's place is replaced itself,
/// by a file of its own: what the link leads to is never written.
class ReplacementFile {
  public:
    /// The file `name` in `folder`; nothing is touched before Open. With
    /// `held`, the folder `folder` held open (see PageFolder::Hold), which
    /// must outlive the object: the file is then replaced in that folder,
    /// wherever its path leads by now.
    ReplacementFile(std::string folder, std::string name, const PageFolder* held = nullptr);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    /// The path of the file being replaced.
    const std::string& Path() const { return path; }

    /// Checks that an existing file may be replaced by this user (a folder or
    /// a file without write permission may not), removes the temporary files
    /// of this name that no running program holds, and creates its own.
    Status Open();

    /// Adds `data` to the new file (buffered). Once a write has failed,
    /// every Append fails with its error.
    Status Append(std::string_view data);

    /// Writes out what is buffered, flushes the file to the disk, closes it,
    /// renames it over the old one and flushes the folder. A failure before
    /// the rename leaves the old file; one in the folder's flush after it
    /// is reported too, with the new file in place.
    Status Commit();

    /// Removes the temporary file; nothing else is touched. Also done when
    /// the object goes away uncommitted.
    void Abandon();

    /// Is `candidate` the name a replacement of `name` uses while it is being
    /// written? (So a listing can leave out one that a killed run left behind.)
    static bool IsTemporaryNameOf(std::string_view candidate, std::string_view name);

  private:
    /// A name for the temporary file, its letters drawn from `randomBits`.
    std::string TemporaryName(std::uint64_t randomBits) const;
    // The steps that are the system's (posix/ and windows/).
    Status OpenFolder();
    Status ExistingFileReplaceable();
    /// Removes what killed programs left: temporary files of this name (and
    /// nothing else) that no running program holds. What cannot be removed
    /// stays, silently.
    void RemoveLeftTemporaries();
    /// Creates the temporary file with the old file's permissions and owner;
    /// on a failure, nothing it made is left and the error says which step
    /// failed.
    Status CreateTemporary();
    /// Sends the temporary file's data to the disk.
    Status SyncFile();
    Status CloseFile();
    Status MoveIntoPlace();
    /// Sends the folder's new entry to the disk, after the move.
    Status SyncFolder();
    Status Flush();
    /// The error of the write that failed.
    Status WriteFailure() const;
    bool WriteAll(std::string_view data);

    std::string folderPath;
    std::string fileName;
    std::string path;
    const PageFolder* heldFolder;
    /// What the new file keeps of the old one: read by
    /// ExistingFileReplaceable, when the old file is a file (not a link).
    struct KeptAttributes {
        bool known = false;
        std::uint32_t mode = 0;   ///< permission bits; on Windows the file attributes
        std::uint32_t owner = 0;  ///< POSIX systems only
        std::uint32_t group = 0;  ///< POSIX systems only
    } kept;
    // Descriptors, or on Windows a HANDLE (for `file` only); -1 for none.
    std::intptr_t folder = -1;
    std::intptr_t file = -1;
    /// On POSIX systems a second descriptor of the temporary file, which
    /// keeps its lock from the close to the rename; -1 otherwise.
    std::intptr_t lockHolder = -1;
    std::string temporaryName;
    std::string buffer;
    int failedErrno = 0;  ///< errno, or on Windows GetLastError()
};
