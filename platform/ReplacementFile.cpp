// What a replacement does the same way on every system: the order of its
// steps, the temporary file's name and the buffering of writes. Creating,
// writing, renaming and removing are the system's, in posix/ and windows/.
#include "platform/ReplacementFile.h"

#include <cctype>

#include "platform/Paths.h"
#include "platform/SystemError.h"

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr int kRandomLetters = 6;

// The name of the temporary file: "." + name + "." + six letters or digits.
std::string TemporaryPrefix(std::string_view name) {
    std::string prefix = ".";
    prefix += name;
    prefix += '.';
    return prefix;
}

}  // namespace

ReplacementFile::ReplacementFile(std::string folderOfFile, std::string name, const PageFolder* held)
    : folderPath(std::move(folderOfFile)),
      fileName(std::move(name)),
      path(JoinPath(folderPath, fileName)),
      heldFolder(held) {}

ReplacementFile::~ReplacementFile() { Abandon(); }

Status ReplacementFile::Open() {
    Abandon();
    Status ready = OpenFolder();
    if (ready.Is(Success::Done)) ready = ExistingFileReplaceable();
    if (ready.Is(Success::Done)) RemoveLeftTemporaries();
    if (ready.Is(Success::Done)) ready = CreateTemporary();
    if (!ready.Is(Success::Done)) Abandon();
    return ready;
}

// The data reaches the disk before the rename, the rename before the
// folder's flush: a file system may write a rename out before the data it
// names, which a power cut would turn into an empty file.
Status ReplacementFile::Commit() {
    Status done = Flush();
    if (done.Is(Success::Done)) done = SyncFile();
    if (done.Is(Success::Done)) done = CloseFile();
    if (done.Is(Success::Done)) done = MoveIntoPlace();
    if (!done.Is(Success::Done)) return done;
    temporaryName.clear();  // it is the file now
    done = SyncFolder();
    Abandon();  // lets go of the rest
    return done;
}

bool ReplacementFile::IsTemporaryNameOf(std::string_view candidate, std::string_view name) {
    const std::string prefix = TemporaryPrefix(name);
    if (candidate.size() != prefix.size() + kRandomLetters ||
        candidate.substr(0, prefix.size()) != prefix)
        return false;
    for (char c : candidate.substr(prefix.size()))
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

std::string ReplacementFile::TemporaryName(std::uint64_t randomBits) const {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr std::uint64_t kLetterCount = sizeof kLetters - 1;
    std::string name = TemporaryPrefix(fileName);
    // 62 to the 6th is below 2 to the 36th: every letter takes fresh bits.
    for (int i = 0; i < kRandomLetters; ++i) {
        name += kLetters[randomBits % kLetterCount];
        randomBits /= kLetterCount;
    }
    return name;
}

Status ReplacementFile::Append(std::string_view data) {
    if (failedErrno != 0) return WriteFailure();
    if (buffer.size() + data.size() > kBufferSize) {
        Status flushed = Flush();
        if (!flushed.Is(Success::Done)) return flushed;
        if (data.size() >= kBufferSize) return WriteAll(data) ? Succeeded() : WriteFailure();
    }
    buffer.append(data.data(), data.size());
    return Succeeded();
}

Status ReplacementFile::WriteFailure() const {
    return Failure(SystemError(FailureKind::PageUnwritable, "cannot write", path, failedErrno));
}

Status ReplacementFile::Flush() {
    if (failedErrno != 0) return WriteFailure();
    const bool written = WriteAll(buffer);
    buffer.clear();
    return written ? Succeeded() : WriteFailure();
}
