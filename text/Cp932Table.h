#pragma once

#include <atomic>
#include <cstdint>

/// Marks a character that has no CP932 bytes: no lead byte is 0xFF, so no
/// CP932 code is 0xFFFF.
inline constexpr std::uint16_t kNoCp932Bytes = 0xFFFF;

/// Where a Cp932Table learns what it has not been asked before: the
/// platform's conversion.
class Cp932Source {
  public:
    /// The CP932 bytes of the BMP character `c` (one byte below 0x100, else
    /// lead << 8 | trail) when those bytes read back as `c`, else kNoCp932Bytes.
    virtual std::uint16_t Cp932BytesOf(char16_t c) = 0;

  protected:
    ~Cp932Source() = default;
};

/// The CP932 bytes of the BMP characters, each asked of a source the first
/// time it is needed and then kept: a run pays for the characters its texts
/// hold, not for the whole character set. Several threads may use one table,
/// each with its own source; every source must give the same answers.
class Cp932Table {
  public:
    /// The CP932 bytes of `c` (as Cp932Source gives them), or kNoCp932Bytes.
    std::uint16_t BytesOf(char32_t c, Cp932Source& source) {
        if (c > 0xFFFF) return kNoCp932Bytes;
        std::atomic<std::uint16_t>& slot = slots[c];
        std::uint16_t kept = slot.load(std::memory_order_relaxed);
        if (kept == kNotAsked) {
            // Two threads may ask at once: both learn and keep the same answer.
            const std::uint16_t bytes = source.Cp932BytesOf(static_cast<char16_t>(c));
            kept = bytes == kNoCp932Bytes ? kNone : static_cast<std::uint16_t>(bytes + 1);
            slot.store(kept, std::memory_order_relaxed);
        }
        return kept == kNone ? kNoCp932Bytes : static_cast<std::uint16_t>(kept - 1);
    }

  private:
    // A slot holds 0 until its character is asked for, then its bytes + 1
    // (no CP932 code is above 0xFCFC), or kNone.
    static constexpr std::uint16_t kNotAsked = 0;
    static constexpr std::uint16_t kNone = 0xFFFF;
    std::atomic<std::uint16_t> slots[0x10000] = {};
};
