#pragma once
// Preprocessor helpers: concatenation and a for-each over variadic arguments.
#define DP_CONCAT_INNER(a, b) a##b
#define DP_CONCAT(a, b) DP_CONCAT_INNER(a, b)

#define DP_PARENS ()
#define DP_EXPAND(...) DP_EXPAND4(DP_EXPAND4(DP_EXPAND4(DP_EXPAND4(__VA_ARGS__))))
#define DP_EXPAND4(...) DP_EXPAND3(DP_EXPAND3(DP_EXPAND3(DP_EXPAND3(__VA_ARGS__))))
#define DP_EXPAND3(...) DP_EXPAND2(DP_EXPAND2(DP_EXPAND2(DP_EXPAND2(__VA_ARGS__))))
#define DP_EXPAND2(...) DP_EXPAND1(DP_EXPAND1(DP_EXPAND1(DP_EXPAND1(__VA_ARGS__))))
#define DP_EXPAND1(...) __VA_ARGS__
// DP_FOR_EACH(m, a, x, y, z) expands to m(a, x) m(a, y) m(a, z).
#define DP_FOR_EACH(macro, a, ...) __VA_OPT__(DP_EXPAND(DP_FOR_EACH_HELPER(macro, a, __VA_ARGS__)))
#define DP_FOR_EACH_HELPER(macro, a, x, ...) \
    macro(a, x) __VA_OPT__(DP_FOR_EACH_AGAIN DP_PARENS(macro, a, __VA_ARGS__))
#define DP_FOR_EACH_AGAIN() DP_FOR_EACH_HELPER
