#include "reports/DecodeField.h"

#include <array>
#include <optional>

namespace plu {
namespace {

std::string HexText(std::span<const std::uint8_t> field)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(field.size() * 2);
    for (std::uint8_t b : field) {
        text.push_back(kDigits[b >> 4]);
        text.push_back(kDigits[b & 0x0F]);
    }
    return text;
}

// A packed byte read as the decimal number its two hex digits spell.
std::optional<int> PackedByte(std::uint8_t b)
{
    if ((b >> 4) > 9 || (b & 0x0F) > 9)
        return std::nullopt;
    return (b >> 4) * 10 + (b & 0x0F);
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool ValidDate(int year, int month, int day)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1)
        return false;
    const int last = kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
    return day <= last;
}

bool ValidTime(int hour, int minute, int second) { return hour < 24 && minute < 60 && second < 60; }

// Packed bytes in the order the layout names them; nullopt on a hexadecimal letter.
template <std::size_t N>
std::optional<std::array<int, N>> PackedBytes(std::span<const std::uint8_t> field)
{
    std::array<int, N> values{};
    for (std::size_t i = 0; i < N; ++i) {
        auto value = PackedByte(field[i]);
        if (!value)
            return std::nullopt;
        values[i] = *value;
    }
    return values;
}

FieldValue Stripped(std::span<const std::uint8_t> field)
{
    std::string text = HexText(field);
    const std::size_t firstNonZero = text.find_first_not_of('0');
    text.erase(0, firstNonZero == std::string::npos ? text.size() : firstNonZero);
    for (char& c : text) {
        if (c != 'F')
            break;
        c = '0';
    }
    return text;
}

FieldValue SignedNumber(std::span<const std::uint8_t> field, int decimals)
{
    if (field.empty() || field.size() > 8)
        return {};
    std::uint64_t bits = 0;
    for (std::uint8_t b : field)
        bits = (bits << 8) | b;
    const unsigned width = static_cast<unsigned>(field.size()) * 8;
    if (width < 64 && (bits >> (width - 1)) != 0)
        bits |= ~std::uint64_t{0} << width; // sign extension
    long double value = static_cast<long double>(static_cast<std::int64_t>(bits));
    for (int i = 0; i < decimals; ++i)
        value /= 10;
    return static_cast<double>(value);
}

FieldValue CharacterText(std::span<const std::uint8_t> field)
{
    std::string text;
    for (std::uint8_t b : field) {
        if (b == 0)
            break;
        text.push_back(static_cast<char>(b));
    }
    return text;
}

FieldValue DateAndTime(std::span<const std::uint8_t> field, bool dayFirst)
{
    if (field.size() < 6)
        return {};
    auto v = PackedBytes<6>(field);
    if (!v)
        return {};
    FieldDateTime result;
    result.Has = FieldDateTime::Part::DateAndTime;
    result.Year = (dayFirst ? (*v)[2] : (*v)[0]) + 2000;
    result.Month = (*v)[1];
    result.Day = dayFirst ? (*v)[0] : (*v)[2];
    result.Hour = (*v)[3];
    result.Minute = (*v)[4];
    result.Second = (*v)[5];
    if (!ValidDate(result.Year, result.Month, result.Day) || !ValidTime(result.Hour, result.Minute, result.Second))
        return {};
    return result;
}

FieldValue DateOnly(std::span<const std::uint8_t> field, bool dayFirst)
{
    if (field.size() < 3)
        return {};
    auto v = PackedBytes<3>(field);
    if (!v)
        return {};
    FieldDateTime result;
    result.Has = FieldDateTime::Part::Date;
    result.Year = (dayFirst ? (*v)[2] : (*v)[0]) + 2000;
    result.Month = (*v)[1];
    result.Day = dayFirst ? (*v)[0] : (*v)[2];
    if (!ValidDate(result.Year, result.Month, result.Day))
        return {};
    return result;
}

FieldValue TimeOnly(std::span<const std::uint8_t> field)
{
    if (field.size() < 2)
        return {};
    auto hm = PackedBytes<2>(field);
    if (!hm)
        return {};
    FieldDateTime result;
    result.Has = FieldDateTime::Part::Time;
    result.Hour = (*hm)[0];
    result.Minute = (*hm)[1];
    if (field.size() > 2) {
        auto second = PackedByte(field[2]);
        if (!second)
            return {};
        result.Second = *second;
    }
    if (!ValidTime(result.Hour, result.Minute, result.Second))
        return {};
    return result;
}

} // namespace

FieldValue DecodeField(int type, std::span<const std::uint8_t> bytes, std::size_t pos, std::size_t count, int decimals)
{
    if (pos > bytes.size() || count > bytes.size() - pos)
        return {};
    const std::span<const std::uint8_t> field = bytes.subspan(pos, count);
    switch (type) {
    case 0:
        return Stripped(field);
    case 1:
        return HexText(field);
    case 2:
        return SignedNumber(field, decimals);
    case 3:
        return CharacterText(field);
    case 4:
        return DateAndTime(field, false);
    case 5:
        return DateOnly(field, false);
    case 6:
        return TimeOnly(field);
    case 7:
        return DateAndTime(field, true);
    case 8:
        return DateOnly(field, true);
    default:
        return {};
    }
}

} // namespace plu
