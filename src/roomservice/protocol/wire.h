/*
 * Moves numbers, strings and raw bytes between native types and a flat byte buffer. The writer
 * appends to a vector its caller owns; the reader walks a span it does not own, and the two mirror
 * each other, so fields have to be read in the order they were written. Each read passes one
 * bounds check before touching the bytes, and that check also refuses once the reader has failed.
 */
#pragma once
// Little-endian byte writing and bounds-checked reading. A reader that runs
// out of bytes, meets a bad length or a non-finite number fails once and
// stays failed, so decoding code can read on and check at the end.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace st {

using Bytes = std::vector<std::uint8_t>;
using ByteSpan = std::span<const std::uint8_t>;

class ByteWriter {
public:
    explicit ByteWriter(Bytes& out) : out_(out) {}

    void u8(std::uint8_t v) { out_.push_back(v); }
    void u16(std::uint16_t v) {
        u8(static_cast<std::uint8_t>(v));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void u64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void f32(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        u32(bits);
    }
    void f64(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        u64(bits);
    }
    // Unsigned LEB128.
    void varint(std::uint32_t v) {
        // Seven bits per byte, lowest first, the top bit marking that more follow: 300 becomes
        // 0xAC 0x02, and zero still writes one byte.
        while (v >= 0x80) {
            u8(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        u8(static_cast<std::uint8_t>(v));
    }
    void bytes(ByteSpan b) { out_.insert(out_.end(), b.begin(), b.end()); }
    void str(std::string_view s) {
        varint(static_cast<std::uint32_t>(s.size()));
        out_.insert(out_.end(), s.begin(), s.end());
    }
    std::size_t size() const { return out_.size(); }

private:
    // Held by reference: the vector must outlive the writer, and size() includes whatever it held
    // before.
    Bytes& out_;
};

class ByteReader {
public:
    explicit ByteReader(ByteSpan in) : in_(in) {}

    bool ok() const { return !failed_; }
    // Looks only at the position, so a failed reader can be at the end too: check ok() with it.
    bool atEnd() const { return pos_ == in_.size(); }
    std::size_t remaining() const { return failed_ ? 0 : in_.size() - pos_; }
    std::size_t position() const { return pos_; }
    void fail() { failed_ = true; }

    bool u8(std::uint8_t& v) {
        if (!need(1)) return false;
        v = in_[pos_++];
        return true;
    }
    bool u16(std::uint16_t& v) {
        if (!need(2)) return false;
        v = static_cast<std::uint16_t>(in_[pos_] | (in_[pos_ + 1] << 8));
        pos_ += 2;
        return true;
    }
    bool u32(std::uint32_t& v) {
        if (!need(4)) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(in_[pos_ + i]) << (8 * i);
        pos_ += 4;
        return true;
    }
    bool u64(std::uint64_t& v) {
        if (!need(8)) return false;
        v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(in_[pos_ + i]) << (8 * i);
        pos_ += 8;
        return true;
    }
    bool i32(std::int32_t& v) {
        std::uint32_t u;
        if (!u32(u)) return false;
        v = static_cast<std::int32_t>(u);
        return true;
    }
    // NaN and infinities fail: no message carries them on purpose, and one
    // taken in would spread into every peer's transforms and physics.
    bool f32(float& v) {
        std::uint32_t bits;
        if (!u32(bits)) return false;
        float f;
        std::memcpy(&f, &bits, 4);
        if (!std::isfinite(f)) return failNow();
        v = f;
        return true;
    }
    bool f64(double& v) {
        std::uint64_t bits;
        if (!u64(bits)) return false;
        double d;
        std::memcpy(&d, &bits, 8);
        if (!std::isfinite(d)) return failNow();
        v = d;
        return true;
    }
    // At most five bytes; anything longer or wider than 32 bits fails.
    bool varint(std::uint32_t& v) {
        v = 0;
        for (int i = 0; i < 5; ++i) {
            std::uint8_t b;
            if (!u8(b)) return false;
            // Four bytes have given 28 bits, so the fifth has room for four more; a higher bit
            // would overflow 32, and its top bit would ask for a sixth byte.
            if (i == 4 && (b & 0xF0)) return failNow();
            v |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
            if (!(b & 0x80)) return true;
        }
        return failNow();
    }
    bool str(std::string& s, std::size_t maxLength) {
        std::uint32_t n;
        if (!varint(n)) return false;
        // Both checks come before the copy, so a false length cannot cause a large allocation, and
        // `s` keeps its old content on failure.
        if (n > maxLength || !need(n)) return failNow();
        s.assign(reinterpret_cast<const char*>(in_.data() + pos_), n);
        pos_ += n;
        return true;
    }
    bool span(std::size_t n, ByteSpan& out) {
        if (!need(n)) return false;
        // A view into the reader's input, not a copy: valid only as long as those bytes are.
        out = in_.subspan(pos_, n);
        pos_ += n;
        return true;
    }

private:
    bool need(std::size_t n) {
        // pos_ never passes the size, so the subtraction cannot wrap, whereas pos_ + n could for a
        // huge n.
        if (failed_ || in_.size() - pos_ < n) return failNow();
        return true;
    }
    bool failNow() {
        failed_ = true;
        return false;
    }

    ByteSpan in_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

}  // namespace st
