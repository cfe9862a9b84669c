/*
 * Sends SQL statements to a ClickHouse server over HTTP and turns each reply into a status, a body
 * and a one-line error. The constructor checks the address and reads the credentials once; after
 * that Run only reads the members, and Rows goes through Run and cuts the reply into lines. A
 * failed request comes back as a value, while a bad address throws.
 */
#include "app/collect/ClickHouse.h"

#include <httplib.h>

#include <cstdlib>
#include <regex>
#include <stdexcept>

namespace collect {

ClickHouse::ClickHouse(const std::string& url, double timeoutSeconds)
    : url_(url), timeoutSeconds_(timeoutSeconds) {
    static const std::regex form(R"(^http://([A-Za-z0-9.\-]+|\[[0-9A-Fa-f:]+\]):([0-9]{1,5})/?$)");
    std::smatch match;
    if (!std::regex_match(url, match, form)) {
        throw std::invalid_argument("not a ClickHouse address of the form http://HOST:PORT: " +
                                    url);
    }
    host_ = match[1];
    // The pattern allows at most five digits, so stoi cannot overflow; 70000 gets this far and is
    // turned away by the range check.
    port_ = std::stoi(match[2]);
    if (port_ < 1 || port_ > 65535) {
        throw std::invalid_argument("no such port in " + url);
    }
    if (const char* user = std::getenv("CLICKHOUSE_USER")) {
        user_ = user;
    }
    if (const char* password = std::getenv("CLICKHOUSE_PASSWORD")) {
        password_ = password;
    }
}

ClickHouse::~ClickHouse() = default;

ClickHouseAnswer ClickHouse::Run(const std::string& statement, const std::string& body,
                                 const std::vector<std::pair<std::string, std::string>>& settings) {
    httplib::Client client(host_, port_);
    const auto seconds = static_cast<time_t>(timeoutSeconds_);
    // The fraction of a second goes into a separate microsecond part: 2.5 becomes 2 s and 500000
    // µs.
    const auto micros = static_cast<time_t>((timeoutSeconds_ - static_cast<double>(seconds)) * 1e6);
    client.set_connection_timeout(2, 0);
    client.set_tcp_nodelay(true);
    client.set_read_timeout(seconds, micros);
    client.set_write_timeout(seconds, micros);
    httplib::Headers headers;
    if (!user_.empty()) {
        headers.emplace("X-ClickHouse-User", user_);
        headers.emplace("X-ClickHouse-Key", password_);
    }
    httplib::Params params;
    params.emplace("query", statement);
    for (const auto& [name, value] : settings) {
        params.emplace(name, value);
    }
    // Statement and settings travel encoded in the query string, which leaves the POST body free
    // for row data alone.
    const std::string path = httplib::append_query_params("/", params);
    httplib::Result result = client.Post(path, headers, body, "text/plain; charset=UTF-8");
    ClickHouseAnswer answer;
    // Returning with status still 0 is what makes Unreachable() true.
    if (!result) {
        answer.error = "ClickHouse at " + url_ + " is unreachable (" +
                       httplib::to_string(result.error()) + ")";
        return answer;
    }
    answer.status = result->status;
    answer.body = result->body;
    if (result->status != 200) {
        // Without a newline find gives npos, and substr then takes the whole body.
        std::string first = result->body.substr(0, result->body.find('\n'));
        if (first.size() > 300) {
            first.resize(300);
        }
        answer.error = "ClickHouse answered " + std::to_string(result->status) + ": " + first;
    }
    return answer;
}

std::optional<std::vector<std::string>> ClickHouse::Rows(const std::string& select,
                                                         std::string* error) {
    ClickHouseAnswer answer =
        Run(select + " FORMAT JSONEachRow", {}, {{"output_format_json_quote_64bit_integers", "0"}});
    if (!answer.Ok()) {
        if (error) {
            *error = answer.error;
        }
        return std::nullopt;
    }
    std::vector<std::string> rows;
    std::size_t start = 0;
    while (start < answer.body.size()) {
        std::size_t end = answer.body.find('\n', start);
        if (end == std::string::npos) {
            end = answer.body.size();
        }
        // A last line without a newline still counts as a row; an empty line does not.
        if (end > start) {
            rows.push_back(answer.body.substr(start, end - start));
        }
        start = end + 1;
    }
    return rows;
}

std::optional<std::string> Identifier(const std::string& name) {
    static const std::regex plain("^[A-Za-z_][A-Za-z0-9_]{0,63}$");
    if (!std::regex_match(name, plain)) {
        return std::nullopt;
    }
    // No escaping is needed, since the pattern lets no back quote through.
    return "`" + name + "`";
}

}  // namespace collect
