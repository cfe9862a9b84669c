/*
 * Turns a list of names into comma-separated table entries: FOR_EACH starts the steps, EXPAND
 * rescans the result so that each step can start the next, and the last two macros shape one
 * entry.
 */
#pragma once
// Preprocessor iteration behind DP_JSON_RECORD / DP_JSON_ENUM: applies a macro to each
// of up to 256 names, separating the results with commas.

#define DP_JSON_DETAIL_PARENS ()
// Each level passes its arguments through the next one four times, multiplying the rescans.
#define DP_JSON_DETAIL_EXPAND(...) \
    DP_JSON_DETAIL_EXPAND3(        \
        DP_JSON_DETAIL_EXPAND3(DP_JSON_DETAIL_EXPAND3(DP_JSON_DETAIL_EXPAND3(__VA_ARGS__))))
#define DP_JSON_DETAIL_EXPAND3(...) \
    DP_JSON_DETAIL_EXPAND2(         \
        DP_JSON_DETAIL_EXPAND2(DP_JSON_DETAIL_EXPAND2(DP_JSON_DETAIL_EXPAND2(__VA_ARGS__))))
#define DP_JSON_DETAIL_EXPAND2(...) \
    DP_JSON_DETAIL_EXPAND1(         \
        DP_JSON_DETAIL_EXPAND1(DP_JSON_DETAIL_EXPAND1(DP_JSON_DETAIL_EXPAND1(__VA_ARGS__))))
#define DP_JSON_DETAIL_EXPAND1(...) __VA_ARGS__

#define DP_JSON_DETAIL_FOR_EACH(macro, Type, ...) \
    __VA_OPT__(DP_JSON_DETAIL_EXPAND(DP_JSON_DETAIL_FOR_EACH_STEP(macro, Type, __VA_ARGS__)))
// A macro cannot expand inside itself, so the step leaves AGAIN parted from its parentheses until
// the next rescan. Names a, b give macro(Type, a), macro(Type, b) with no trailing comma.
#define DP_JSON_DETAIL_FOR_EACH_STEP(macro, Type, name, ...) \
    macro(Type, name) __VA_OPT__(                            \
        , DP_JSON_DETAIL_FOR_EACH_AGAIN DP_JSON_DETAIL_PARENS(macro, Type, __VA_ARGS__))
#define DP_JSON_DETAIL_FOR_EACH_AGAIN() DP_JSON_DETAIL_FOR_EACH_STEP

#define DP_JSON_DETAIL_FIELD(Type, name) ::platform::io::JsonField(#name, &Type::name)
// clang-format off
#define DP_JSON_DETAIL_ENUM_ENTRY(Type, name) \
    ::platform::io::detail::EnumEntry{#name, static_cast<std::int64_t>(Type::name)}
// clang-format on
