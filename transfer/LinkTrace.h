#pragma once
// DEBUG.LOG read back: the link's trace of the last session (every transmission
// and every completed answer as lines of hexadecimal bytes, and a "Retry:N"
// line before each repeated attempt) turned into one entry per transmission,
// with the message's opcode, address and name, its answer and its attempt.
//
// A trace that was cut short or damaged gives marked entries that say what is
// wrong; decoding never fails as a whole.
#include <string>
#include <string_view>
#include <vector>

namespace plu {

struct TraceEntry {
    int Line = 0;          // line of DEBUG.LOG where the transmission (or answer) starts
    bool Sent = true;      // false: an answer that no transmission preceded
    std::string Code;      // opcode/address, "14/3"; empty when unreadable
    std::string Message;   // "PLU fetch 1..7", "disconnect mode 2 (changes written)"
    int Retry = 0;         // attempt number of the "Retry:N" line before it; 0 for a first attempt
    bool Repeat = false;   // sent again without a Retry line (the disconnect message is)
    std::string Answer;    // "Ack", "Nak", "frame of 301 bytes", "frame of 301 bytes, bad sum", "no answer"
    std::string Problem;   // not empty: the entry is marked, and this says what is wrong
    std::string Clock;     // connect messages: the PC's date and time they carry, "2026-05-02 10:20:30"
};

struct TraceSummary {
    int Transmissions = 0;
    int Retries = 0;       // transmissions that were repeated attempts
    int Unanswered = 0;
    int Marked = 0;
};

std::vector<TraceEntry> DecodeTrace(std::string_view log);
TraceSummary SummariseTrace(const std::vector<TraceEntry>& entries);

// One text line per entry, e.g.
//   "    27  > 14/3    PLU fetch 1..7, retry 1                    < Nak"
//   "   412  !! line 412: a transmission of 150 bytes; 302 expected"
std::string FormatTraceEntry(const TraceEntry& entry);
// When the session began, the column titles, the entries and a closing count.
std::vector<std::string> FormatTrace(const std::vector<TraceEntry>& entries);

} // namespace plu
