#pragma once
// HTTP calls to the outside services (NF-e gateway, route and monitoring services).
//
// Calls are synchronous: send() returns when the answer is complete or the call failed.
// While it waits, it calls `onWait` every few tens of milliseconds, so a window can keep
// painting (and a person can cancel). TLS certificates are always verified; a service
// with a private certificate authority is trusted by naming that authority's certificate
// (`caFile`), never by switching verification off. Proxies from the environment
// (http_proxy, https_proxy) apply to outside hosts only: a call to this machine
// (127.0.0.1, ::1, localhost) never goes through one. Redirects are not followed, and only
// http and https addresses are accepted.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/errors.h"

namespace nimbo::net {

struct HttpHeader {
    std::string name;
    std::string value;
};

enum class HttpAuth { None, Basic, Bearer };

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<HttpHeader> headers;
    std::string body;
    // Content-Type of the body; sent when not empty.
    std::string contentType;

    HttpAuth auth = HttpAuth::None;
    std::string user;      // Basic
    std::string password;  // Basic; never shown in any message
    std::string token;     // Bearer; never shown in any message
};

struct HttpResponse {
    long status = 0;
    std::string reason;  // text of the status line ("OK", "Not Found"), when the server sent one
    std::vector<HttpHeader> headers;
    std::string body;  // bytes as received

    // Value of a header (name without regard to case); empty when absent.
    std::string header(const std::string& name) const;
    // The "charset" parameter of Content-Type, lower-cased; empty when absent.
    std::string charset() const;
    bool success() const { return status >= 200 && status < 300; }
};

struct HttpOptions {
    // Longest wait for the connection (TLS handshake included).
    std::chrono::milliseconds connectTimeout{10000};
    // Longest wait for the server once connected, with no data arriving.
    std::chrono::milliseconds readTimeout{30000};
    // Longest the whole call may take, connecting and every byte of the answer included: a
    // server that sends a few bytes now and then never trips the read time-out, and this
    // ends it. Zero: no limit beyond the two above.
    std::chrono::milliseconds totalTimeout{120000};
    // Extra certificate authorities (PEM file) trusted besides the system's.
    std::string caFile;
    // Answers larger than this are refused.
    size_t maxResponseBytes = 64u << 20;
    // Called while the call waits (about every 25 ms); returning false cancels it.
    std::function<bool()> onWait;
};

class HttpError : public Error {
  public:
    enum class Kind {
        Request,    // cannot be sent as given: not an http(s) address, a line break in a header
        Connect,    // no connection (refused, unreachable, name not found)
        Timeout,    // connection or answer took longer than allowed
        Tls,        // certificate not trusted, handshake failed
        Cancelled,  // onWait said stop
        Transfer,   // the connection broke or the answer was malformed or too large
        Status,     // raised by requireSuccess for an error status
    };
    HttpError(Kind kind, const std::string& message) : Error(message), kind_(kind) {}
    Kind kind() const { return kind_; }

  private:
    Kind kind_;
};

class HttpClient {
  public:
    explicit HttpClient(HttpOptions options = {});

    HttpOptions& options() { return options_; }
    const HttpOptions& options() const { return options_; }

    // Sends the request and gives the answer, whatever its status. Throws HttpError when
    // no complete answer arrived.
    HttpResponse send(const HttpRequest& request) const;

  private:
    HttpOptions options_;
    std::shared_ptr<void> connections_;  // the connection pool (a libcurl multi handle)
};

// Throws HttpError(Status) unless the status is 2xx: "O serviço respondeu com o status HTTP
// 500 (Internal Server Error)".
void requireSuccess(const HttpResponse& response);

// The body as UTF-8 text. Its encoding is the Content-Type's charset; else, for an XML body,
// the encoding its prolog declares; else UTF-8 when the bytes are well-formed UTF-8; else,
// for a text or XML body (or one without a type), ISO-8859-1, the old default of HTTP text.
// UTF-8, US-ASCII, ISO-8859-1 and Windows-1252 are read (Latin-1 as Windows-1252, which only
// adds printable characters). An XML prolog that named another encoding is rewritten to
// say UTF-8, so the text stays true to itself wherever it is kept. nullopt when the body
// does not decode, holds a NUL character, or declares an encoding not read here.
std::optional<std::string> bodyText(const HttpResponse& response);

// The body as UTF-8 text whatever it holds, for logs and messages: decoded as bodyText
// decodes it, with every byte that does not decode, and every NUL, replaced by U+FFFD.
std::string bodyTextLossy(const HttpResponse& response);

// The encoding named by the prolog of an XML text (`<?xml ... encoding="..."?>`),
// lower-cased; empty when the text has no prolog or the prolog names none.
std::string xmlPrologEncoding(std::string_view text);

// True for 127.0.0.0/8, ::1 and "localhost".
bool isLoopbackHost(const std::string& host);

}  // namespace nimbo::net
