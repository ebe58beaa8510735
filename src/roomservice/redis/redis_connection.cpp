/*
 * Wraps one hiredis context, both for blocking commands and for a subscribed connection that is
 * polled without waiting. open() builds the context; pipeline() queues commands in hiredis's
 * output buffer and collects the replies in the same order, while send(), readAvailable() and
 * next() split that work into writing, reading and parsing. Replies are copied out by convert()
 * and the raw ones freed straight after. The first failure text stays in error_ until the next
 * open(), which clears it on success and replaces it on failure.
 */
#include "roomservice/redis/redis_connection.h"

#include <hiredis/hiredis.h>
#include <poll.h>
#include <sys/time.h>

#include <cmath>

namespace st {
namespace {

// Splits milliseconds into whole seconds and the rest in microseconds: 2500 gives tv_sec 2, and
// the remaining 500 ms become tv_usec 500000.
timeval toTimeval(double ms) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(ms / 1000.0);
    tv.tv_usec = static_cast<suseconds_t>(std::fmod(ms, 1000.0) * 1000.0);
    return tv;
}

// Copies the reply tree recursively, so the result outlives freeReplyObject(). A null pointer, a
// nil or a type without a case comes back as the default Nil.
RedisReply convert(const redisReply* r) {
    RedisReply out;
    if (!r) return out;
    switch (r->type) {
        case REDIS_REPLY_INTEGER:
            out.type = RedisReply::Type::Integer;
            out.integer = r->integer;
            break;
        case REDIS_REPLY_STRING:
        case REDIS_REPLY_STATUS:
        case REDIS_REPLY_ERROR:
            out.type = r->type == REDIS_REPLY_STRING   ? RedisReply::Type::String
                       : r->type == REDIS_REPLY_STATUS ? RedisReply::Type::Status
                                                       : RedisReply::Type::Error;
            // The length is passed because the text may contain zero bytes.
            out.text.assign(r->str, r->len);
            break;
        case REDIS_REPLY_ARRAY:
            out.type = RedisReply::Type::Array;
            for (size_t i = 0; i < r->elements; ++i) out.elements.push_back(convert(r->element[i]));
            break;
        default: break;
    }
    return out;
}

}  // namespace

struct RedisConnection::Context {
    redisContext* c = nullptr;
    ~Context() {
        if (c) redisFree(c);
    }
};

RedisConnection::RedisConnection() : context_(std::make_unique<Context>()) {}
// Defined here because unique_ptr needs the complete Context to delete it.
RedisConnection::~RedisConnection() = default;

void RedisConnection::close() {
    if (context_->c) redisFree(context_->c);
    // Without the null a second close(), or ~Context, would free the same context twice.
    context_->c = nullptr;
}

bool RedisConnection::open(const std::string& host, std::uint16_t port, double timeoutMs, std::string& error) {
    close();
    redisContext* c = redisConnectWithTimeout(host.c_str(), port, toTimeval(timeoutMs));
    // A null context means the allocation failed; other failures come as a context with err set,
    // which still has to be freed. Its errstr lives inside it, so the text is copied first.
    if (!c || c->err) {
        error = c ? c->errstr : "out of memory";
        if (c) redisFree(c);
        error_ = error;
        return false;
    }
    // A Redis that stops answering must not hold the thread for ever.
    redisSetTimeout(c, toTimeval(timeoutMs));
    redisEnableKeepAlive(c);
    context_->c = c;
    error_.clear();
    return true;
}

bool RedisConnection::ok() const { return context_->c && !context_->c->err; }

int RedisConnection::socket() const { return context_->c ? context_->c->fd : -1; }

void RedisConnection::failed(const std::string& what) {
    // Keeps the first cause; later failures on the same connection do not overwrite it.
    if (error_.empty()) error_ = what + ": " + (context_->c && context_->c->err ? context_->c->errstr : "no connection");
}

bool RedisConnection::send(const std::vector<std::string>& args) {
    if (!ok()) return false;
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    for (const auto& a : args) {
        argv.push_back(a.data());
        lengths.push_back(a.size());
    }
    if (redisAppendCommandArgv(context_->c, static_cast<int>(argv.size()), argv.data(), lengths.data()) != REDIS_OK) {
        failed("cannot send");
        return false;
    }
    // One write may take only part of the output buffer; done becomes 1 once it is empty.
    int done = 0;
    while (!done)
        if (redisBufferWrite(context_->c, &done) != REDIS_OK) {
            failed("cannot send");
            return false;
        }
    return true;
}

std::vector<RedisReply> RedisConnection::pipeline(const std::vector<std::vector<std::string>>& commands) {
    std::vector<RedisReply> replies;
    if (!ok()) return replies;
    for (const auto& args : commands) {
        std::vector<const char*> argv;
        std::vector<size_t> lengths;
        for (const auto& a : args) {
            argv.push_back(a.data());
            lengths.push_back(a.size());
        }
        // Only appends to the output buffer; the first redisGetReply() below sends the whole
        // batch.
        redisAppendCommandArgv(context_->c, static_cast<int>(argv.size()), argv.data(), lengths.data());
    }
    for (std::size_t i = 0; i < commands.size(); ++i) {
        void* raw = nullptr;
        if (redisGetReply(context_->c, &raw) != REDIS_OK) {
            failed("no answer");
            // Pads with Nil so that callers can still index by command: if the second of three
            // fails, one real reply and two Nils come back. A connection already broken on entry
            // gives an empty vector instead.
            replies.resize(commands.size());
            return replies;
        }
        replies.push_back(convert(static_cast<redisReply*>(raw)));
        freeReplyObject(raw);
    }
    return replies;
}

RedisReply RedisConnection::command(const std::vector<std::string>& args) {
    auto replies = pipeline({args});
    return replies.empty() ? RedisReply{} : std::move(replies.front());
}

bool RedisConnection::readAvailable() {
    if (!ok()) return false;
    pollfd ready{context_->c->fd, POLLIN, 0};
    // A zero timeout makes poll() return at once. Without this check redisBufferRead() would block
    // on a quiet socket; nothing to read counts as success.
    if (poll(&ready, 1, 0) <= 0) return true;
    if (redisBufferRead(context_->c) != REDIS_OK) {
        failed("connection lost");
        return false;
    }
    return true;
}

bool RedisConnection::next(RedisReply& reply) {
    if (!ok()) return false;
    void* raw = nullptr;
    if (redisGetReplyFromReader(context_->c, &raw) != REDIS_OK) {
        failed("bad reply");
        return false;
    }
    // Null with REDIS_OK means that no complete reply is buffered yet. False therefore stands for
    // both "no more now" and "failed"; ok() tells them apart.
    if (!raw) return false;
    reply = convert(static_cast<redisReply*>(raw));
    freeReplyObject(raw);
    return true;
}

}  // namespace st
