/*
 * Plays back connection results and incoming bytes from a state object that the socket shares with
 * the test. The factory hands out prepared states first, in the order they were queued, and makes
 * blank ones after that. Connecting, reading and closing all move the same connected flag, which
 * decides whether reads and writes go through.
 */
#include "tests/support/FakeTcp.h"

namespace engine {

ConnectStatus FakeTcpSocket::connect(const std::string& host, int port) {
    FakeTcpState& s = *s_;
    ++s.connectCalls;
    // A new host or port drops the old connection, so an unscripted connect answers Connected
    // again, not AlreadyConnected.
    if (host != s.host || port != s.port) {
        s.connected = false;
        s.host = host;
        s.port = port;
    }
    s.shutdownCalled = false;
    s.closed = false;
    ConnectStatus st;
    if (!s.connectAnswers.empty()) {
        st = s.connectAnswers.front();
        s.connectAnswers.pop_front();
    } else {
        st = s.connected ? ConnectStatus::AlreadyConnected : ConnectStatus::Connected;
    }
    // Other scripted statuses leave the flag as it was.
    if (st == ConnectStatus::Connected || st == ConnectStatus::AlreadyConnected) s.connected = true;
    else if (st == ConnectStatus::Failed) s.connected = false;
    return st;
}

ReadResult FakeTcpSocket::read(size_t maxBytes) {
    FakeTcpState& s = *s_;
    if (!s.connected) return {ReadStatus::NotConnected, {}};
    if (s.reads.empty()) return {ReadStatus::Data, {}};
    // With maxBytes 4, a 10-byte entry comes out as 4, 4 and 2 bytes. Its own status arrives only
    // with the last part; earlier parts say Data.
    if (s.reads.front().bytes.size() > maxBytes) {
        ReadResult part{ReadStatus::Data, s.reads.front().bytes.substr(0, maxBytes)};
        s.reads.front().bytes.erase(0, maxBytes);
        return part;
    }
    ReadResult r = std::move(s.reads.front());
    s.reads.pop_front();
    // Entries queued behind a close stay unread until a connect succeeds again.
    if (r.status != ReadStatus::Data) s.connected = false;
    return r;
}

bool FakeTcpSocket::write(std::string_view bytes) {
    if (!s_->connected) return false;
    s_->written.append(bytes);
    return true;
}

void FakeTcpSocket::shutdown() {
    s_->shutdownCalled = true;
    s_->connected = false;
}

void FakeTcpSocket::close() {
    s_->closed = true;
    s_->connected = false;
}

TcpSocketFactory FakeTcpNetwork::factory() {
    // The lambda holds a bare this, so the network must outlive the factory.
    return [this]() -> std::unique_ptr<TcpSocket> {
        std::shared_ptr<FakeTcpState> st;
        if (!prepared_.empty()) {
            st = prepared_.front();
            prepared_.pop_front();
        } else {
            st = std::make_shared<FakeTcpState>();
        }
        sockets_.push_back(st);
        return std::make_unique<FakeTcpSocket>(st);
    };
}

std::shared_ptr<FakeTcpState> FakeTcpNetwork::prepareNext() {
    auto st = std::make_shared<FakeTcpState>();
    prepared_.push_back(st);
    return st;
}

}  // namespace engine
