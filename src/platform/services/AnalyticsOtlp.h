#pragma once
// The wire form of analytics events: OpenTelemetry logs in the JSON encoding of OTLP/HTTP
// (the body of POST /v1/logs), so that any OpenTelemetry collector takes them. One resource
// per install (attributes "service.name" = "dinopark", "service.version" and
// "dinopark.install_id"); one log record per event, whose attributes carry "event.name",
// "dinopark.session_id", "dinopark.seq" (intValue) and, for an event with a parameter,
// "dinopark.param" and "dinopark.value" (intValue or stringValue). The event name is also
// the record's body. 64-bit integers are decimal strings, as the JSON encoding asks.
#include <string>
#include <vector>

#include "platform/services/AnalyticsOutbox.h"

namespace platform::services {

// The OTLP/HTTP JSON body for `events` of the install `installId`.
std::string OtlpLogsBody(const std::string& installId,
                         const std::vector<AnalyticsOutbox::Event>& events,
                         const std::string& serviceVersion = "1.0");

}  // namespace platform::services
