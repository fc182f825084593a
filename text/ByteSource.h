#pragma once

#include <cstddef>
#include <cstdint>

#include "base/Result.h"

/// Bytes read in order from the start, with a way back to the start: what
/// the line reader reads a page through, so it needs no file system calls.
/// A page on the disk is one; so is a page held in memory.
class ByteSource {
  public:
    virtual ~ByteSource() = default;

    /// Reads up to `capacity` bytes into `into`; `got` is the number read,
    /// 0 at the end. A failure names the source and the reason.
    virtual Status Read(char* into, std::size_t capacity, std::size_t& got) = 0;

    /// Goes back to the first byte.
    virtual Status Rewind() = 0;

    /// The size of the whole source when known, else 0.
    virtual std::int64_t KnownSize() const = 0;
};
