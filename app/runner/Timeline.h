#pragma once
// Turns trace lines into sentences for the tour's timeline: what a person
// watching would notice, in words; dates as dates; the debug log's lines only
// when asked for.
#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace runner {

class Timeline {
  public:
    // Whether the debug log's lines are told (the tour's --verbose).
    bool verbose = false;

    // The sentence for one trace line, or "" for lines the timeline skips.
    std::string Describe(const nlohmann::ordered_json& line);
    // "  12.350 s  Menu          <sentence>" for a described line.
    std::string Format(const nlohmann::ordered_json& line, const std::string& sentence) const;

  private:
    // Events that change every frame (the view while walking, a progress
    // strip filling) are told at most once per interval per object.
    bool Thinned(const nlohmann::ordered_json& line, const std::string& event);

    std::string scene_ = "-";
    std::map<std::string, double> lastTold_;
};

}  // namespace runner
