#pragma once
// One connection to Redis, blocking with a time limit on every read and
// write, binary-safe. A failed connection stays failed: make a new one.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace st {

struct RedisReply {
    enum class Type { Nil, Integer, String, Status, Error, Array };
    Type type = Type::Nil;
    long long integer = 0;
    std::string text;  // a string, status or error
    std::vector<RedisReply> elements;

    bool isError() const { return type == Type::Error; }
    bool isNil() const { return type == Type::Nil; }
};

class RedisConnection {
public:
    RedisConnection();
    ~RedisConnection();
    RedisConnection(const RedisConnection&) = delete;
    RedisConnection& operator=(const RedisConnection&) = delete;

    bool open(const std::string& host, std::uint16_t port, double timeoutMs, std::string& error);
    void close();
    bool ok() const;
    const std::string& error() const { return error_; }
    // The socket, to wait on while subscribed.
    int socket() const;

    // One command and its reply; a Nil reply with ok() false when the connection failed.
    RedisReply command(const std::vector<std::string>& args);
    // Commands sent together, their replies in order.
    std::vector<RedisReply> pipeline(const std::vector<std::vector<std::string>>& commands);

    // --- subscribed ---
    // Sends without waiting for the reply (the reply comes as a message).
    bool send(const std::vector<std::string>& args);
    // Reads what the socket holds, if anything, without waiting; then next()
    // hands the replies one by one.
    bool readAvailable();
    bool next(RedisReply& reply);

private:
    void failed(const std::string& what);

    struct Context;
    std::unique_ptr<Context> context_;
    std::string error_;
};

}  // namespace st
