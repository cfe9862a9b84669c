/*
 * Turns the events table into a single self-contained usage page. WriteReport runs six queries
 * over the deduplicated subquery from UniqueEvents, and Query parses their answers into JSON rows.
 * Those rows are folded into ordered maps and then into Row lists, which Bars and Days draw as
 * inline SVG beside a matching list of Series. A Row's values and the Series list are paired by
 * index, so both must keep the same order. The page is built wholly in memory and written last, so
 * a failed query leaves the output untouched.
 */
#include "app/collect/Report.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <vector>

#include "app/collect/Schema.h"
#include "platform/core/AtomicFile.h"

namespace collect {
namespace {

using nlohmann::json;

// Works one character at a time, so the '&' of an entity it has just written is never escaped
// again. Both kinds of quote are covered because the SVG attributes here are single-quoted. Bytes
// of multi-byte UTF-8 characters match no case and pass through unchanged.
std::string Escape(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Rounds to a whole number, halves away from zero (2.5 gives 3). Going through an integer also
// keeps large counts out of exponent form: 1234567 prints in full, where a stream would by default
// write the double as 1.23457e+06.
std::string Number(double value) {
    std::ostringstream s;
    s << static_cast<long long>(std::llround(value));
    return s.str();
}

// One colour of a chart. Its position in the list decides which entry of Row::values it draws. The
// colour goes into the SVG unescaped, so it must stay a constant from this code.
struct Series {
    std::string name;
    std::string color;
};

// One group of bars or one day's columns. values[i] belongs to series i of the chart; a row with
// fewer values than series simply draws fewer bars.
struct Row {
    std::string label;
    std::vector<double> values;
};

// Lays the entries out from left to right, with y as the text baseline and the swatch starting 10
// above it.
std::string Legend(const std::vector<Series>& series, int x, int y) {
    std::string svg;
    for (const Series& s : series) {
        svg += "<rect x='" + std::to_string(x) + "' y='" + std::to_string(y - 10) +
               "' width='12' height='12' fill='" + s.color + "'/><text x='" +
               std::to_string(x + 16) + "' y='" + std::to_string(y) + "'>" + Escape(s.name) +
               "</text>";
        // There is no text measuring here, so the advance is estimated at 8 units a byte plus 24
        // for swatch and gaps: "sessions" moves the next entry on by 24 + 8 * 8 = 88.
        x += 24 + static_cast<int>(s.name.size()) * 8;
    }
    return svg;
}

// Horizontal bars, one group per row, one bar per series, the value written at its end.
std::string Bars(const std::string& title, const std::vector<Row>& rows,
                 const std::vector<Series>& series) {
    const int labelWidth = 170;
    const int plotWidth = 380;
    const int bar = 14;
    // Two series give a group of 14 * 2 + 8 = 36, the 8 being the gap to the next row. Three such
    // rows make the image 46 + 3 * 36 + 10 = 164 high. With no rows, one group's height is still
    // kept for the "no events yet" text.
    const int group = bar * static_cast<int>(series.size()) + 8;
    const int top = 46;
    const int height = top + group * std::max<int>(1, static_cast<int>(rows.size())) + 10;
    // The scale starts at 1, not 0, so that a chart whose values are all zero does not divide by
    // zero below.
    double most = 1;
    for (const Row& r : rows) {
        for (const double v : r.values) {
            most = std::max(most, v);
        }
    }
    std::string svg = "<figure><svg xmlns='http://www.w3.org/2000/svg' width='620' height='" +
                      std::to_string(height) + "' role='img' aria-label='" + Escape(title) +
                      "'><text class='title' x='0' y='16'>" + Escape(title) + "</text>" +
                      Legend(series, 0, 36);
    if (rows.empty()) {
        svg += "<text x='0' y='" + std::to_string(top + 14) + "' class='none'>no events yet</text>";
    }
    int y = top;
    for (const Row& r : rows) {
        svg += "<text x='" + std::to_string(labelWidth - 6) + "' y='" + std::to_string(y + bar) +
               "' text-anchor='end'>" + Escape(r.label) + "</text>";
        for (std::size_t i = 0; i < series.size() && i < r.values.size(); ++i) {
            // The largest value fills the 380 units of plotWidth and the others are in proportion:
            // 50 of 200 gives 95. Labels take 170 before it, which leaves 70 of the 620 for the
            // number after the longest bar.
            const int w = static_cast<int>(std::lround(r.values[i] / most * plotWidth));
            const int by = y + static_cast<int>(i) * bar;
            // A small but non-zero value is still drawn one unit wide. With a largest value of
            // 1000, a 1 scales to 0.38 and rounds to 0, which would look the same as no events.
            svg += "<rect x='" + std::to_string(labelWidth) + "' y='" + std::to_string(by) +
                   "' width='" + std::to_string(std::max(w, r.values[i] > 0 ? 1 : 0)) +
                   "' height='" + std::to_string(bar - 2) + "' fill='" + series[i].color +
                   "'><title>" +
                   Escape(r.label + ", " + series[i].name + ": " + Number(r.values[i])) +
                   "</title></rect><text class='value' x='" + std::to_string(labelWidth + w + 4) +
                   "' y='" + std::to_string(by + bar - 3) + "'>" + Number(r.values[i]) + "</text>";
        }
        y += group;
    }
    return svg + "</svg></figure>\n";
}

// Columns a day, one per series side by side.
std::string Days(const std::string& title, const std::vector<Row>& rows,
                 const std::vector<Series>& series) {
    const int left = 40;
    const int plotHeight = 160;
    const int top = 46;
    const int width = 620;
    // The days share 620 - 40 - 40 = 540 units, so 30 days get 18 each. Without rows the division
    // is skipped and the slot is a mere placeholder, since no column is drawn.
    const int slot =
        rows.empty() ? 1 : std::max(4, (width - left - 40) / static_cast<int>(rows.size()));
    // As in Bars, a floor of 1 keeps the division by the largest value defined when all values are
    // zero.
    double most = 1;
    for (const Row& r : rows) {
        for (const double v : r.values) {
            most = std::max(most, v);
        }
    }
    std::string svg = "<figure><svg xmlns='http://www.w3.org/2000/svg' width='" +
                      std::to_string(width) + "' height='" + std::to_string(top + plotHeight + 40) +
                      "' role='img' aria-label='" + Escape(title) +
                      "'><text class='title' x='0' y='16'>" + Escape(title) + "</text>" +
                      Legend(series, 0, 36);
    const int base = top + plotHeight;
    svg += "<line x1='" + std::to_string(left) + "' y1='" + std::to_string(base) + "' x2='" +
           std::to_string(width) + "' y2='" + std::to_string(base) + "' stroke='#888'/>";
    // The only mark on the vertical scale: the value that a column of full plotHeight stands for.
    svg += "<text class='value' x='0' y='" + std::to_string(top + 10) + "'>" + Number(most) +
           "</text>";
    if (rows.empty()) {
        svg += "<text x='" + std::to_string(left) + "' y='" + std::to_string(top + 40) +
               "' class='none'>no events yet</text>";
    }
    // Four units of each slot separate the days and the series share the rest. A slot of 18 with
    // two series gives (18 - 4) / 2 = 7, drawn 6 wide so that neighbours do not touch.
    const int barWidth =
        std::max(1, (slot - 4) / std::max<int>(1, static_cast<int>(series.size())));
    for (std::size_t d = 0; d < rows.size(); ++d) {
        const int x0 = left + static_cast<int>(d) * slot + 2;
        for (std::size_t i = 0; i < series.size() && i < rows[d].values.size(); ++i) {
            // SVG's y grows downwards, so a column of height h has to start at base - h to stand
            // on the axis line.
            const int h = static_cast<int>(std::lround(rows[d].values[i] / most * plotHeight));
            svg +=
                "<rect x='" + std::to_string(x0 + static_cast<int>(i) * barWidth) + "' y='" +
                std::to_string(base - h) + "' width='" + std::to_string(barWidth - 1) +
                "' height='" + std::to_string(h) + "' fill='" + series[i].color + "'><title>" +
                Escape(rows[d].label + ", " + series[i].name + ": " + Number(rows[d].values[i])) +
                "</title></rect>";
        }
        // A date under every few columns, so that they never overlap.
        const std::size_t every = std::max<std::size_t>(1, rows.size() / 6);
        // With 30 days, every is 5 and the labels fall on days 0, 5, 10 and so on up to 25. Below
        // 12 days it is 1 and each day is labelled.
        if (d % every == 0) {
            svg += "<text class='value' x='" + std::to_string(x0) + "' y='" +
                   std::to_string(base + 16) + "'>" + Escape(rows[d].label) + "</text>";
        }
    }
    return svg + "</svg></figure>\n";
}

// Runs one select and appends its parsed rows to `out`; on failure `out` is left as it was and
// false is returned. `error` is handed to Rows to fill in.
bool Query(ClickHouse& clickhouse, const std::string& select, std::vector<json>& out,
           std::string* error) {
    std::optional<std::vector<std::string>> rows = clickhouse.Rows(select, error);
    if (!rows) {
        return false;
    }
    for (const std::string& row : *rows) {
        // The last argument turns exceptions off: malformed text yields a discarded value, which
        // is not an object, so that line is skipped and the rest of the answer still counts.
        json parsed = json::parse(row, nullptr, false);
        if (parsed.is_object()) {
            out.push_back(std::move(parsed));
        }
    }
    return true;
}

// Accepts a number or a string of digits, because ClickHouse can be set to quote 64-bit integers
// in JSON. A missing key, another type or text that is no number counts as 0. The default key is
// the alias the queries give to count().
double Count(const json& row, const char* key = "n") {
    const auto found = row.find(key);
    if (found == row.end()) {
        return 0;
    }
    if (found->is_number()) {
        return found->get<double>();
    }
    if (found->is_string()) {
        return std::atof(found->get<std::string>().c_str());
    }
    return 0;
}

// A missing key or a value that is not a string gives an empty string, so callers need no check of
// their own.
std::string Str(const json& row, const char* key) {
    const auto found = row.find(key);
    return found != row.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// rfind with position 0 can only match at the start, which makes it a prefix test. The spelling
// has to match the scene names stored in the events.
bool IsEpisode(const std::string& scene) {
    return scene.rfind("Epizode", 0) == 0 || scene == "DirectedEpisode";
}

// Scenes that are neither rides nor episodes. WriteReport takes any scene outside this set and
// IsEpisode to be a ride, so a new scene of another kind has to be added here or it shows up in
// the ride chart.
bool IsPlace(const std::string& scene) {
    static const std::set<std::string> places = {"Splash", "Menu",          "MenuVR", "IslandPark",
                                                 "Black",  "RevardedVideo", "Test"};
    return places.count(scene) > 0;
}

// The scenes that mark the ride before them as finished. All three are in IsPlace as well, so they
// are not counted as rides themselves.
bool IsMenu(const std::string& scene) {
    return scene == "Menu" || scene == "MenuVR" || scene == "IslandPark";
}

}  // namespace

bool WriteReport(ClickHouse& clickhouse, const std::string& database,
                 const std::filesystem::path& out, std::string* error) {
    // Throws std::invalid_argument when the database name is not plain, before any query is sent;
    // that case does not come back as false with `error`.
    const std::string events = UniqueEvents(database);
    std::vector<json> totals;
    // Each install is dated by its earliest event in the whole table and so counts on one day
    // only: events on the 1st and the 3rd add one install to the 1st.
    std::vector<json> installs;
    // A session is the pair of install and session id, dated by its first event, so one that runs
    // past midnight belongs to the day it began.
    std::vector<json> sessions;
    std::vector<json> modes;
    // Pairs of consecutive scenes. Each session's names are sorted by seq and every one is joined
    // to its follower, so Menu, a ride, Menu gives (Menu, ride), (ride, Menu) and (Menu, nothing).
    // The last index reads past the end of the array, where ClickHouse returns the type's default
    // value, so a session's final scene counts as started but not as finished.
    std::vector<json> visits;
    std::vector<json> named;
    // The && chain stops at the first query that fails, so `error` is not overwritten by a later
    // one. No query is sent after a failure.
    const bool ok =
        Query(clickhouse,
              "SELECT count() AS n, uniqExact(install_id) AS installs, "
              "uniqExact(install_id, session_id) AS sessions, toString(min(time)) AS first, "
              "toString(max(time)) AS last FROM " +
                  events,
              totals, error) &&
        Query(clickhouse,
              "SELECT toString(d) AS day, count() AS n FROM (SELECT install_id, "
              "toDate(min(time)) AS d FROM " +
                  events + " GROUP BY install_id) GROUP BY d ORDER BY d",
              installs, error) &&
        Query(clickhouse,
              "SELECT toString(d) AS day, count() AS n FROM (SELECT install_id, session_id, "
              "toDate(min(time)) AS d FROM " +
                  events + " GROUP BY install_id, session_id) GROUP BY d ORDER BY d",
              sessions, error) &&
        Query(clickhouse,
              "SELECT name, value AS mode, count() AS n FROM " + events +
                  " WHERE param = 'mode' GROUP BY name, mode ORDER BY name",
              modes, error) &&
        Query(clickhouse,
              "SELECT tupleElement(pair, 1) AS name, tupleElement(pair, 2) AS next, count() AS n "
              "FROM (SELECT arrayJoin(arrayMap(i -> (names[i], names[i + 1]), "
              "arrayEnumerate(names))) AS pair FROM (SELECT arrayMap(x -> tupleElement(x, 2), "
              "arraySort(groupArray((seq, name)))) AS names FROM " +
                  events +
                  " WHERE param = 'mode' GROUP BY install_id, session_id)) GROUP BY name, next",
              visits, error) &&
        Query(clickhouse,
              "SELECT name, param, count() AS n FROM " + events +
                  " WHERE name IN ('inter_request', 'inter_not_ready', 'inter_show', "
                  "'inter_load_failed', 'banner_showed', 'banner_load_failed', "
                  "'CrossPromotion', 'CP_Names') OR startsWith(name, 'inter_show_source_') "
                  "OR startsWith(name, 'SocialButton_') GROUP BY name, param",
              named, error);
    if (!ok) {
        return false;
    }

    // Installs and sessions a day, on one axis of days.
    std::map<std::string, std::pair<double, double>> byDay;
    // The map merges both answers by day. Its text keys have the form YYYY-MM-DD, so their sorted
    // order is also the order in time, and a day found in only one answer keeps 0 for the other.
    for (const json& r : installs) {
        byDay[Str(r, "day")].first = Count(r);
    }
    for (const json& r : sessions) {
        byDay[Str(r, "day")].second = Count(r);
    }
    std::vector<Row> dayRows;
    for (const auto& [day, counts] : byDay) {
        dayRows.push_back({day, {counts.first, counts.second}});
    }

    // Scenes by mode.
    std::map<std::string, std::pair<double, double>> byScene;
    for (const json& r : modes) {
        // VR adds to the first slot and any other mode to the second, in the order of the chart's
        // series {"VR", "3D"}. The sum matters because several rows of one scene can land in the
        // same slot.
        auto& slot = byScene[Str(r, "name")];
        (Str(r, "mode") == "VR" ? slot.first : slot.second) += Count(r);
    }
    std::vector<Row> sceneRows;
    for (const auto& [scene, counts] : byScene) {
        sceneRows.push_back({scene, {counts.first, counts.second}});
    }
    // Busiest scene first, by the sum of both modes. Reading values[0] and values[1] is valid
    // because each row above was built with exactly two.
    std::sort(sceneRows.begin(), sceneRows.end(), [](const Row& a, const Row& b) {
        return a.values[0] + a.values[1] > b.values[0] + b.values[1];
    });

    // Rides: a start is a load of the ride's scene, a finish a visit left through the board
    // (the next scene of the session is the menu or the park). Episodes: reached is a load,
    // finished a visit whose next scene is the one an episode ends in.
    std::map<std::string, std::pair<double, double>> rides;
    std::map<std::string, std::pair<double, double>> episodes;
    for (const json& r : visits) {
        const std::string scene = Str(r, "name");
        const std::string next = Str(r, "next");
        const double n = Count(r);
        // Episodes are tested first, and only what is neither an episode nor a place falls through
        // to rides. The start is added for each visit whatever follows it, so finishes cannot
        // exceed starts.
        if (IsEpisode(scene)) {
            episodes[scene].first += n;
            if (next == "Black" || next == "RevardedVideo") {
                episodes[scene].second += n;
            }
        } else if (!IsPlace(scene)) {
            rides[scene].first += n;
            if (IsMenu(next)) {
                rides[scene].second += n;
            }
        }
    }
    // The map hands out its entries sorted by name, so rides and episodes appear alphabetically,
    // unlike the scenes, which are sorted by count.
    auto rowsOf = [](const std::map<std::string, std::pair<double, double>>& m) {
        std::vector<Row> rows;
        for (const auto& [name, counts] : m) {
            rows.push_back({name, {counts.first, counts.second}});
        }
        return rows;
    };

    // Ads, cross-promotion and social buttons from their events.
    std::map<std::string, double> counts;
    for (const json& r : named) {
        const std::string name = Str(r, "name");
        const std::string param = Str(r, "param");
        // The query groups by name and param. For the two cross-promotion names the param says
        // what happened, so it stays in the key, as in "CrossPromotion:icon_widget_click"; for
        // other names the counts of all params are added together.
        counts[name == "CrossPromotion" || name == "CP_Names" ? name + ":" + param : name] +=
            Count(r);
    }
    double shown = 0;
    double social = 0;
    std::vector<Row> socialRows;
    std::vector<Row> sourceRows;
    for (const auto& [key, n] : counts) {
        if (key.rfind("inter_show_source_", 0) == 0) {
            shown += n;
            // 18 is the length of "inter_show_source_", leaving the placement as the label. The
            // same events also add up to the "shown by a placement" row, so that row equals the
            // sum of the placement chart.
            sourceRows.push_back({key.substr(18), {n}});
        } else if (key.rfind("SocialButton_", 0) == 0) {
            social += n;
            // 13 is the length of "SocialButton_". The running sum feeds the tile at the top of
            // the page.
            socialRows.push_back({key.substr(13), {n}});
        }
    }
    // Gives 0 for an event that never occurred, so the fixed rows below are present even in an
    // empty report. Using find avoids adding keys to the map.
    auto c = [&counts](const std::string& key) {
        auto found = counts.find(key);
        return found == counts.end() ? 0.0 : found->second;
    };
    const std::vector<Row> adRows = {
        {"interstitial requests", {c("inter_request")}},
        {"not ready", {c("inter_not_ready")}},
        {"shown by a placement", {shown}},
        {"shown (ad service)", {c("inter_show")}},
        {"load failures", {c("inter_load_failed")}},
        {"banners shown", {c("banner_showed")}},
        {"banner failures", {c("banner_load_failed")}},
    };
    const std::vector<Row> promoRows = {
        {"impressions",
         {c("CrossPromotion:icon_widget_impression"), c("CrossPromotion:video_widget_impression")}},
        {"clicks", {c("CrossPromotion:icon_widget_click"), c("CrossPromotion:video_widget_click")}},
        {"confirms",
         {c("CrossPromotion:icon_window_confirm"), c("CrossPromotion:video_window_confirm")}},
        {"cancels",
         {c("CrossPromotion:icon_window_cancel"), c("CrossPromotion:video_window_cancel")}},
    };

    // An empty object stands in when no totals row was parsed; Count and Str then give 0 and empty
    // text.
    const json total = totals.empty() ? json::object() : totals.front();
    const std::string blue = "#2f6db5";
    const std::string orange = "#e08a1e";
    const std::string green = "#3a9a48";
    // Text taken from the table enters the page through Escape, here or inside the chart
    // functions, and counts go through Number. Any new value put into this string needs the same
    // treatment. The series lists below must follow the order of the values pushed above.
    std::string html =
        "<!DOCTYPE html>\n<html lang='en'><head><meta charset='utf-8'>"
        "<title>Dino Park VR: usage</title><style>"
        "body{font-family:sans-serif;margin:24px;color:#222;background:#fafafa}"
        "h1{margin:0 0 4px}.sub{color:#666;margin:0 0 16px}"
        ".tiles{display:flex;gap:12px;margin:0 0 16px}.tile{background:#fff;border:1px solid #ddd;"
        "border-radius:6px;padding:8px 14px}.tile b{display:block;font-size:24px}"
        ".grid{display:grid;grid-template-columns:repeat(auto-fill,minmax(640px,1fr));gap:12px}"
        "figure{margin:0;background:#fff;border:1px solid #ddd;border-radius:6px;padding:10px}"
        "svg text{font-size:12px;fill:#222}svg text.title{font-size:15px;font-weight:bold}"
        "svg text.value{fill:#555;font-size:11px}svg text.none{fill:#999}"
        "</style></head><body>\n<h1>Dino Park VR: usage</h1>\n<p class='sub'>events from " +
        Escape(Str(total, "first")) + " to " + Escape(Str(total, "last")) +
        " UTC; replays counted once</p>\n<div class='tiles'>"
        "<div class='tile'><b>" +
        Number(Count(total, "installs")) +
        "</b>installs</div>"
        "<div class='tile'><b>" +
        Number(Count(total, "sessions")) +
        "</b>sessions</div>"
        "<div class='tile'><b>" +
        Number(Count(total, "n")) +
        "</b>events</div>"
        "<div class='tile'><b>" +
        Number(social) +
        "</b>social button presses</div></div>\n"
        "<div class='grid'>\n" +
        Days("Installs and sessions a day", dayRows,
             {{"new installs", blue}, {"sessions", orange}}) +
        Bars("Scenes by mode", sceneRows, {{"VR", blue}, {"3D", orange}}) +
        Bars("Rides: starts and finishes", rowsOf(rides), {{"starts", blue}, {"finishes", green}}) +
        Bars("Episodes: reached and finished", rowsOf(episodes),
             {{"reached", blue}, {"finished", green}}) +
        Bars("Ad funnel", adRows, {{"events", blue}}) +
        Bars("Interstitials by placement", sourceRows, {{"shown", blue}}) +
        Bars("Cross-promotion", promoRows, {{"icon", blue}, {"video", orange}}) +
        Bars("Social buttons", socialRows, {{"presses", blue}}) + "</div>\n</body></html>\n";
    // The error code keeps create_directories from throwing and is not read: if the directory is
    // missing, the write that follows fails and reports it.
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    return platform::WriteFileAtomically(out / "index.html", html, error);
}

}  // namespace collect
