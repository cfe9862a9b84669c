#pragma once
// Turns trace lines into sentences for the tour's timeline.
#include <nlohmann/json.hpp>
#include <string>

namespace runner {

class Timeline {
  public:
    // The sentence for one trace line, or "" for lines the timeline skips.
    std::string Describe(const nlohmann::ordered_json& line);
    // "  12.350 s  Menu          <sentence>" for a described line.
    std::string Format(const nlohmann::ordered_json& line, const std::string& sentence) const;

  private:
    std::string scene_ = "-";
};

}  // namespace runner
