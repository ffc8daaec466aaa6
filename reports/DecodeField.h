#pragma once
// The report field decoder: a run of bytes turned into a text, a number or a
// date and time according to a type code.
//
//   0  text: each byte as two uppercase hex digits, leading "0"s removed, then
//      the run of "F"s that leads what is left turned into "0"s (00 0F F1 -> "001")
//   1  text: each byte as two uppercase hex digits, unchanged
//   2  number: signed big-endian integer of 1 to 8 bytes, divided by 10 once per decimal
//   3  text: the bytes as single-byte characters up to the first zero byte
//   4  date and time: packed yy mm dd hh mm ss     7  the same as dd mm yy hh mm ss
//   5  date: packed yy mm dd                        8  the same as dd mm yy
//   6  time: packed hh mm, and ss when count > 2
// Years are the two packed digits plus 2000.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>

namespace plu {

struct FieldDateTime {
    enum class Part { DateAndTime, Date, Time };
    Part Has = Part::DateAndTime;
    int Year = 0;
    int Month = 0;
    int Day = 0;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;

    bool operator==(const FieldDateTime&) const = default;
};

// std::monostate is the empty result: the field did not decode.
using FieldValue = std::variant<std::monostate, std::string, double, FieldDateTime>;

inline bool IsEmpty(const FieldValue& value) { return std::holds_alternative<std::monostate>(value); }

// Decodes count bytes of bytes from pos. Never throws: a field that runs past
// the end of bytes, an unknown type code, a count the type cannot take, a
// packed byte holding a hexadecimal letter in a date or time, or an impossible
// date or time (month 13, 25:00) gives the empty result.
FieldValue DecodeField(int type, std::span<const std::uint8_t> bytes, std::size_t pos, std::size_t count, int decimals);

} // namespace plu
