#pragma once

#include <cstddef>
#include <cstdint>

/// Bytes read in order from the start, with a way back to the start: what
/// the line reader reads a page through, so it needs no file system calls.
class ByteSource {
  public:
    virtual ~ByteSource() = default;

    /// Reads up to `capacity` bytes into `into`: the number read, 0 at the
    /// end, -1 on an error (which the source keeps, to say what it was).
    virtual std::int64_t Read(char* into, std::size_t capacity) = 0;

    /// Goes back to the first byte; false on an error.
    virtual bool Rewind() = 0;

    /// The size of the whole source when known, else 0.
    virtual std::int64_t KnownSize() const = 0;
};
