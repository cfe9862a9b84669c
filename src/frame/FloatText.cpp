/*
 * Formats floats through one shared appender; AssignShortest clears the caller's string rather
 * than replacing it, so its room is reused.
 */
#include "frame/FloatText.h"

#include <charconv>

std::string FloatText::Shortest(float value) {
    std::string text;
    AppendShortest(text, value);
    return text;
}

void FloatText::AssignShortest(std::string& out, float value) {
    out.clear();
    AppendShortest(out, value);
}

void FloatText::AppendShortest(std::string& out, float value) {
    // Fifteen characters hold every float in its shortest form ("-1.1754944e-38").
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // std::to_chars writes no terminator, so the end of the text comes from result.ptr.
    out.append(buffer, result.ptr);
}
