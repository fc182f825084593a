#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "base/Result.h"
#include "base/StopRequest.h"

class ByteSource;

/// What the piece reader's Next came to.
enum class PieceOutcome {
    Piece,    ///< a piece of bytes was read
    End,      ///< no more bytes
    Stopped,  ///< the stop request was seen before a read
    Failed,   ///< the source could not be read; see the error
};

/// Reads a source of bytes (a page file) in pieces, through one buffer that
/// it keeps from file to file, in steps that start small (most pages need
/// only their first few kilobytes).
///
/// The bytes read so far are kept, up to kKeepLimit, so that a second walk
/// over the same file (Rewind) replays them instead of reading them again.
class PieceReader {
  public:
    static constexpr size_t kKeepLimit = 4u << 20;

    PieceReader();
    ~PieceReader();
    PieceReader(const PieceReader&) = delete;
    PieceReader& operator=(const PieceReader&) = delete;

    /// Starts on `source` (at its start, not owned, used until Finish). Its
    /// known size saves the last read.
    void Start(ByteSource& source);

    /// The next piece (never empty), valid until the next call. `stop` is
    /// polled before every read from the file. A failure's error is the source's.
    Result<PieceOutcome> Next(const StopRequest& stop, std::string_view& piece);

    /// Goes back to the first byte: replays the bytes kept, or seeks to the
    /// start of the source when not all of them could be kept. Fails when
    /// the source cannot go back.
    Status Rewind();

    /// Ends the work on the file; gives back memory that an unusually large
    /// file made the buffer grow to.
    void Finish();

  private:
    Status Fill();
    void Reserve(size_t capacity);

    ByteSource* source = nullptr;
    std::int64_t knownSize = 0;
    std::int64_t fileOffset = 0;   // bytes read from the file so far
    std::unique_ptr<char[]> data;  // bytes read and not yet dropped
    size_t capacity = 0;
    size_t used = 0;         // bytes in `data`
    size_t position = 0;     // next byte of `data` to deliver
    size_t nextStep = 0;     // size of the next read
    bool keepingAll = true;  // `data` holds every byte from the start of the file
    bool ended = false;      // end of file seen
};
