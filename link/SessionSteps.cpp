#include "link/SessionSteps.h"

#include "link/KodoIBusComm.h"
#include "link/PortAddress.h"
#include "link/PortNames.h"
#include "shell/AppContext.h"
#include "shell/TextSubstitution.h"
#include "shell/Texts.h"
#include "shell/UserInterface.h"

#include <grp.h>
#include <sys/stat.h>

#include <vector>

namespace plu {

void PrepareLink(const AppContext& context, TKodoIBusComm& link)
{
    link.CommName = CommNameFor(context.PortNumber);
    link.SetBaudRateIndex(context.BaudRateIndex);
}

std::string OpenErrorReason(const std::string& commName, const LinkError& error)
{
    if (error.Kind == LinkErrorKind::NotConfigured)
        return "No device is configured for " + commName + " ([Ports] in SYSTEM.CFG).";
    return error.Detail;
}

std::string DeviceGroup(const std::string& path)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return "dialout";
    std::vector<char> buffer(16384);
    group entry{};
    group* found = nullptr;
    if (::getgrgid_r(st.st_gid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return "dialout";
    return found->gr_name;
}

std::string OpenErrorText(const std::string& commName, const LinkError& error, UserInterface& ui, const std::string& device)
{
    std::string text = "Error opening " + commName + "!\r\nplease select other ports.";
    const std::string reason = OpenErrorReason(commName, error);
    if (!reason.empty())
        text += "\n" + ui.FromSystemText(reason);
    if (error.Kind == LinkErrorKind::Permission) {
        const std::string group = ui.FromSystemText(DeviceGroup(device));
        text += "\nTo use serial ports, add your user to the " + group + " group (sudo usermod -aG " + group +
                " $USER) and log in again.";
    }
    if (error.Kind == LinkErrorKind::Busy)
        text += "\nAnother program is using the port.";
    return text;
}

std::string PortPlace(const std::string& port)
{
    std::string reason;
    const auto address = ParseNetworkAddress(port, reason);
    return address ? address->Display() : port;
}

bool OpenLinkPort(TKodoIBusComm& link, UserInterface& ui, const Texts& texts, bool progress)
{
    bool shown = false;
    const auto onWait = [&](const std::string& port) {
        shown = true;
        ui.ShowProgress();
        ui.SetStatus(false, SubstituteFirst(texts.sConnectingTo, ui.FromSystemText(PortPlace(port))));
    };
    if (link.OpenPort(progress ? onWait : std::function<void(const std::string&)>()))
        return true;
    if (shown)
        ui.CloseProgress();
    const LinkError& error = link.LastLinkError();
    // The user's own Cancel needs no box to dismiss, only a word of what ended.
    if (error.Kind == LinkErrorKind::Cancelled) {
        ui.ShowNote(SubstituteFirst(texts.sConnectCancelled, ui.FromSystemText(PortPlace(error.Detail))));
        return false;
    }
    ui.ShowMessage(MessageKind::Error, OpenErrorText(link.CommName, error, ui, link.PortName()));
    return false;
}

void EndWithError(TKodoIBusComm& comm, UserInterface& ui, const std::string& text, const std::string& hint)
{
    comm.FlushTrace(); // the whole session in DEBUG.LOG while the user reads the error
    ui.SetStatus(true, text);
    if (!hint.empty())
        ui.SetErrorHint(hint, false);
    WaitUntilProgressClosed(ui);
    comm.ClosePort();
}

std::string FailureHint(const Texts& texts, const TKodoIBusComm& link, const LinkError& error)
{
    if (error.Kind != LinkErrorKind::DeviceGone)
        return {};
    const std::string& port = link.PortName().empty() ? link.CommName : link.PortName();
    return SubstituteFirst(texts.sCableDisconnected, port);
}

void AbortSession(TKodoIBusComm& comm, UserInterface& ui, const std::string& text)
{
    for (int i = 0; i < kAbortDisconnects; ++i)
        comm.Disconnect(kRegisterId, kDisconnectModeAbandon);
    EndWithError(comm, ui, text);
}

} // namespace plu
