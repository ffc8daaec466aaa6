#pragma once
// The check digit of EAN-8, UPC-A and EAN-13 barcodes. All three weigh the
// digits before the check digit 3, 1, 3, 1 ... from the right, so a code padded
// with leading zeros keeps its check digit.
//
// A wrong check digit is only ever pointed out, never refused: in-store codes
// (weighed goods, own numbering) need not carry one.
#include "shell/Texts.h"

#include "items/ItemColumns.h"

#include <optional>
#include <string>
#include <string_view>

namespace plu {

// The barcode columns: PLU column 4 and the recycling grid's column 2.
inline bool IsBarcodeColumn(GridKind kind, int col)
{
    return (kind == GridKind::Plu && col == 4) || (kind == GridKind::Recy && col == 2);
}

struct CheckDigitError {
    const char* Symbology; // "EAN-8", "UPC-A" or "EAN-13"
    int Found;
    int Expected;
};

// The check digit the digits of body call for.
int ExpectedCheckDigit(std::string_view body);

// For a barcode text of exactly 8, 12 or 13 digits whose last digit is not the
// check digit of the others: what was found and what was expected. Any other
// text (shorter, longer, not all digits) is not checked and gives nullopt.
std::optional<CheckDigitError> WrongCheckDigit(std::string_view barcode);

// "EAN-13 check digit should be 5, not 2 (in-store codes need none).", in the words of texts.
std::string CheckDigitHint(const CheckDigitError& error, const Texts& texts = BuiltInTexts());

} // namespace plu
