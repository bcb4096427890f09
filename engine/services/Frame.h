#pragma once
// The socket frame shared by both game sockets and the local test server:
// 4-byte big-endian body length (body only), 2-byte big-endian message id,
// 4 reserved bytes (sent as zero, ignored on receipt), then the AMF3 body.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
namespace frame {

constexpr size_t kHeaderSize = 10;
// A body longer than this is treated as a broken stream (the peer is not speaking
// our protocol or is hostile); the caller closes the connection.
constexpr uint32_t kMaxBody = 4 * 1024 * 1024;

std::string encode(uint16_t id, std::string_view body);
// Appends one frame to out.
void encodeTo(std::string& out, uint16_t id, std::string_view body);

struct Frame {
    uint16_t id = 0;
    std::string_view body;  // valid until the next feed() or reset()
};

// Splits a byte stream into frames. Bytes may arrive in any pieces: several frames
// in one feed, a frame split at any byte. Consumed bytes are dropped in bulk on
// the next feed, never per frame.
class FrameReader {
public:
    void feed(std::string_view bytes);

    // The next whole frame, or nothing when more bytes are needed or the stream
    // failed (see failed()).
    std::optional<Frame> next();

    // A header announced a body above kMaxBody: fatal, the stream cannot be
    // resynchronised; next() returns nothing until reset().
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }

    // Bytes received but not yet returned as frames.
    size_t buffered() const { return buf_.size() - pos_; }
    void reset();

private:
    std::string buf_;
    size_t pos_ = 0;
    bool failed_ = false;
    std::string error_;
};

}  // namespace frame
}  // namespace engine
