#include "items/BarcodeCheck.h"

#include "shell/TextSubstitution.h"

#include <algorithm>

namespace plu {

int ExpectedCheckDigit(std::string_view body)
{
    int sum = 0;
    int weight = 3;
    for (auto it = body.rbegin(); it != body.rend(); ++it) {
        sum += (*it - '0') * weight;
        weight = 4 - weight;
    }
    return (10 - sum % 10) % 10;
}

std::optional<CheckDigitError> WrongCheckDigit(std::string_view barcode)
{
    const char* symbology = barcode.size() == 8 ? "EAN-8" : barcode.size() == 12 ? "UPC-A" : barcode.size() == 13 ? "EAN-13" : nullptr;
    if (symbology == nullptr || !std::all_of(barcode.begin(), barcode.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int found = barcode.back() - '0';
    const int expected = ExpectedCheckDigit(barcode.substr(0, barcode.size() - 1));
    if (found == expected)
        return std::nullopt;
    return CheckDigitError{symbology, found, expected};
}

std::string CheckDigitHint(const CheckDigitError& error, const Texts& texts)
{
    return SubstituteNumbered(texts.sCheckDigitHint,
                              {error.Symbology, std::to_string(error.Expected), std::to_string(error.Found)});
}

} // namespace plu
