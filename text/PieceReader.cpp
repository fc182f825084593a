/*
 * Delivers the bytes of a source in pieces from one growing buffer: Start takes the source, Next
 * hands out what lies undelivered in the buffer and calls Fill when that runs out, and Finish lets
 * the source go. Fill appends behind the delivered bytes while they are kept for a replay, and
 * overwrites them once they are not. Rewind either replays the buffer or sends the source back to
 * its start.
 */
#include "text/PieceReader.h"

#include <algorithm>
#include <cstring>

#include "text/ByteSource.h"

namespace {

constexpr size_t kFirstStep = 4u << 10;
constexpr size_t kLargestStep = 64u << 10;
// Buffers grown beyond this by one large file are given back after it.
constexpr size_t kLargeBuffer = 256u << 10;

}  // namespace

PieceReader::PieceReader() = default;
PieceReader::~PieceReader() = default;

void PieceReader::Start(ByteSource& from) {
    source = &from;
    knownSize = from.KnownSize();
    fileOffset = 0;
    used = position = 0;
    nextStep = kFirstStep;
    keepingAll = true;
    ended = false;
}

Result<PieceOutcome> PieceReader::Next(const StopRequest& stop, std::string_view& piece) {
    for (;;) {
        if (position < used) {
            piece = std::string_view(data.get() + position, used - position);
            position = used;
            return {PieceOutcome::Piece, {}};
        }
        if (ended) return {PieceOutcome::End, {}};
        if (stop.Requested()) return {PieceOutcome::Stopped, {}};
        Status filled = Fill();
        if (!filled.Is(Success::Done)) return {PieceOutcome::Failed, std::move(filled.error)};
    }
}

Status PieceReader::Rewind() {
    if (keepingAll) {
        // `used`, `fileOffset` and `ended` stay, since the source itself has not moved: after the
        // replay Next reads on from where it stood.
        position = 0;
        keepingAll = false;  // nothing more needs to be kept for a replay
        return Succeeded();
    }
    Status rewound = source->Rewind();
    if (!rewound.Is(Success::Done)) return rewound;
    fileOffset = 0;
    used = position = 0;
    nextStep = kFirstStep;
    ended = false;
    return rewound;
}

void PieceReader::Finish() {
    source = nullptr;
    used = position = 0;
    if (capacity > kLargeBuffer) {
        data.reset();
        capacity = 0;
    }
}

// Reads the next step of the file behind the bytes in `data`, all of which
// have been delivered.
Status PieceReader::Fill() {
    const size_t step = nextStep;
    nextStep = std::min(nextStep * 2, kLargestStep);
    // With full reads the steps add up to 4, 12, 28, 60, 124 KiB and so on to 4092; the next 64
    // would pass the 4096 kept, so the bytes are dropped and a Rewind must ask the source.
    if (!keepingAll || used + step > kKeepLimit) {
        keepingAll = false;
        used = position = 0;
    }
    Reserve(used + step);
    char* target = data.get() + used;
    size_t length = 0;
    Status read = source->Read(target, step, length);
    if (!read.Is(Success::Done)) return read;
    if (length == 0) {
        ended = true;
        return read;
    }
    fileOffset += static_cast<std::int64_t>(length);
    used += length;
    // Saves the read that would return nothing; a size of 0 or less is not relied on.
    if (knownSize > 0 && fileOffset >= knownSize) ended = true;
    return read;
}

void PieceReader::Reserve(size_t needed) {
    if (needed <= capacity) return;
    const size_t grown = std::max(needed, capacity * 2);
    std::unique_ptr<char[]> larger(new char[grown]);  // left uninitialised: the source fills it
    if (used > 0) std::memcpy(larger.get(), data.get(), used);
    data = std::move(larger);
    capacity = grown;
}
