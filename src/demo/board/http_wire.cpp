/*
 * Turns the text of an HTTP/1.x request head into a BoardRequest and a BoardReply into the text of
 * an answer head. Parsing goes line by line, stops at the first fault with a short reason, and
 * checks the body headers last. The later questions about body length and connection reuse rely on
 * a request that passed those checks.
 */
#include "http_wire.h"

#include <strings.h>
#include <charconv>

namespace kadrum::demo {
namespace {

// 64 MiB, or 67108864 bytes; a request announcing a longer body is refused from its head alone.
constexpr std::size_t kMaxBodyBytes = 64 * 1024 * 1024;

std::string_view TrimSpaces(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The characters HTTP allows in a method or header name. Spelled out instead of using isalnum, so
// the locale has no say.
bool IsTokenCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
           || std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool IsToken(std::string_view text)
{
    if (text.empty()) return false;
    for (const char c : text)
        if (!IsTokenCharacter(c)) return false;
    return true;
}

// Needs exactly two spaces: "GET /a?b=1 HTTP/1.1" gives the method "GET", the target "/a?b=1" and
// the path "/a". The result is read from `problem`, which must therefore be empty on entry.
bool ParseRequestLine(std::string_view line, BoardRequest& request, std::string& problem)
{
    const auto firstSpace = line.find(' ');
    // A missing first space is passed on as npos; adding 1 to it would wrap to 0 and search from
    // the start again.
    const auto secondSpace = firstSpace == std::string_view::npos ? firstSpace : line.find(' ', firstSpace + 1);
    if (secondSpace == std::string_view::npos || line.find(' ', secondSpace + 1) != std::string_view::npos) {
        problem = "request line is not: method target version";
        return false;
    }
    request.method = line.substr(0, firstSpace);
    request.target = line.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    request.httpVersion = line.substr(secondSpace + 1);
    if (!IsToken(request.method))
        problem = "bad method";
    else if (request.target.empty() || request.target.front() != '/')
        problem = "target is not a path";
    else if (request.httpVersion != "HTTP/1.1" && request.httpVersion != "HTTP/1.0")
        problem = "not HTTP/1.0 or 1.1";
    // Without a '?' find gives npos, and substr then takes the whole target.
    request.path = request.target.substr(0, request.target.find('?'));
    return problem.empty();
}

// Splits at the first colon, so a value may hold colons itself. The token check also refuses an
// empty name, a space before the colon and a continuation line that starts with a space.
bool ParseHeaderLine(std::string_view line, BoardRequest& request, std::string& problem)
{
    const auto colon = line.find(':');
    if (colon == std::string_view::npos || !IsToken(line.substr(0, colon))) {
        problem = "malformed header line";
        return false;
    }
    request.headers.emplace_back(std::string(line.substr(0, colon)), std::string(TrimSpaces(line.substr(colon + 1))));
    return true;
}

// Repeated Content-Length headers pass only when their texts are identical: "5" twice is taken,
// "5" and "05" is not. The number must fill the whole value, so an empty text, a sign or trailing
// characters are refused, as is a number too big for size_t.
bool CheckBodyFraming(const BoardRequest& request, std::string& problem)
{
    if (request.HasHeader("Transfer-Encoding")) {
        problem = "chunked request bodies are not taken";
        return false;
    }
    const auto lengths = request.HeaderValues("Content-Length");
    for (const std::string& length : lengths) {
        std::size_t value = 0;
        const auto [end, error] = std::from_chars(length.data(), length.data() + length.size(), value);
        if (error != std::errc() || end != length.data() + length.size() || value > kMaxBodyBytes
            || length != lengths.front()) {
            problem = "bad Content-Length";
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<BoardRequest> ParseRequestHead(std::string_view head, std::string& problem)
{
    BoardRequest request;
    std::size_t lineStart = 0;
    bool firstLine = true;
    // For "GET / HTTP/1.1\r\nHost: a" (23 characters) the lines start at 0 and 16; the next start,
    // 25, is past the end and stops the loop. With <= an empty head still yields one empty line,
    // which the request line parser refuses. A head that ends in a line break fails too, as its
    // last, empty line has no colon.
    while (lineStart <= head.size()) {
        auto lineEnd = head.find("\r\n", lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = head.size();
        const std::string_view line = head.substr(lineStart, lineEnd - lineStart);
        const bool ok = firstLine ? ParseRequestLine(line, request, problem) : ParseHeaderLine(line, request, problem);
        if (!ok) return std::nullopt;
        firstLine = false;
        lineStart = lineEnd + 2;
    }
    if (!CheckBodyFraming(request, problem)) return std::nullopt;
    return request;
}

// Parse errors need no check here, because ParseRequestHead has already refused bad values. With
// nothing to parse, the value stays 0.
std::size_t ContentLengthOf(const BoardRequest& request)
{
    const std::string length = request.Header("Content-Length");
    std::size_t value = 0;
    std::from_chars(length.data(), length.data() + length.size(), value);
    return value;
}

// HTTP/1.0 closes unless the client asks for keep-alive; HTTP/1.1 stays open unless it asks for
// close. Letter case does not matter.
bool ClosesAfter(const BoardRequest& request)
{
    const std::string connection = request.Header("Connection");
    if (request.httpVersion == "HTTP/1.0") return strcasecmp(connection.c_str(), "keep-alive") != 0;
    return strcasecmp(connection.c_str(), "close") == 0;
}

std::string AnswerHead(const BoardReply& reply, std::optional<std::size_t> bodySize, bool closeAfter)
{
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " ";
    head += reply.reason.empty() ? std::string(ReasonPhrase(reply.status)) : reply.reason;
    head += "\r\n";
    for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
    if (!reply.contentType.empty()) head += "Content-Type: " + reply.contentType + "\r\n";
    // Tests whether a size was given, not its value: a size of 0 sends "Content-Length: 0", and
    // only a missing size means chunks.
    head += bodySize ? "Content-Length: " + std::to_string(*bodySize) + "\r\n" : "Transfer-Encoding: chunked\r\n";
    if (closeAfter) head += "Connection: close\r\n";
    head += "\r\n";
    return head;
}

// 26 bytes are sent as "1a", a line end, the bytes and a line end. Empty input gives "0" and two
// line ends, which is the mark that ends a chunked body, so pass it only to finish.
std::string Chunk(std::string_view bytes)
{
    // A 64-bit size needs at most 16 hex digits; to_chars writes no terminating zero, hence the
    // explicit end below.
    char size[17];
    const auto end = std::to_chars(size, size + sizeof size, bytes.size(), 16).ptr;
    return std::string(size, end) + "\r\n" + std::string(bytes) + "\r\n";
}

std::string_view ReasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "Unknown";
    }
}

}  // namespace kadrum::demo
