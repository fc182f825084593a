#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/Result.h"
#include "base/StopRequest.h"

class ByteSource;

/// What the line reader's Next came to.
enum class LineOutcome {
    Line,     ///< a line was read
    End,      ///< no more lines
    Stopped,  ///< the stop request was seen before a read
    Failed,   ///< the source could not be read; see the error
};

/// Reads the text lines of a source of bytes (a page file): a line ends at LF, which is not part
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

    TextLineReader();
    ~TextLineReader();
    TextLineReader(const TextLineReader&) = delete;
    TextLineReader& operator=(const TextLineReader&) = delete;

    /// Starts on `source` (at its start, not owned, used until Finish). Its
    /// known size saves the last read.
    void Start(ByteSource& source);

    /// The next line, valid until the next call. `stop` is polled before
    /// every read from the file, so even a line without end stops quickly.
    /// A failure's error is the source's.
    Result<LineOutcome> Next(const StopRequest& stop, std::string_view& line);

    /// Goes back to the first line: replays the bytes kept, or seeks to the
    /// start of the source when not all of them could be kept. Fails when
    /// the source cannot go back.
    Status Rewind();

    /// Ends the work on the file; gives back memory that an unusually large
    /// file made the buffers grow to.
    void Finish();

  private:
    Status Fill();
    void Reserve(size_t capacity);
    void AppendToLine(const char* bytes, size_t length);

    ByteSource* source = nullptr;
    std::int64_t knownSize = 0;
    std::int64_t fileOffset = 0;   // bytes read from the file so far
    std::unique_ptr<char[]> data;  // bytes read and not yet dropped
    size_t capacity = 0;
    size_t used = 0;         // bytes in `data`
    size_t position = 0;     // next byte of `data` to deliver
    size_t nextStep = 0;     // size of the next read
    bool keepingAll = true;  // `data` holds every byte from the start of the file
    bool ended = false;      // end of file or 0x1A seen
    std::string lineCopy;    // a line that is not one run of `data`
};
