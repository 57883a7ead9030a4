/*
 * Serves a table of named integers as JSON at the path /.json, over HTTP or HTTPS: a GET returns
 * the whole table or an ordered query of it, and a PATCH merges members into it. Each accepted
 * socket becomes a Channel, wrapped in a Connection that reads the header block ahead. The serving
 * loop answers oversized or badly framed requests with a raw reply and passes the rest to httplib,
 * which routes them to handlers that check everything before they touch the table. Start prepares
 * TLS, the table and the listener in that order; Stop raises a flag the serving loops poll and
 * joins the listener before the table goes. ServeBytes runs the same loop over memory.
 */
#include "server/RankingServer.h"

#include "engine/core/Log.h"
#include "engine/json/JsonValue.h"
#include "server/RankingTable.h"

#include <httplib.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>

namespace ranking {

using engine::Status;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kJsonType = "application/json; charset=utf-8";
// Requests one connection may carry before it is closed.
constexpr size_t kRequestsPerConnection = 10000;

// Set by a handler whose request leaves unread bytes on the connection: it is closed after the reply.
thread_local bool t_closeAfterReply = false;

// The phrase serves both the raw status line and the JSON body the error handler fills in. A
// status outside the list falls back by class: 418 gives "Bad Request", 502 gives "Internal Server
// Error".
const char* Reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 400: return "Bad Request";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 408: return "Request Timeout";
        case 411: return "Length Required";
        case 413: return "Payload Too Large";
        case 414: return "URI Too Long";
        case 416: return "Range Not Satisfiable";
        case 431: return "Request Header Fields Too Large";
        case 500: return "Internal Server Error";
        case 503: return "Service Unavailable";
        default: return status < 500 ? "Bad Request" : "Internal Server Error";
    }
}

// The message can carry text from the client, such as a path or a parameter name, so it is
// appended as a JSON string and not pasted between quotes.
std::string ErrorBody(std::string_view message) {
    std::string out = "{\"error\":";
    AppendJsonString(out, message);
    out += '}';
    return out;
}

// Setting a body here also keeps the error handler in Front from replacing the message, since that
// handler fills in empty bodies only.
void Refuse(httplib::Response& res, int status, std::string_view message) {
    res.status = status;
    res.set_content(ErrorBody(message), kJsonType);
}

// A whole reply for the requests refused before the library reads them.
std::string RawReply(int status, std::string_view message) {
    // Built first because Content-Length must state its size in bytes. The reply announces
    // "Connection: close", so a caller has to drop the connection after sending it.
    const std::string body = ErrorBody(message);
    return "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\nContent-Type: " + kJsonType +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// The bytes of one connection, with deadlines.

class Channel {
public:
    virtual ~Channel() = default;
    /// Up to `size` bytes, waiting no later than `deadline`: 0 at the end of the stream, -1 on an
    /// error or at the deadline.
    virtual ssize_t Read(char* data, size_t size, Clock::time_point deadline) = 0;
    /// All `size` bytes by `deadline`, or -1.
    virtual ssize_t Write(const char* data, size_t size, Clock::time_point deadline) = 0;
    /// Whether bytes (or the end of the stream) can be read before `deadline`.
    virtual bool WaitReadable(Clock::time_point deadline) = 0;
    // These defaults suit a channel with no descriptor behind it: no socket, and loopback with
    // port 0 at both ends.
    virtual int Socket() const { return -1; }
    virtual void Peer(std::string& ip, int& port) const {
        ip = "127.0.0.1";
        port = 0;
    }
    virtual void Local(std::string& ip, int& port) const {
        ip = "127.0.0.1";
        port = 0;
    }
};

// A deadline already past gives 0, so poll checks once without sleeping. The cap keeps the value
// within an int: with 90 seconds left this returns 60000, and PollFor goes round again for the
// other 30 seconds.
int MillisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return int(std::clamp<long long>(left, 0, 60'000));
}

// An error or hang-up on the descriptor also makes poll return above 0 and counts as ready, so the
// read or write that follows is the one to report it. A signal restarts the wait with the time
// that is still left, not with the full time.
bool PollFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, MillisecondsLeft(deadline));
        if (r > 0) return true;
        if (r == 0) {
            if (Clock::now() >= deadline) return false;
            continue;  // a wait capped below the deadline
        }
        if (errno != EINTR) return false;
    }
}

// Ports arrive in network byte order and are converted. A family other than IPv4 and IPv6 leaves
// the port as it was and the text empty.
void Address(const sockaddr_storage& a, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (a.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(a);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (a.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(a);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

// A socket of the listener, plain or TLS, made non-blocking so that every wait has its deadline.
class SocketChannel final : public Channel {
public:
    // Takes over the descriptor: the destructor closes it. With a null context the channel stays
    // plain, and ssl_ being null is what each later method tests to choose its path.
    SocketChannel(int fd, SSL_CTX* tls) : fd_(fd) {
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL, 0) | O_NONBLOCK);
        // Turns off the kernel's gathering of small writes, which could otherwise hold back a
        // short reply until earlier data is acknowledged.
        const int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (tls) {
            ssl_ = SSL_new(tls);
            if (ssl_) SSL_set_fd(ssl_, fd_);
        }
    }
    // The close notice may be sent only once the handshake has finished, hence the test of
    // secured_. The TLS object goes before the descriptor it writes to; freeing it does not close
    // the descriptor, because SSL_set_fd leaves ownership here.
    ~SocketChannel() override {
        if (ssl_) {
            if (secured_) SSL_shutdown(ssl_);  // one close notice, not waiting for the peer's
            SSL_free(ssl_);
        }
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
    }

    bool IsTls() const { return ssl_ != nullptr; }

    // Repeats SSL_accept until it finishes, waiting between tries for the direction OpenSSL asks
    // for. The error queue belongs to the thread and SSL_get_error looks at it, so an entry left
    // by an earlier call would distort the answer; the read and write loops clear it for the same
    // reason. A plain channel returns false, so callers test IsTls first.
    bool Handshake(Clock::time_point deadline) {
        if (!ssl_) return false;
        for (;;) {
            ERR_clear_error();
            const int r = SSL_accept(ssl_);
            if (r == 1) return secured_ = true;
            if (!WaitFor(SSL_get_error(ssl_, r), deadline)) return false;
        }
    }

    // Tries the socket first and waits only when it has nothing to give, so data that is already
    // there costs no poll. An interrupted call is simply repeated, and an orderly close by the
    // peer comes back as 0.
    ssize_t Read(char* data, size_t size, Clock::time_point deadline) override {
        if (!ssl_) {
            for (;;) {
                const ssize_t n = ::recv(fd_, data, size, 0);
                if (n >= 0) return n;
                if (errno == EINTR) continue;
                if ((errno != EAGAIN && errno != EWOULDBLOCK) || !PollFor(fd_, POLLIN, deadline)) return -1;
            }
        }
        // A TLS read can need the socket to become writable, so WaitFor picks the direction from
        // the error code. The peer's close notice is reported as the end of the stream, while a
        // failure or a missed deadline gives -1.
        for (;;) {
            ERR_clear_error();
            size_t got = 0;
            const int r = SSL_read_ex(ssl_, data, size, &got);
            if (r == 1) return ssize_t(got);
            const int e = SSL_get_error(ssl_, r);
            if (e == SSL_ERROR_ZERO_RETURN) return 0;
            if (!WaitFor(e, deadline)) return -1;
        }
    }

    // Keeps going until every byte is taken, since the socket may accept a part: of 10000 bytes
    // with 4096 accepted, the next call sends 5904 starting at offset 4096. The deadline covers
    // the whole loop and is not renewed by progress. MSG_NOSIGNAL turns a departed peer into an
    // error instead of a SIGPIPE.
    ssize_t Write(const char* data, size_t size, Clock::time_point deadline) override {
        size_t done = 0;
        while (done < size) {
            if (!ssl_) {
                const ssize_t n = ::send(fd_, data + done, size - done, MSG_NOSIGNAL);
                if (n > 0) {
                    done += size_t(n);
                    continue;
                }
                if (n < 0 && errno == EINTR) continue;
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && PollFor(fd_, POLLOUT, deadline)) continue;
                return -1;
            }
            // After a wait the call is repeated with the same pointer and length, because done
            // moves only on success; OpenSSL requires that of a retried write. With partial writes
            // enabled in MakeTls, put may be less than what was offered.
            ERR_clear_error();
            size_t put = 0;
            const int r = SSL_write_ex(ssl_, data + done, size - done, &put);
            if (r == 1) {
                done += put;
                continue;
            }
            if (!WaitFor(SSL_get_error(ssl_, r), deadline)) return -1;
        }
        return ssize_t(size);
    }

    bool WaitReadable(Clock::time_point deadline) override {
        // OpenSSL may already hold decrypted bytes that have left the socket. Poll cannot see
        // them, so without this test the wait could run to its deadline although a request is at
        // hand.
        if (ssl_ && SSL_pending(ssl_) > 0) return true;
        return PollFor(fd_, POLLIN, deadline);
    }

    int Socket() const override { return fd_; }
    // When the system call fails, both arguments keep the values the caller gave them.
    void Peer(std::string& ip, int& port) const override {
        sockaddr_storage a{};
        socklen_t len = sizeof a;
        if (::getpeername(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0) Address(a, ip, port);
    }
    void Local(std::string& ip, int& port) const override {
        sockaddr_storage a{};
        socklen_t len = sizeof a;
        if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0) Address(a, ip, port);
    }

private:
    // Turns OpenSSL's "try again" codes into a wait on the socket. Other codes give false, which
    // the callers treat as the end of the attempt.
    bool WaitFor(int sslError, Clock::time_point deadline) {
        if (sslError == SSL_ERROR_WANT_READ) return PollFor(fd_, POLLIN, deadline);
        if (sslError == SSL_ERROR_WANT_WRITE) return PollFor(fd_, POLLOUT, deadline);
        return false;
    }

    int fd_;
    SSL* ssl_ = nullptr;
    bool secured_ = false;
};

// A connection whose bytes are given at once; what is answered is collected.
class MemoryChannel final : public Channel {
public:
    // Keeps a view, not a copy, so the input must outlive the channel.
    explicit MemoryChannel(std::string_view input) : input_(input) {}
    // Once the input is used up n is 0, which callers read as the end of the stream. That is how a
    // serving loop over memory comes to its end.
    ssize_t Read(char* data, size_t size, Clock::time_point) override {
        const size_t n = std::min(size, input_.size());
        std::memcpy(data, input_.data(), n);
        input_.remove_prefix(n);
        return ssize_t(n);
    }
    ssize_t Write(const char* data, size_t size, Clock::time_point) override {
        output_.append(data, size);
        return ssize_t(size);
    }
    // True even with no input left: the serving loop then goes on to read, meets the end of the
    // stream and returns at once, instead of sitting out the idle time.
    bool WaitReadable(Clock::time_point) override { return true; }
    std::string& Output() { return output_; }

private:
    std::string_view input_;
    std::string output_;
};

// The library's view of a connection: bytes read ahead (the header block, and whatever followed
// it) are handed out first.
class Connection final : public httplib::Stream {
public:
    // Closed stands for the end of the stream, an error and a missed deadline alike; the serving
    // loop sends no reply for it.
    enum class Head { Complete, TooLarge, Closed };

    Connection(Channel& channel, const ServerOptions& options) : channel_(channel), options_(options) {}

    // Called once before each request. The read deadline is set here and covers header and body
    // together, so a client sending a byte at a time gains no extra time. The write deadline is
    // cleared so that it starts with the first byte of the reply. The failure flag is not cleared,
    // because a failed connection is not used again.
    void BeginRequest() {
        const auto timeout = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options_.requestTimeoutSeconds));
        readDeadline_ = Clock::now() + timeout;
        writeDeadline_.reset();
        readThisRequest_ = 0;
        // The library's own reads stop at what a whole request of the largest allowed size can take.
        readBudget_ = options_.maxHeaderBytes + 2 * options_.maxBodyBytes + (64u << 10);
    }

    bool HasBuffered() const { return ahead_ < buffer_.size(); }
    bool Failed() const { return failed_; }

    /// Reads until the buffer holds a whole header block.
    Head ReadHead() {
        // Drops what the previous request consumed but keeps the bytes behind it, which are the
        // start of a request the client sent without waiting. The offset returns to 0 so that the
        // library can read this header block from its first byte.
        if (ahead_ > 0) {
            buffer_.erase(0, ahead_);
            ahead_ = 0;
        }
        size_t searched = 0;
        for (;;) {
            // The blank line may be split between two chunks, so the search backs up three bytes.
            // If 100 bytes were searched and the last three were the start of the terminator, the
            // next search begins at 97 and finds it whole.
            const size_t end = buffer_.find("\r\n\r\n", searched > 3 ? searched - 3 : 0);
            if (end != std::string::npos) {
                headEnd_ = end + 4;
                // The size includes the terminator but not body bytes that came in the same chunk.
                // The check on the buffer size further down covers a header that has not ended
                // yet, so the buffer can pass the limit by at most one chunk.
                return headEnd_ > options_.maxHeaderBytes ? Head::TooLarge : Head::Complete;
            }
            if (buffer_.size() > options_.maxHeaderBytes) return Head::TooLarge;
            searched = buffer_.size();
            char chunk[4096];
            const ssize_t n = channel_.Read(chunk, sizeof chunk, readDeadline_);
            if (n <= 0) return Head::Closed;
            buffer_.append(chunk, size_t(n));
        }
    }
    /// The header block just read (request line included).
    std::string_view HeadText() const { return std::string_view(buffer_).substr(0, headEnd_); }

    bool WriteRaw(const std::string& bytes) { return write(bytes.data(), bytes.size()) == ssize_t(bytes.size()); }

    // httplib::Stream
    bool is_readable() const override { return HasBuffered() || channel_.WaitReadable(readDeadline_); }
    bool is_writable() const override { return !failed_; }
    // Serves buffered bytes first and does not top them up from the channel, so a call may return
    // less than asked. The end of the stream is passed on as 0 and does not mark the connection as
    // failed.
    ssize_t read(char* ptr, size_t size) override {
        if (HasBuffered()) {
            const size_t n = std::min(size, buffer_.size() - ahead_);
            std::memcpy(ptr, buffer_.data() + ahead_, n);
            ahead_ += n;
            return ssize_t(n);
        }
        // Counts bytes fetched by this method, not those ReadHead took. With limits of 8192 header
        // and 1024 body bytes the budget is 8192 + 2048 + 65536 = 75776; the last read is trimmed
        // to what remains, and the next one fails.
        if (readThisRequest_ >= readBudget_) return Fail();
        const ssize_t n = channel_.Read(ptr, std::min(size, readBudget_ - readThisRequest_), readDeadline_);
        if (n < 0) return Fail();
        readThisRequest_ += size_t(n);
        return n;
    }
    // The first write of a request starts the clock, and later writes share that deadline, so a
    // slow handler does not eat into the time for sending. After a failure nothing more is sent,
    // since the peer may have received half a reply.
    ssize_t write(const char* ptr, size_t size) override {
        if (failed_) return -1;
        if (!writeDeadline_) {
            const auto timeout = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options_.requestTimeoutSeconds));
            writeDeadline_ = Clock::now() + timeout;
        }
        const ssize_t n = channel_.Write(ptr, size, *writeDeadline_);
        return n < 0 ? Fail() : n;
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override { channel_.Peer(ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { channel_.Local(ip, port); }
    socket_t socket() const override { return channel_.Socket(); }

private:
    // The failure is remembered so that the serving loop drops the connection after the library
    // returns, whatever the library made of the -1.
    ssize_t Fail() {
        failed_ = true;
        return -1;
    }

    Channel& channel_;
    const ServerOptions& options_;
    std::string buffer_;
    size_t ahead_ = 0;    // bytes of buffer_ already handed out
    size_t headEnd_ = 0;  // the end of the header block in buffer_
    Clock::time_point readDeadline_{};
    // Empty until the first write of the current request.
    std::optional<Clock::time_point> writeDeadline_;
    size_t readThisRequest_ = 0, readBudget_ = 0;
    bool failed_ = false;
};

// What a header block says before the library reads the request.

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // Comparing the sizes first keeps std::equal from running past the end of b. The casts are
    // needed because tolower is undefined for negative character values.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower((unsigned char)x) == std::tolower((unsigned char)y); });
}

// The method is a view into the connection's buffer, so these facts must be used before that
// buffer changes with the next header block.
struct HeadFacts {
    std::string_view method;
    bool hasBody = false;                 // a length above 0, chunks or an encoding
    bool chunked = false;
    std::optional<uint64_t> length;       // the declared Content-Length; max when unreadable
};

// Walks the header block line by line, looking at just the three headers that tell how a body is
// framed. Lines without a colon, such as the blank one at the end, are skipped.
HeadFacts ReadFacts(std::string_view head) {
    HeadFacts facts;
    const size_t lineEnd = head.find("\r\n");
    const std::string_view requestLine = head.substr(0, lineEnd);
    facts.method = requestLine.substr(0, requestLine.find(' '));
    size_t at = lineEnd == std::string_view::npos ? head.size() : lineEnd + 2;
    while (at < head.size()) {
        size_t end = head.find("\r\n", at);
        if (end == std::string_view::npos) end = head.size();
        const std::string_view line = head.substr(at, end - at);
        at = end + 2;
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        std::string_view name = line.substr(0, colon), value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
        if (EqualsIgnoringCase(name, "Content-Length")) {
            // The whole value must be digits: "12a" stops early and an empty value does not parse,
            // and both become the largest number, which the body limit then refuses. When the
            // header is repeated the larger value wins, so 10 and 20 count as 20.
            uint64_t n = 0;
            auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            if (ec != std::errc() || p != value.data() + value.size()) n = UINT64_MAX;
            facts.length = facts.length ? std::max(*facts.length, n) : n;
            if (n > 0) facts.hasBody = true;
        } else if (EqualsIgnoringCase(name, "Transfer-Encoding")) {
            facts.hasBody = facts.chunked = true;
        } else if (EqualsIgnoringCase(name, "Content-Encoding")) {
            facts.hasBody = true;
        }
    }
    return facts;
}

// The rules of the REST subset.

std::optional<Bound> ReadBound(const std::string& text) {
    // The text is JSON, so a string needs its quotes: "bob" in quotes is a string bound, the bare
    // word fails to parse and gives nothing. Arrays and objects both end up as the Object kind,
    // without their content.
    const engine::Result<engine::Value> parsed = engine::ParseJson(text);
    if (!parsed) return std::nullopt;
    const engine::Value& v = *parsed;
    Bound b;
    switch (v.GetKind()) {
        case engine::Value::Kind::Null: b.kind = Bound::Kind::Null; break;
        case engine::Value::Kind::Bool: b.kind = v.AsBool() ? Bound::Kind::True : Bound::Kind::False; break;
        case engine::Value::Kind::Number:
            b.kind = Bound::Kind::Number;
            b.number = v.AsNumber();
            break;
        case engine::Value::Kind::String:
            b.kind = Bound::Kind::String;
            b.text = v.AsString();
            break;
        default: b.kind = Bound::Kind::Object; break;
    }
    return b;
}

// Reads the query parameters; empty when fine, else the message of a 400.
std::string ReadQuery(const httplib::Params& params, bool& ordered, Query& q) {
    // With an empty return, this flag tells the caller which reply to build: false means the whole
    // table, true means that q holds a query to run. When a message is returned, q may be partly
    // filled and must not be used.
    ordered = false;
    std::optional<std::string> orderBy;
    bool others = false;
    for (const auto& [key, value] : params) {
        // The parameters are a multimap, so a repeated key shows up as several entries; without
        // this test a later one would silently replace an earlier one.
        if (params.count(key) > 1) return "query parameter " + key + " is given more than once";
        if (key == "orderBy") {
            orderBy = value;
        } else if (key == "limitToFirst" || key == "limitToLast") {
            others = true;
            // Parsing into an unsigned number rejects a minus sign, and comparing the end pointer
            // rejects trailing text such as "10x". Zero is refused because limitToFirst and
            // limitToLast use it to mean "no limit".
            uint64_t n = 0;
            auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            if (ec != std::errc() || p != value.data() + value.size() || n == 0 || n > uint64_t(kMaxRecord))
                return key + " must be a positive integer";
            (key == "limitToFirst" ? q.limitToFirst : q.limitToLast) = size_t(n);
        } else if (key == "startAt" || key == "endAt" || key == "equalTo") {
            others = true;
            std::optional<Bound> b = ReadBound(value);
            if (!b) return key + " must be a JSON value";
            // equalTo sets both ends: equalTo=5 becomes the range from 5 to 5. This is why it
            // cannot be combined with startAt or endAt, which write to the same fields.
            if (key != "endAt") q.hasStart = true, q.start = *b;
            if (key != "startAt") q.hasEnd = true, q.end = *b;
        } else {
            return "unknown query parameter " + key;
        }
    }
    if (params.count("equalTo") && (params.count("startAt") || params.count("endAt")))
        return "equalTo cannot be used with startAt or endAt";
    if (q.limitToFirst && q.limitToLast) return "limitToFirst and limitToLast cannot be used together";
    // No parameters at all is a valid request for the whole table, reported by an empty message
    // while ordered stays false.
    if (!orderBy) return others ? "orderBy must be defined when other query parameters are defined" : std::string();
    // The value is compared in its JSON form, so the quotes are part of it: orderBy="$key" is
    // accepted and orderBy=$key is not.
    if (*orderBy == "\"$value\"") q.order = Query::Order::Value;
    else if (*orderBy == "\"$key\"") q.order = Query::Order::Key;
    else return "orderBy must be \"$value\" or \"$key\"";
    // In key order the bounds are compared with names, so other kinds are refused. In value order
    // each kind of bound is let through.
    if (q.order == Query::Order::Key && ((q.hasStart && q.start.kind != Bound::Kind::String) || (q.hasEnd && q.end.kind != Bound::Kind::String)))
        return "orderBy \"$key\" takes strings for startAt, endAt and equalTo";
    ordered = true;
    return {};
}

// The members of a PATCH body, or the message of a 400.
std::string ReadPatch(const std::string& body, std::vector<Entry>& entries, std::string& reply) {
    // Checks the members in turn and builds the entries and the echoed reply side by side. One bad
    // member fails the whole body, and since the caller merges only after an empty return, a PATCH
    // is not applied in part.
    const engine::Result<engine::Value> parsed = engine::ParseJson(body);
    if (!parsed) return "body is not JSON: " + parsed.Message();
    const engine::Value& v = *parsed;
    if (!v.IsObject()) return "body must be a JSON object";
    entries.reserve(v.AsObject().size());
    reply = "{";
    for (const auto& [name, value] : v.AsObject()) {
        if (std::string why = NameProblem(name); !why.empty()) return why;
        if (!value.IsNumber()) return "value of a member must be an integer from 0 to 2147483647";
        const double n = value.AsNumber();
        // Written as a negated range so that a NaN, for which both comparisons are false, is
        // refused too. 3.0 passes, 3.5 and -1 do not; the range check also ensures that the cast
        // to int32_t fits.
        if (!(n >= 0 && n <= double(kMaxRecord)) || n != std::floor(n))
            return "value of a member must be an integer from 0 to 2147483647";
        entries.push_back(Entry{name, int32_t(n)});
        // A length of 1 means that just the opening brace is there, so the first member gets no
        // comma: {"a":1,"b":2}. Numbers are written from the integer, so 3.0 comes back as 3.
        if (reply.size() > 1) reply += ',';
        AppendJsonString(reply, name);
        reply += ':';
        reply += std::to_string(int32_t(n));
    }
    reply += '}';
    return {};
}

// The library has already split off the query string, so /.json?orderBy=... matches as well.
bool IsRoot(const httplib::Request& req) { return req.path == "/.json"; }

}  // namespace

// httplib serves each accepted socket through process_and_close_socket; ours reads the header block
// itself (sizes, deadlines, TLS) and then lets the library parse and route the request.
class Front final : public httplib::Server {
public:
    // Options, table and the stop flag are kept by reference and the TLS context as a borrowed
    // pointer, so they all have to outlive this object. A null context means plain HTTP.
    Front(const ServerOptions& options, RankingTable& table, SSL_CTX* tls, const std::atomic<bool>& stopping)
        : options_(options), table_(table), tls_(tls), stopping_(stopping) {
        // A worker stays with one connection until it closes, so this number is also how many
        // connections are served at once; others wait in the pool's queue. The library takes
        // ownership of the pool.
        const int threads = std::max(1, options.threads);
        new_task_queue = [threads] { return new httplib::ThreadPool(size_t(threads)); };
        set_payload_max_length(options.maxBodyBytes);
        // Only what the library writes in its Keep-Alive header: ServeConnection keeps these limits.
        set_keep_alive_max_count(kRequestsPerConnection);
        set_keep_alive_timeout(std::max<time_t>(1, time_t(options.idleTimeoutSeconds)));
        // Runs for error statuses, including those the library sets by itself, so that they too
        // get a JSON body. Messages written by the handlers are left alone.
        set_error_handler([](const httplib::Request&, httplib::Response& res) {
            if (res.body.empty()) Refuse(res, res.status, Reason(res.status));
        });
        set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
            Refuse(res, 500, "internal error");
        });
        // The patterns match every path, so an unknown one reaches the handlers and gets their
        // JSON 404.
        Get(".*", [this](const httplib::Request& req, httplib::Response& res) { OnGet(req, res); });
        // The library calls the content-reader handlers for requests with a body, the others without.
        Patch(".*", [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& read) { OnPatch(req, res, &read); });
        Patch(".*", [this](const httplib::Request& req, httplib::Response& res) { OnPatch(req, res, nullptr); });
        const auto refuse = [](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader&) {
            t_closeAfterReply = true;  // its body is left unread
            OnOtherMethod(req, res);
        };
        // With no body there is nothing left unread, so the connection can carry another request.
        const auto refuseBodiless = [](const httplib::Request& req, httplib::Response& res) { OnOtherMethod(req, res); };
        Post(".*", refuse);
        Put(".*", refuse);
        Delete(".*", refuse);
        Post(".*", refuseBodiless);
        Put(".*", refuseBodiless);
        Delete(".*", refuseBodiless);
        // One handler is enough here: an OPTIONS request with a body is turned away in
        // ServeConnection.
        Options(".*", [](const httplib::Request& req, httplib::Response& res) { OnOtherMethod(req, res); });
    }

    /// The library listens with a backlog of 5: a burst of clients connecting at once would see
    /// their connections dropped and retried a second later. Listening again widens it.
    void WidenBacklog() { ::listen(svr_sock_, SOMAXCONN); }

    // Serves requests in turn on one connection until the client leaves, the idle time passes, a
    // stop is asked for, a request breaks the framing rules or the request limit is reached. It
    // knows nothing about sockets, which lets the memory channel use it too.
    void ServeConnection(Channel& channel) {
        Connection conn(channel, options_);
        const auto idle = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options_.idleTimeoutSeconds));
        for (size_t served = 0; served < kRequestsPerConnection; ++served) {
            // Between requests the connection waits in short steps, so a stop is not held up.
            if (!conn.HasBuffered()) {
                // The idle time applies only when no bytes are buffered; a request that came along
                // with the previous one is taken up at once. The stop flag is looked at about
                // every 50 ms.
                const auto until = Clock::now() + idle;
                bool ready = false;
                while (!ready && !stopping_ && Clock::now() < until)
                    ready = channel.WaitReadable(std::min(until, Clock::now() + std::chrono::milliseconds(50)));
                if (!ready) return;
            }
            // Starts the request's deadline after the first bytes have arrived, so idle waiting
            // does not count against it.
            conn.BeginRequest();
            const Connection::Head head = conn.ReadHead();
            if (head == Connection::Head::Closed) return;
            if (head == Connection::Head::TooLarge) {
                conn.WriteRaw(RawReply(431, "request headers are larger than " + std::to_string(options_.maxHeaderBytes) + " bytes"));
                return;
            }
            const HeadFacts facts = ReadFacts(conn.HeadText());
            // A declared length equal to the limit still passes. The refusal comes before any more
            // of the body is read, so the connection must close: the unread bytes would otherwise
            // be taken for the next request.
            if (facts.length && *facts.length > options_.maxBodyBytes) {
                conn.WriteRaw(RawReply(413, "body is larger than " + std::to_string(options_.maxBodyBytes) + " bytes"));
                return;
            }
            // These four methods have handlers that accept a body reader. A body on another method
            // is refused and the connection closed, so its bytes cannot be mistaken for a new
            // request.
            if (facts.hasBody && facts.method != "PATCH" && facts.method != "PUT" && facts.method != "POST" && facts.method != "DELETE") {
                conn.WriteRaw(RawReply(400, "only a PATCH carries a body"));
                return;
            }
            // The library would read a body of no declared length up to the end of the connection.
            if (facts.method == "PATCH" && !facts.length && !facts.chunked) {
                conn.WriteRaw(RawReply(411, "a PATCH needs a Content-Length"));
                return;
            }
            // The flag belongs to the thread, and a pool thread serves many requests, so a value
            // left by the previous one must not carry over.
            t_closeAfterReply = false;
            bool closed = false;
            // The second argument asks the library to announce the close in its reply, for the
            // last permitted request or during a stop. Afterwards each condition that leaves the
            // stream unfit for another request, or unwanted, ends the loop.
            const bool ok = process_request(conn, served + 1 == kRequestsPerConnection || stopping_, closed, {});
            if (!ok || closed || t_closeAfterReply || conn.Failed() || stopping_) return;
        }
    }

private:
    // Runs on a pool thread for each accepted socket. The TLS handshake gets its own deadline of
    // one request timeout, and a connection that fails it is closed without a reply.
    bool process_and_close_socket(socket_t sock) override {
        BlockBrokenPipe();
        {
            // The inner block matters: the channel's destructor may still write the TLS close
            // notice and so raise SIGPIPE. It has to run before the pending signal is collected
            // below.
            SocketChannel channel(sock, tls_);
            const auto timeout = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options_.requestTimeoutSeconds));
            if (!channel.IsTls() || channel.Handshake(Clock::now() + timeout)) ServeConnection(channel);
        }
        // A TLS write to a peer that left raises SIGPIPE on this thread, where it is blocked: take it.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        const timespec none{0, 0};
        // With a zero timeout this collects what is pending and stops as soon as nothing is, so it
        // does not wait.
        while (sigtimedwait(&pipe, nullptr, &none) > 0) {}
        return true;
    }

    // The signal mask belongs to the thread, so it is set once for each pool thread and
    // remembered. It must be in place before the first TLS write, as SIGPIPE ends the process by
    // default.
    static void BlockBrokenPipe() {
        thread_local bool blocked = false;
        if (blocked) return;
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        blocked = true;
    }

    void OnGet(const httplib::Request& req, httplib::Response& res) {
        // The path is cut to 200 bytes so that a long request does not produce an equally long
        // error.
        if (!IsRoot(req)) return Refuse(res, 404, "no such path: " + req.path.substr(0, 200));
        Query query;
        bool ordered = false;
        if (std::string why = ReadQuery(req.params, ordered, query); !why.empty()) return Refuse(res, 400, why);
        res.status = 200;
        if (!ordered) {
            // Holding the shared pointer in the provider avoids copying the table's text into each
            // reply, and keeps this text alive until it has been sent.
            const std::shared_ptr<const std::string> text = table_.WholeText();
            // The reply is written from the shared text, which lives as long as the provider.
            res.set_content_provider(text->size(), kJsonType, [text](size_t offset, size_t length, httplib::DataSink& sink) {
                return sink.write(text->data() + offset, length);
            });
            return;
        }
        res.set_content(table_.QueryText(query), kJsonType);
    }

    void OnPatch(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader* read) {
        if (!IsRoot(req)) {
            // A body that was not read is still on the connection, so it cannot be reused. Without
            // a reader there is no body, and the connection may stay open.
            t_closeAfterReply = read != nullptr;
            return Refuse(res, 404, "no such path: " + req.path.substr(0, 200));
        }
        std::string body;
        bool tooLarge = false;
        // The size is counted again here because a chunked body declares none and a compressed one
        // grows when unpacked. With a limit of 1000 and 900 bytes held, a piece of 200 is refused
        // before it is appended; returning false stops the reader. A null reader leaves the body
        // empty, for ReadPatch to judge.
        const bool whole = !read || (*read)([&](const char* data, size_t length) {
            if (body.size() + length > options_.maxBodyBytes) {
                tooLarge = true;
                return false;
            }
            body.append(data, length);
            return true;
        });
        // Tested before the general failure, since stopping the reader for size makes whole false
        // as well and the client should get the 413.
        if (tooLarge) {
            t_closeAfterReply = true;
            return Refuse(res, 413, "body is larger than " + std::to_string(options_.maxBodyBytes) + " bytes");
        }
        if (!whole) {
            t_closeAfterReply = true;
            return Refuse(res, 400, "body could not be read");
        }
        std::vector<Entry> entries;
        std::string reply;
        // A fault in the body is a 400, a failed merge a 503. The echoed reply is sent only after
        // the merge has succeeded.
        if (std::string why = ReadPatch(body, entries, reply); !why.empty()) return Refuse(res, 400, why);
        if (Status written = table_.Merge(std::move(entries)); !written) return Refuse(res, 503, written.Message());
        res.status = 200;
        res.set_content(std::move(reply), kJsonType);
    }

    static void OnOtherMethod(const httplib::Request& req, httplib::Response& res) {
        if (!IsRoot(req)) return Refuse(res, 404, "no such path: " + req.path.substr(0, 200));
        // A 405 has to name the methods that are allowed; an unknown path gets the 404 instead,
        // whatever its method.
        res.set_header("Allow", "GET, PATCH");
        Refuse(res, 405, "method " + req.method + " is not served; use GET or PATCH");
    }

    const ServerOptions& options_;
    RankingTable& table_;
    SSL_CTX* tls_;
    const std::atomic<bool>& stopping_;
};

// Lives on the heap behind a unique_ptr, so the references that Front and the listener thread hold
// into it stay valid. Front is declared after the table and is therefore destroyed before it.
struct RankingServer::Impl {
    ServerOptions options;
    std::unique_ptr<RankingTable> table;
    SSL_CTX* tls = nullptr;
    std::unique_ptr<Front> front;
    std::thread listener;
    std::atomic<bool> stopping{false};
    int port = 0;

    ~Impl() {
        if (tls) SSL_CTX_free(tls);
    }

    // Leaves tls null when no certificate is configured, which selects plain HTTP. It can run
    // again on a later Start, so a context from the previous run is freed first and the files are
    // read afresh.
    Status MakeTls() {
        const auto failure = [&](const std::string& what) {
            // Takes the oldest error in OpenSSL's queue as the reason and clears the rest, so that
            // they do not turn up in a later message.
            const unsigned long e = ERR_get_error();
            char why[256] = "unknown reason";
            if (e) ERR_error_string_n(e, why, sizeof why);
            ERR_clear_error();
            std::string message = what + " (" + why + ")";
            engine::Log::Error("ranking", message);
            return Status::Failure(std::move(message));
        };
        if (options.certFile.empty() != options.keyFile.empty()) {
            std::string message = "a certificate needs its key, and a key its certificate";
            engine::Log::Error("ranking", message);
            return Status::Failure(std::move(message));
        }
        if (tls) SSL_CTX_free(tls), tls = nullptr;
        if (options.certFile.empty()) return Status::Success();
        tls = SSL_CTX_new(TLS_server_method());
        if (!tls) return failure("cannot set up TLS");
        SSL_CTX_set_min_proto_version(tls, TLS1_2_VERSION);
        // Lets a write return after part of the data has gone out; the loop in
        // SocketChannel::Write continues from there.
        SSL_CTX_set_mode(tls, SSL_MODE_ENABLE_PARTIAL_WRITE);
        if (SSL_CTX_use_certificate_chain_file(tls, options.certFile.c_str()) != 1)
            return failure("cannot read the certificate " + options.certFile);
        if (SSL_CTX_use_PrivateKey_file(tls, options.keyFile.c_str(), SSL_FILETYPE_PEM) != 1)
            return failure("cannot read the key " + options.keyFile);
        if (SSL_CTX_check_private_key(tls) != 1) return failure("the key " + options.keyFile + " does not match the certificate");
        return Status::Success();
    }
};

RankingServer::RankingServer(ServerOptions options) : impl_(std::make_unique<Impl>()) { impl_->options = std::move(options); }

RankingServer::~RankingServer() { Stop(); }

// Opens the table and a Front that is bound to no port, which is all ServeBytes needs. A second
// call succeeds without doing anything while the table is open.
Status RankingServer::Open() {
    if (impl_->table) return Status::Success();
    auto table = RankingTable::Open(impl_->options.databasePath);
    if (!table.IsOk()) return table.GetStatus();
    impl_->table = std::move(*table);
    impl_->front = std::make_unique<Front>(impl_->options, *impl_->table, nullptr, impl_->stopping);
    return Status::Success();
}

Status RankingServer::Start() {
    if (IsRunning()) return Status::Success();
    Impl& m = *impl_;
    // TLS comes first, so a bad certificate fails before the database is opened. The flag is
    // lowered next, since an earlier Stop leaves it raised and serving loops would then quit at
    // once.
    if (Status tls = m.MakeTls(); !tls) return tls;
    if (Status opened = Open(); !opened) return opened;
    m.stopping = false;
    // Replaces the Front that Open made, which has no TLS context.
    m.front = std::make_unique<Front>(m.options, *m.table, m.tls, m.stopping);
    const std::string where = m.options.host + ":" + std::to_string(m.options.port);
    // Cleared so that the message below does not blame an old error. A port such as 70000 makes no
    // system call, so its failure is reported without a reason in brackets.
    errno = 0;
    if (m.options.port < 0 || m.options.port > 65535) {
        m.port = -1;
    } else if (m.options.port == 0) {
        // Port 0 lets the system choose a free one; Port and BaseUrl then report the chosen
        // number.
        m.port = m.front->bind_to_any_port(m.options.host);
    } else {
        m.port = m.front->bind_to_port(m.options.host, m.options.port) ? m.options.port : -1;
    }
    // Undoes everything, including a table that an earlier Open had opened, so that a later Start
    // begins afresh.
    if (m.port <= 0) {
        const int e = errno;
        std::string message = "cannot listen on " + where + (e ? std::string(" (") + std::strerror(e) + ")" : std::string());
        engine::Log::Error("ranking", message);
        m.front.reset();
        m.table.reset();
        m.port = 0;
        return Status::Failure(std::move(message));
    }
    // Must follow the binding, which creates the listening socket. The thread then captures Impl
    // by reference, which holds because Stop joins it before Impl goes.
    m.front->WidenBacklog();
    m.listener = std::thread([&m] { m.front->listen_after_bind(); });
    // stop() reaches only a server that is already accepting.
    while (!m.front->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    engine::Log::Info("ranking", "serving " + m.table->Path() + " (" + std::to_string(m.table->Size()) + " entries) at " + BaseUrl());
    return Status::Success();
}

// The flag goes up first so that idle connections end within about 50 ms, then the library stops
// accepting. Joining waits for the listener, which shuts down its worker pool before it returns,
// so no handler is still using the table when it is released. It may be called repeatedly, and it
// also closes a table opened without listening.
void RankingServer::Stop() {
    Impl& m = *impl_;
    if (m.listener.joinable()) {
        m.stopping = true;
        m.front->stop();
        m.listener.join();
    }
    m.front.reset();
    m.table.reset();
    m.port = 0;
}

// True from the moment Start launches the listener until Stop has joined it; Open alone does not
// make it true.
bool RankingServer::IsRunning() const { return impl_->listener.joinable(); }

int RankingServer::Port() const { return impl_->port; }

// Gives an address a client on this machine can connect to: an empty or wildcard host is shown as
// loopback of its family. Other IPv6 hosts get brackets, as their colons would run into the one
// before the port.
std::string RankingServer::BaseUrl() const {
    const std::string& host = impl_->options.host;
    const bool v6 = host.find(':') != std::string::npos;
    const std::string shown = host.empty() || host == "0.0.0.0" ? "127.0.0.1" : host == "::" ? "[::1]" : v6 ? "[" + host + "]" : host;
    return std::string(impl_->options.certFile.empty() ? "http" : "https") + "://" + shown + ":" + std::to_string(impl_->port);
}

// Returns the raw replies in order, one after another if the input holds several requests. Without
// a prior Open or Start there is no Front, and the result is empty.
std::string RankingServer::ServeBytes(std::string_view request) {
    if (!impl_->front) return {};
    MemoryChannel channel(request);
    impl_->front->ServeConnection(channel);
    return std::move(channel.Output());
}

}  // namespace ranking
