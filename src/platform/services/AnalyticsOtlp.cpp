/*
 * Builds a JSON tree for a batch of outbox events and prints it as text. The records are gathered
 * first, in the order of the events, then moved into the one scope of the one resource. The events
 * are only read, and nothing is kept between calls.
 */
#include "platform/services/AnalyticsOtlp.h"

#include <nlohmann/json.hpp>

namespace platform::services {
namespace {

nlohmann::json Attribute(const char* key, nlohmann::json value) {
    return {{"key", key}, {"value", std::move(value)}};
}

nlohmann::json Text(const std::string& text) {
    return {{"stringValue", text}};
}

}  // namespace

std::string OtlpLogsBody(const std::string& installId,
                         const std::vector<AnalyticsOutbox::Event>& events,
                         const std::string& serviceVersion) {
    nlohmann::json records = nlohmann::json::array();
    for (const AnalyticsOutbox::Event& event : events) {
        nlohmann::json attributes = nlohmann::json::array();
        attributes.push_back(Attribute("event.name", Text(event.name)));
        attributes.push_back(Attribute("dinopark.session_id", Text(event.session)));
        attributes.push_back(Attribute("dinopark.seq", {{"intValue", std::to_string(event.seq)}}));
        // An event without a parameter gets neither attribute, even if it holds a value; a null
        // value adds no "dinopark.value".
        if (event.param.is_string()) {
            attributes.push_back(Attribute("dinopark.param", event.param));
            if (event.value.is_number_integer()) {
                attributes.push_back(
                    Attribute("dinopark.value",
                              {{"intValue", std::to_string(event.value.get<std::int64_t>())}}));
            } else if (event.value.is_string()) {
                attributes.push_back(Attribute("dinopark.value", Text(event.value)));
            }
        }
        // Six zeros turn milliseconds into nanoseconds as text, with no 64-bit product to
        // overflow: 1500 becomes "1500000000".
        const std::string nanos = std::to_string(event.unixMillis) + "000000";
        records.push_back({{"timeUnixNano", nanos},
                           {"observedTimeUnixNano", nanos},
                           {"severityNumber", 9},
                           {"severityText", "INFO"},
                           {"body", Text(event.name)},
                           {"attributes", std::move(attributes)}});
    }
    // The extra braces make "resourceLogs" and "scopeLogs" arrays of one object. An empty batch
    // still yields this envelope, with empty "logRecords".
    nlohmann::json body = {{"resourceLogs",
                            {{{"resource",
                               {{"attributes",
                                 {Attribute("service.name", Text("dinopark")),
                                  Attribute("service.version", Text(serviceVersion)),
                                  Attribute("dinopark.install_id", Text(installId))}}}},
                              {"scopeLogs",
                               {{{"scope", {{"name", "dinopark.analytics"}, {"version", "1"}}},
                                 {"logRecords", std::move(records)}}}}}}}};
    // Printed without line breaks. The default handler would throw on invalid UTF-8, losing the
    // whole batch for one bad name; here the bad bytes become U+FFFD.
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace platform::services
