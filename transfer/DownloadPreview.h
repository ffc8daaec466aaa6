#pragma once
// A preview of a PLU or department download: the change download's session up
// to its comparison (connect, status read, fetch), then the list of what it
// would write, one line per item and field ("PLU 12 price: 1.00 -> 1.20").
// Nothing is written: the session ends with the disconnect with mode 0.
//
// The name and value checks run before connecting as the download runs them and
// stop the preview the same way. A refusal after the status read (changes
// report pending, reports not cleared, a tax the register lacks, a price the
// register's money decimals cannot hold) does not stop it: the preview notes
// that the download would stop there and still compares. Every negative price
// is named ("PLU 7 price -1.00 is sent as the register's negative marker"). When the
// register's PLUs carry stock the download writes every PLU of the range
// without fetching, and the preview says so instead of comparing.
#include "shell/Texts.h"
#include "transfer/TransferCommands.h"

#include <string>
#include <vector>

namespace plu {

struct TransferContext;

struct PreviewChange {
    TransferKind Kind = kKindPlu;
    int Number = 0;
    std::string Field;   // "name", "department", "price", "barcode", "flag", "limitation", "tax"
    std::string Old;     // as the register holds it; names quoted, in the code page
    std::string New;     // as the table would send it
};

struct DownloadPreview {
    std::vector<std::string> Notes;      // where the download would stop, what it writes whole
    std::vector<PreviewChange> Changes;  // in kind and item order
    // Per kind (bit 0 PLU, bit 1 department): items that differ, and whether it was compared.
    int ChangedPlus = 0;
    int ChangedDepartments = 0;
    bool ComparedPlus = false;
    bool ComparedDepartments = false;
    int From = kFirstPlu;
    int To = kLastPlu;

    // The notes, one "PLU 12 price: 1.00 -> 1.20" line per change, and a closing
    // line with what would be written, in the words of texts.
    std::vector<std::string> Lines(const Texts& texts = BuiltInTexts()) const;
};

// Runs the preview of the PLU and department kinds of request (other kinds are
// left out: recycling and parameters are always written whole). True when the
// session ended with an acknowledged disconnect; preview then holds the result.
// Failures end like the download's, with the step's error text. The notes are
// in the words of lineTexts (the window's; plumctl prints the built-in ones);
// progress and messages in the context's.
bool RunDownloadPreview(TransferContext& ctx, const TransferRequest& request, DownloadPreview& preview,
                        const Texts& lineTexts = BuiltInTexts());

} // namespace plu
