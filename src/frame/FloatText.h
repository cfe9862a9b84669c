#pragma once
// Numbers as the player reads them on screen: the shortest decimal text that
// reads back as the same float, plain or with an exponent, whichever is
// shorter ("5", "2.5", "59.99999", "1e-05").
#include <string>

class FloatText {
  public:
    // The text of `value`.
    static std::string Shortest(float value);
    // Replaces the content of `out` with the text of `value`; allocates
    // nothing once `out` has room for 16 characters.
    static void AssignShortest(std::string& out, float value);
    // Appends the text of `value` to `out`; allocates as AssignShortest does.
    static void AppendShortest(std::string& out, float value);
};
