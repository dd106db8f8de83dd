/*
 * Sends one HTTP or HTTPS request through libcurl and turns the answer's bytes into text.
 * HttpClient::send parses the address and configures an easy handle whose callbacks fill the
 * response through one Transfer record. It drives that handle through the client's multi handle in
 * 25 ms slices, checking the read and total time-outs and onWait between slices. Copies of a
 * client share the multi handle, so kept-alive connections are reused. Failures become HttpError
 * with a kind chosen from the libcurl code. bodyText and bodyTextLossy pick an encoding from the
 * charset, the XML prolog or the bytes, and return UTF-8 with a matching prolog.
 */
#include "net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <mutex>

#include "core/text/ascii_text.h"
#include "core/text/cp1252.h"
#include "core/text/utf8.h"

namespace nimbo::net {
namespace {

using Clock = std::chrono::steady_clock;
// Longest time curl_multi_poll blocks per loop turn. It bounds how late the time-outs and onWait
// are checked: a 30000 ms read time-out fires at most about 25 ms after it has passed.
constexpr std::chrono::milliseconds kWaitSlice{25};
// Where Debian keeps the system's certificate authorities, hashed for OpenSSL.
constexpr const char* kSystemCaPath = "/etc/ssl/certs";

// curl_global_init must run once per process before any handle is made; call_once ensures this
// even when clients are built on several threads.
void initialiseCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The parts of an address the client needs before it sends anything.
struct Address {
    std::string scheme;
    std::string host;
    std::string hostAndPort;  // for messages: never the path or the query
};

Address parseAddress(const std::string& url) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), curl_url_cleanup);
    if (!u || curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        throw HttpError(HttpError::Kind::Request, "Endereço de serviço inválido: " + url);
    // Each part is copied out and libcurl's string freed; a part that is absent gives an empty
    // string.
    auto part = [&](CURLUPart which, unsigned flags) {
        char* text = nullptr;
        std::string out;
        if (curl_url_get(u.get(), which, &text, flags) == CURLUE_OK && text) out = text;
        curl_free(text);
        return out;
    };
    Address a;
    a.scheme = text::lowerAscii(part(CURLUPART_SCHEME, 0));
    a.host = part(CURLUPART_HOST, 0);
    if (a.scheme != "http" && a.scheme != "https")
        throw HttpError(HttpError::Kind::Request,
                        "Endereço de serviço inválido (use http ou https): " + url);
    a.hostAndPort = a.host + ":" + part(CURLUPART_PORT, CURLU_DEFAULT_PORT);
    return a;
}

// State shared by the three callbacks of one send. lastActivity moves on each header, body chunk
// and upload step, and it drives the read time-out.
struct Transfer {
    HttpResponse* response = nullptr;
    size_t maxBytes = 0;
    bool tooLarge = false;
    curl_off_t uploaded = 0;
    Clock::time_point lastActivity = Clock::now();
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // The size check runs before appending. With maxBytes 1000 and 900 bytes stored, a 200-byte
    // chunk is refused whole. Returning anything but n makes libcurl stop with CURLE_WRITE_ERROR,
    // which fail() reports as too large because tooLarge is set.
    if (t->response->body.size() + n > t->maxBytes) {
        t->tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    t->response->body.append(data, n);
    t->lastActivity = Clock::now();
    return n;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    std::string line(data, n);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    t->lastActivity = Clock::now();
    if (line.rfind("HTTP/", 0) == 0) {
        // A new status line (after "100 Continue", or an authentication round): the
        // headers seen so far belong to an earlier answer.
        t->response->headers.clear();
        t->response->reason.clear();
        // The reason is everything after the second space: "HTTP/1.1 404 Not Found" gives "Not
        // Found". A status line with no reason leaves it empty.
        const size_t s1 = line.find(' ');
        const size_t s2 = s1 == std::string::npos ? s1 : line.find(' ', s1 + 1);
        if (s2 != std::string::npos) t->response->reason = text::trimText(line.substr(s2 + 1));
    } else if (const size_t colon = line.find(':'); colon != std::string::npos) {
        t->response->headers.push_back(
            {text::trimText(line.substr(0, colon)), text::trimText(line.substr(colon + 1))});
    }
    return n;
}

// Only upload progress counts as activity here, since onBody already tracks downloads. Returning 0
// lets the transfer continue.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t ulnow) {
    auto* t = static_cast<Transfer*>(user);
    if (ulnow != t->uploaded) {
        t->uploaded = ulnow;
        t->lastActivity = Clock::now();
    }
    return 0;
}

// Maps a libcurl result to an HttpError kind. It prefers libcurl's detailed error buffer over the
// generic text for the code, and it always throws.
[[noreturn]] void fail(CURLcode code, const char* detail, const Address& a, const Transfer& t,
                       const HttpOptions& o) {
    const std::string why = detail && *detail ? detail : curl_easy_strerror(code);
    using K = HttpError::Kind;
    switch (code) {
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            throw HttpError(K::Connect, "Não foi possível conectar ao serviço em " + a.hostAndPort +
                                            ": " + why);
        case CURLE_OPERATION_TIMEDOUT:
            throw HttpError(K::Timeout, "Tempo esgotado ao conectar ao serviço em " +
                                            a.hostAndPort + " (" +
                                            std::to_string(o.connectTimeout.count()) + " ms)");
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_ENGINE_INITFAILED:
            throw HttpError(
                K::Tls, "Falha na conexão segura com o serviço em " + a.hostAndPort + ": " + why);
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            throw HttpError(K::Request, "Endereço de serviço inválido: " + why);
        // A write error caused by the size limit gets its own message; any other write error falls
        // through to the general transfer failure.
        case CURLE_WRITE_ERROR:
            if (t.tooLarge)
                throw HttpError(K::Transfer, "A resposta do serviço em " + a.hostAndPort +
                                                 " excede o tamanho permitido");
            [[fallthrough]];
        default:
            throw HttpError(K::Transfer,
                            "Falha na comunicação com o serviço em " + a.hostAndPort + ": " + why);
    }
}

using Easy = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using Slist = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

// The old pointer is released only after curl_slist_append succeeds, because the call returns the
// head of the grown list, which the Slist then owns. On failure the old list stays owned. A
// rejected header is named without its value.
void appendHeader(Slist& list, const std::string& line) {
    // A line break would end the header and let the rest pose as headers of its own.
    if (line.find_first_of("\r\n") != std::string::npos)
        throw HttpError(HttpError::Kind::Request,
                        "Cabeçalho de requisição inválido: " + line.substr(0, line.find(':')));
    curl_slist* grown = curl_slist_append(list.get(), line.c_str());
    if (!grown) throw std::bad_alloc();
    list.release();
    list.reset(grown);
}

}  // namespace

// Names match without regard to case and the first match wins. An absent header gives an empty
// string, the same as a header that is present but empty.
std::string HttpResponse::header(const std::string& name) const {
    const std::string wanted = text::lowerAscii(name);
    for (const HttpHeader& h : headers)
        if (text::lowerAscii(h.name) == wanted) return h.value;
    return {};
}

// "text/xml; charset=\"ISO-8859-1\"" gives "iso-8859-1": lower-cased, taken after the 8 characters
// of "charset=", cut at the next ';', trimmed and unquoted. No charset gives an empty string.
std::string HttpResponse::charset() const {
    const std::string type = text::lowerAscii(header("Content-Type"));
    const size_t at = type.find("charset=");
    if (at == std::string::npos) return {};
    std::string value = type.substr(at + 8);
    value = value.substr(0, value.find(';'));
    value = text::trimText(value);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return value;
}

// Creates the multi handle shared by every send through this client and its copies; the deleter
// frees it when the last copy goes.
HttpClient::HttpClient(HttpOptions options) : options_(std::move(options)) {
    initialiseCurl();
    CURLM* multi = curl_multi_init();
    if (!multi) throw std::bad_alloc();
    connections_ = std::shared_ptr<void>(multi, [](void* m) { curl_multi_cleanup(m); });
}

HttpResponse HttpClient::send(const HttpRequest& request) const {
    const Address address = parseAddress(request.url);
    HttpResponse response;
    Transfer transfer;
    transfer.response = &response;
    transfer.maxBytes = options_.maxResponseBytes;

    Easy easy(curl_easy_init(), curl_easy_cleanup);
    if (!easy) throw std::bad_alloc();
    CURL* e = easy.get();
    // Calls through one client share its connections (kept alive between calls).
    CURLM* multi = static_cast<CURLM*>(connections_.get());
    char errorText[CURL_ERROR_SIZE] = {0};

    curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
    // Only http and https are allowed and redirects are not followed, so a 3xx comes back as the
    // answer itself. NOSIGNAL stops libcurl from using signals for name-resolution time-outs.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(options_.connectTimeout.count()));
    // Both the peer certificate and the host name are checked on every https call.
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options_.caFile.empty()) {
        // CAINFO replaces the default bundle; the hashed system folder keeps the system's
        // authorities trusted as well.
        curl_easy_setopt(e, CURLOPT_CAINFO, options_.caFile.c_str());
        std::error_code ec;
        if (std::filesystem::is_directory(kSystemCaPath, ec))
            curl_easy_setopt(e, CURLOPT_CAPATH, kSystemCaPath);
    }
    // Loopback addresses bypass any proxy taken from the environment; an empty proxy string turns
    // the proxy off.
    if (isLoopbackHost(address.host)) curl_easy_setopt(e, CURLOPT_PROXY, "");

    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &transfer);
    // libcurl disables progress callbacks by default; enabling them is what feeds onProgress.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &transfer);

    Slist headers(nullptr, curl_slist_free_all);
    // An empty method means GET. POST sends the body as given. PUT, PATCH and any other method
    // with a non-empty body send it under their own verb, for example DELETE with a body. A
    // bodiless DELETE sends none.
    const std::string method = request.method.empty() ? "GET" : request.method;
    if (method == "GET") {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else {
        if (method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
        if (method == "POST" || method == "PUT" || method == "PATCH" || !request.body.empty()) {
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, request.body.data());
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(request.body.size()));
            // No "Expect: 100-continue" round before the body, and no form type that the
            // caller did not ask for.
            appendHeader(headers, "Expect:");
            if (request.contentType.empty()) appendHeader(headers, "Content-Type:");
        }
    }
    // The caller's headers follow the built-in ones, and a Bearer header comes last.
    if (!request.contentType.empty()) appendHeader(headers, "Content-Type: " + request.contentType);
    for (const HttpHeader& h : request.headers) appendHeader(headers, h.name + ": " + h.value);
    switch (request.auth) {
        case HttpAuth::Basic:
            // Sent with the first request, not after a challenge.
            curl_easy_setopt(e, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
            curl_easy_setopt(e, CURLOPT_USERNAME, request.user.c_str());
            curl_easy_setopt(e, CURLOPT_PASSWORD, request.password.c_str());
            break;
        case HttpAuth::Bearer:
            // The token travels as a header, so a token holding a line break is refused by
            // appendHeader.
            appendHeader(headers, "Authorization: Bearer " + request.token);
            break;
        case HttpAuth::None:
            break;
    }
    if (headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());

    // attached is declared after easy and headers, so it is destroyed first: the handle leaves the
    // multi handle before its header list and the handle itself are freed.
    curl_multi_add_handle(multi, e);
    // Leaves the pool whichever way the call ends (an onWait that throws included).
    struct Attached {
        CURLM* multi;
        CURL* easy;
        ~Attached() { curl_multi_remove_handle(multi, easy); }
    } attached{multi, e};
    bool connected = false;
    CURLcode result = CURLE_OK;
    const Clock::time_point started = Clock::now();
    // Each turn lets libcurl progress and stops when nothing is running. Otherwise it waits up to
    // one slice for socket activity, then checks the time-outs and onWait.
    for (;;) {
        int running = 0;
        const CURLMcode mc = curl_multi_perform(multi, &running);
        if (mc != CURLM_OK) {
            throw HttpError(HttpError::Kind::Transfer, "Falha na comunicação com o serviço em " +
                                                           address.hostAndPort + ": " +
                                                           curl_multi_strerror(mc));
        }
        if (running == 0) {
            int left = 0;
            // The result of the DONE message is kept; other message kinds are ignored.
            while (CURLMsg* msg = curl_multi_info_read(multi, &left))
                if (msg->msg == CURLMSG_DONE) result = msg->data.result;
            break;
        }
        curl_multi_poll(multi, nullptr, 0, static_cast<int>(kWaitSlice.count()), nullptr);

        if (!connected) {
            // The read time-out counts from the moment the connection stands.
            curl_off_t connectedAt = 0;
            // A PRETRANSFER time above zero means connecting has finished. Until then only
            // libcurl's connect time-out applies.
            if (curl_easy_getinfo(e, CURLINFO_PRETRANSFER_TIME_T, &connectedAt) == CURLE_OK &&
                connectedAt > 0) {
                connected = true;
                transfer.lastActivity = Clock::now();
            }
        } else if (Clock::now() - transfer.lastActivity > options_.readTimeout) {
            throw HttpError(HttpError::Kind::Timeout,
                            "Tempo esgotado: o serviço em " + address.hostAndPort +
                                " não respondeu em " +
                                std::to_string(options_.readTimeout.count()) + " ms");
        }
        // A totalTimeout of zero or less turns the overall limit off.
        if (options_.totalTimeout.count() > 0 && Clock::now() - started > options_.totalTimeout) {
            throw HttpError(HttpError::Kind::Timeout,
                            "Tempo esgotado: o serviço em " + address.hostAndPort +
                                " não completou a resposta em " +
                                std::to_string(options_.totalTimeout.count()) + " ms");
        }
        // onWait runs once per turn, about every 25 ms. A false return cancels the call; an
        // exception from it also leaves through Attached.
        if (options_.onWait && !options_.onWait()) {
            throw HttpError(HttpError::Kind::Cancelled,
                            "Chamada ao serviço em " + address.hostAndPort + " cancelada");
        }
    }
    // An HTTP status of any kind, 404 and 500 included, returns normally and is left to the caller
    // or to requireSuccess. Only a transport failure code reaches fail().
    if (result != CURLE_OK) fail(result, errorText, address, transfer, options_);
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &response.status);
    return response;
}

// Turns an unsuccessful answer into an HttpError of kind Status whose text carries the code and,
// when present, the reason, such as "503 (Service Unavailable)".
void requireSuccess(const HttpResponse& response) {
    if (response.success()) return;
    std::string text = "O serviço respondeu com o status HTTP " + std::to_string(response.status);
    if (!response.reason.empty()) text += " (" + response.reason + ")";
    throw HttpError(HttpError::Kind::Status, text);
}

// Gives the encoding named in an XML declaration, lower-cased. It is empty when there is no
// prolog, no encoding attribute, or an unquoted value. The three leading bytes in the literal are
// skipped first. Only the text before "?>" is searched; without "?>", substr with npos keeps the
// whole text.
std::string xmlPrologEncoding(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    if (text.substr(0, 5) != "<?xml") return {};
    const size_t end = text.find("?>");
    const std::string_view prolog = text.substr(0, end);
    const size_t at = prolog.find("encoding");
    if (at == std::string_view::npos) return {};
    size_t i = at + 8;
    while (i < prolog.size() && (prolog[i] == ' ' || prolog[i] == '=')) ++i;
    if (i >= prolog.size() || (prolog[i] != '"' && prolog[i] != '\'')) return {};
    const size_t close = prolog.find(prolog[i], i + 1);
    if (close == std::string_view::npos) return {};
    return text::lowerAscii(std::string(prolog.substr(i + 1, close - i - 1)));
}

namespace {

enum class Encoding { Utf8, Latin1, Unknown };

// The charset header is consulted first, then the XML prolog; a declared name outside both lists
// gives Unknown. With nothing declared, valid UTF-8 is taken as UTF-8. Otherwise a text, XML or
// untyped body is read as Windows-1252, while, for example, an undeclared application/octet-stream
// that is not UTF-8 stays Unknown.
Encoding encodingOf(const HttpResponse& response) {
    std::string name = response.charset();
    if (name.empty()) name = xmlPrologEncoding(response.body);
    if (name == "utf-8" || name == "utf8" || name == "us-ascii" || name == "ascii")
        return Encoding::Utf8;
    if (name == "iso-8859-1" || name == "iso8859-1" || name == "latin1" || name == "latin-1" ||
        name == "windows-1252" || name == "cp1252")
        return Encoding::Latin1;
    if (!name.empty()) return Encoding::Unknown;
    // Nothing declared: servers that leave the charset out mostly send UTF-8.
    if (text::isValidUtf8(response.body)) return Encoding::Utf8;
    const std::string type = text::lowerAscii(response.header("Content-Type"));
    if (type.empty() || type.rfind("text/", 0) == 0 || type.find("xml") != std::string::npos)
        return Encoding::Latin1;
    return Encoding::Unknown;
}

// An XML prolog that names an encoding names UTF-8 once the text is UTF-8.
std::string withUtf8Prolog(std::string text) {
    // An undeclared prolog, or one already naming utf-8 in any case, is returned untouched.
    // Otherwise only the quoted value changes: encoding="ISO-8859-1" becomes encoding="UTF-8",
    // with its quotes kept.
    const std::string declared = xmlPrologEncoding(text);
    if (declared.empty() || declared == "utf-8") return text;
    const size_t at = text.find("encoding");
    size_t open = at + 8;
    while (text[open] != '"' && text[open] != '\'') ++open;
    const size_t close = text.find(text[open], open + 1);
    text.replace(open + 1, close - open - 1, "UTF-8");
    return text;
}

}  // namespace

// Strict decoding gives nullopt for any NUL byte, for invalid UTF-8 under a UTF-8 reading, and for
// an unknown encoding, so binary answers are not taken for text.
std::optional<std::string> bodyText(const HttpResponse& response) {
    if (response.body.find('\0') != std::string::npos) return std::nullopt;
    switch (encodingOf(response)) {
        case Encoding::Utf8:
            if (!text::isValidUtf8(response.body)) return std::nullopt;
            return withUtf8Prolog(response.body);
        case Encoding::Latin1:
            // Every Latin1 name, ISO-8859-1 included, is converted with the Windows-1252 table.
            return withUtf8Prolog(text::fromCp1252(response.body));
        case Encoding::Unknown:
            break;
    }
    return std::nullopt;
}

// Always gives text. It converts from Windows-1252 when that was detected and otherwise passes the
// bytes through text::repairUtf8, also for an unknown charset. Each NUL then becomes the
// three-byte sequence in the literal.
std::string bodyTextLossy(const HttpResponse& response) {
    std::string out = encodingOf(response) == Encoding::Latin1 ? text::fromCp1252(response.body)
                                                               : text::repairUtf8(response.body);
    // The search resumes at the replacement's position; the replacement holds no NUL, so the loop
    // ends.
    for (size_t at = out.find('\0'); at != std::string::npos; at = out.find('\0', at))
        out.replace(at, 1, "\xEF\xBF\xBD");
    return withUtf8Prolog(std::move(out));
}

bool isLoopbackHost(const std::string& host) {
    const std::string h = text::lowerAscii(host);
    if (h == "localhost" || h == "::1" || h == "[::1]") return true;
    // 127.0.0.0/8 written as a dotted IPv4 address.
    if (h.rfind("127.", 0) != 0) return false;
    int dots = 0;
    for (char c : h) {
        if (c == '.')
            ++dots;
        else if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return dots == 3;
}

}  // namespace nimbo::net
