/*
 * Builds length-prefixed socket frames and cuts a received byte stream back into them. FrameReader
 * keeps unread bytes in one buffer with a read position: feed() appends, and next() is called
 * until it returns nothing. An oversized length puts the reader in a failed state in which both do
 * nothing until reset().
 */
#include "engine/services/Frame.h"

#include "engine/base/Log.h"

namespace engine {
namespace frame {

void encodeTo(std::string& out, uint16_t id, std::string_view body) {
    const uint32_t n = uint32_t(body.size());
    // The length is big-endian: a body of 258 bytes starts 00 00 01 02.
    const char h[kHeaderSize] = {
        char(n >> 24), char(n >> 16), char(n >> 8), char(n), char(id >> 8), char(id), 0, 0, 0, 0};
    out.append(h, kHeaderSize);
    out.append(body);
}

std::string encode(uint16_t id, std::string_view body) {
    std::string out;
    out.reserve(kHeaderSize + body.size());
    encodeTo(out, id, body);
    return out;
}

void FrameReader::feed(std::string_view bytes) {
    if (failed_) return;
    // Drop what was consumed, once per feed, before appending.
    if (pos_ > 0) {
        if (pos_ == buf_.size()) {
            buf_.clear();
        } else {
            // This shifts the buffer, which is why body views handed out by next() end here.
            buf_.erase(0, pos_);
        }
        pos_ = 0;
    }
    buf_.append(bytes);
}

std::optional<Frame> FrameReader::next() {
    if (failed_) return std::nullopt;
    const size_t avail = buf_.size() - pos_;
    if (avail < kHeaderSize) return std::nullopt;
    const auto* p = reinterpret_cast<const unsigned char*>(buf_.data() + pos_);
    const uint32_t len = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    // Checked before waiting for the body, so an absurd length never makes the buffer grow towards
    // it.
    if (len > kMaxBody) {
        failed_ = true;
        error_ = "frame body of " + std::to_string(len) + " bytes exceeds the limit";
        log("socket frame rejected: ", error_);
        return std::nullopt;
    }
    if (avail < kHeaderSize + len) return std::nullopt;
    Frame f;
    f.id = uint16_t((uint16_t(p[4]) << 8) | p[5]);
    // The body is a view into buf_, not a copy; moving pos_ past it leaves the bytes in place.
    f.body = std::string_view(buf_.data() + pos_ + kHeaderSize, len);
    pos_ += kHeaderSize + len;
    return f;
}

void FrameReader::reset() {
    buf_.clear();
    pos_ = 0;
    failed_ = false;
    error_.clear();
}

}  // namespace frame
}  // namespace engine
