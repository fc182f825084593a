#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "text/ByteSource.h"

// A page held in memory, read as a page on the disk is: for title tests that
// need no file, and for what a disk seldom does (reads in small pieces, a
// read or a rewind that fails).
class MemoryPage : public ByteSource {
  public:
    explicit MemoryPage(std::string pageBytes) : bytes(std::move(pageBytes)) {}

    // Each read gives at most `most` bytes (a disk may give fewer than asked).
    void SetLargestRead(std::size_t most) { largestRead = most; }
    // Reads fail once `offset` bytes have been read.
    void FailReadsFrom(std::size_t offset) { failFrom = offset; }
    // Rewind fails.
    void FailRewind() { rewindFails = true; }
    // The size is not told (as for a page that grows while it is read).
    void HideSize() { sizeHidden = true; }

    static Error InjectedError() {
        return Error{FailureKind::PageUnreadable, "memory.html", SystemCause::Other, "injected",
                     "memory.html: injected"};
    }

    Status Read(char* into, std::size_t capacity, std::size_t& got) override {
        got = 0;
        if (position >= failFrom) return Failure(InjectedError());
        got = std::min({capacity, largestRead, bytes.size() - position, failFrom - position});
        std::memcpy(into, bytes.data() + position, got);
        position += got;
        return Succeeded();
    }

    Status Rewind() override {
        if (rewindFails) return Failure(InjectedError());
        position = 0;
        return Succeeded();
    }

    std::int64_t KnownSize() const override {
        return sizeHidden ? 0 : static_cast<std::int64_t>(bytes.size());
    }

  private:
    std::string bytes;
    std::size_t position = 0;
    std::size_t largestRead = std::string::npos;
    std::size_t failFrom = std::string::npos;
    bool rewindFails = false;
    bool sizeHidden = false;
};
