#pragma once
// The steps every register command shares: how a session starts, how a failed
// one ends, and the words for a link error. LinkSession strings them together
// for a command; the free functions are the single steps.
#include "link/LinkError.h"
#include "shell/Texts.h"

#include <cstdint>
#include <string>

namespace plu {

struct AppContext;
class TKodoIBusComm;
class UserInterface;

inline constexpr std::uint8_t kDisconnectModeOk = 0;
inline constexpr std::uint8_t kDisconnectModeAbandon = 1;
inline constexpr int kAbortDisconnects = 4;

// Sets CommName and BaudRate from the program-wide values, as every register
// command does right before OpenPort.
void PrepareLink(const AppContext& context, TKodoIBusComm& link);

// Why a port could not be opened, in the file system's UTF-8: the port and the
// system's words, or that no device is configured for the name.
std::string OpenErrorReason(const std::string& commName, const LinkError& error);

// "Error opening COM2!" CR LF "please select other ports.", then on lines of
// their own the reason (OpenErrorReason, in the code page) and, for a refused
// permission or a port another program holds, what to do about it. A refused
// permission names the group that owns device (usually dialout).
std::string OpenErrorText(const std::string& commName, const LinkError& error, UserInterface& ui,
                          const std::string& device = {});

// The name of the group that owns the device node at path; "dialout" when it
// cannot be read.
std::string DeviceGroup(const std::string& path);

// OpenPort; when it fails, the error box with OpenErrorText, or only a note
// (sConnectCancelled) when the user cancelled an open that had to wait. False
// then. With progress, an open that has to wait (a network connect) shows the
// progress dialog with sConnectingTo meanwhile; after a success it stays on
// show for the session's next status.
bool OpenLinkPort(TKodoIBusComm& link, UserInterface& ui, const Texts& texts = BuiltInTexts(), bool progress = false);

// Where a port string leads, for messages: HOST:PORT for a network port, else
// the string itself.
std::string PortPlace(const std::string& port);

// The error form of the progress dialog with text (and the hint under it when
// one is given), a wait until the user has dismissed it (at once when the user
// had cancelled), then ClosePort.
void EndWithError(TKodoIBusComm& comm, UserInterface& ui, const std::string& text, const std::string& hint = {});

// The line under a failed step's error that says what happened on the line,
// when the link knows more than the step's text: "The register's cable was
// disconnected (PORT)" for a port that went away. Empty otherwise.
std::string FailureHint(const Texts& texts, const TKodoIBusComm& link, const LinkError& error);

// After a failure: the disconnect with mode 1 four times, results ignored, then
// EndWithError(text).
void AbortSession(TKodoIBusComm& comm, UserInterface& ui, const std::string& text);

} // namespace plu
