#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

/// Reads the text lines of an open file: a line ends at LF, which is not part
/// of it; CR bytes are dropped; a byte 0x1A ends the input as if the file
/// ended there. Reads through one buffer that it keeps from file to file, in
/// steps that start small (most pages need only their first few kilobytes).
///
/// The bytes read so far are kept, up to kKeepLimit, so that a second walk
/// over the same file (Rewind) replays them instead of reading them again.
///
/// Lines have no length limit, but only the first kLineLimit bytes of a line
/// are delivered; the rest of such a line is read past (to find its end) and
/// dropped, so memory stays bounded whatever the file holds.
class TextLineReader {
public:
    static constexpr size_t kLineLimit = 16u << 20;
    static constexpr size_t kKeepLimit = 4u << 20;

    enum Result { LINE, END, STOPPED, READ_ERROR };

    TextLineReader();
    ~TextLineReader();
    TextLineReader(const TextLineReader&) = delete;
    TextLineReader& operator=(const TextLineReader&) = delete;

    /// Starts on `fd` (open, positioned at its start, not owned). `size` is
    /// the file's size when known (> 0), which saves the last read.
    void Start(int fd, off_t size);

    /// The next line, valid until the next call. `stop` is polled before
    /// every read from the file, so even a line without end stops quickly.
    /// READ_ERROR leaves errno set.
    Result Next(const std::atomic<bool>& stop, std::string_view& line);

    /// Goes back to the first line: replays the bytes kept, or seeks to the
    /// start of the file when not all of them could be kept. false with
    /// errno set when the seek fails.
    bool Rewind();

    /// Ends the work on the file; gives back memory that an unusually large
    /// file made the buffers grow to.
    void Finish();

private:
    bool Fill();
    void Reserve(size_t capacity);
    void AppendToLine(const char* bytes, size_t length);

    int fd = -1;
    off_t knownSize = 0;
    off_t fileOffset = 0;         // bytes read from the file so far
    std::unique_ptr<char[]> data; // bytes read and not yet dropped
    size_t capacity = 0;
    size_t used = 0;              // bytes in `data`
    size_t position = 0;          // next byte of `data` to deliver
    size_t nextStep = 0;          // size of the next read
    bool keepingAll = true;       // `data` holds every byte from the start of the file
    bool ended = false;           // end of file or 0x1A seen
    std::string lineCopy;         // a line that is not one run of `data`
};
