#include "text/TextLineReader.h"

#include <algorithm>
#include <cstring>

#include "text/ByteSource.h"

namespace {

constexpr size_t kFirstStep = 4u << 10;
constexpr size_t kLargestStep = 64u << 10;
// Buffers grown beyond this by one large file are given back after it.
constexpr size_t kLargeBuffer = 256u << 10;
constexpr char kEndOfInput = 0x1A;

}  // namespace

// A line delivered straight from the kept bytes is never longer than they
// are, so it is never longer than the limit either.
static_assert(TextLineReader::kKeepLimit <= TextLineReader::kLineLimit, "keep limit too large");

TextLineReader::TextLineReader() = default;
TextLineReader::~TextLineReader() = default;

void TextLineReader::Start(ByteSource& from) {
    source = &from;
    knownSize = from.KnownSize();
    fileOffset = 0;
    used = position = 0;
    nextStep = kFirstStep;
    keepingAll = true;
    ended = false;
}

Result<LineOutcome> TextLineReader::Next(const StopRequest& stop, std::string_view& line) {
    lineCopy.clear();
    bool begun = false;  // part of the line is already in lineCopy
    for (;;) {
        if (position < used) {
            const char* begin = data.get() + position;
            const size_t available = used - position;
            const auto* lineFeed = static_cast<const char*>(std::memchr(begin, '\n', available));
            const size_t length = lineFeed ? static_cast<size_t>(lineFeed - begin) : available;
            position += length + (lineFeed ? 1 : 0);
            if (lineFeed && !begun) {
                // The whole line is in the buffer: hand it out as it stands
                // when it has no CR, or only one at its end.
                const auto* cr = static_cast<const char*>(std::memchr(begin, '\r', length));
                if (!cr || cr == begin + length - 1) {
                    line = std::string_view(begin, cr ? length - 1 : length);
                    return {LineOutcome::Line, {}};
                }
            }
            AppendToLine(begin, length);
            begun = true;
            if (lineFeed) {
                line = lineCopy;
                return {LineOutcome::Line, {}};
            }
            continue;
        }
        if (ended) {
            if (!begun) return {LineOutcome::End, {}};
            line = lineCopy;
            return {LineOutcome::Line, {}};
        }
        if (stop.Requested()) return {LineOutcome::Stopped, {}};
        Status filled = Fill();
        if (!filled.Is(Success::Done)) return {LineOutcome::Failed, std::move(filled.error)};
    }
}

Status TextLineReader::Rewind() {
    if (keepingAll) {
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

void TextLineReader::Finish() {
    source = nullptr;
    used = position = 0;
    if (capacity > kLargeBuffer) {
        data.reset();
        capacity = 0;
    }
    if (lineCopy.capacity() > kLargeBuffer) std::string().swap(lineCopy);
}

// Reads the next step of the file behind the bytes in `data`, all of which
// have been delivered.
Status TextLineReader::Fill() {
    const size_t step = nextStep;
    nextStep = std::min(nextStep * 2, kLargestStep);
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
    if (const void* end = std::memchr(target, kEndOfInput, length)) {
        length = static_cast<size_t>(static_cast<const char*>(end) - target);
        ended = true;
    }
    used += length;
    if (knownSize > 0 && fileOffset >= knownSize) ended = true;
    return read;
}

void TextLineReader::Reserve(size_t needed) {
    if (needed <= capacity) return;
    const size_t grown = std::max(needed, capacity * 2);
    std::unique_ptr<char[]> larger(new char[grown]);  // left uninitialised: the source fills it
    if (used > 0) std::memcpy(larger.get(), data.get(), used);
    data = std::move(larger);
    capacity = grown;
}

void TextLineReader::AppendToLine(const char* bytes, size_t length) {
    // A line that outgrows the largest read is given room for the longest
    // line at once: memory that is not written yet costs nothing, and the
    // copy never has to move megabytes between two looks at the stop
    // request, as growing step by step would.
    if (lineCopy.size() + length > kLargestStep && lineCopy.capacity() < kLineLimit)
        lineCopy.reserve(kLineLimit);
    const char* end = bytes + length;
    while (bytes < end && lineCopy.size() < kLineLimit) {
        const auto* cr = static_cast<const char*>(std::memchr(bytes, '\r', end - bytes));
        const char* pieceEnd = cr ? cr : end;
        const size_t room = kLineLimit - lineCopy.size();
        lineCopy.append(bytes, std::min(static_cast<size_t>(pieceEnd - bytes), room));
        bytes = cr ? cr + 1 : end;
    }
}
