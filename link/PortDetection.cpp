#include "link/PortDetection.h"

#include "link/PortNames.h"
#include "link/SessionSteps.h"
#include "shell/IniFile.h"

namespace plu {

void PrepareDetectLink(TKodoIBusComm& link)
{
    link.TraceEnabled = false;
    link.SetBaudRate(TBaudRate::tbr9600);
    link.CommName = CommNameFor(2);
}

int DetectPort(AppContext& context, TKodoIBusComm& link, UserInterface& ui, const DetectPortView& view,
               const std::vector<SerialAdapter>& adapters)
{
    // The fields are emptied once per search, so the results of the ports
    // already tried stay in view while the next one is tested.
    for (int field = kFirstDetectPort; field <= kLastDetectPort; ++field)
        view.ShowResult(field, "");
    for (int port = kFirstDetectPort; port <= kLastDetectPort; ++port) {
        view.ShowResult(port, kTestingText);

        link.CommName = CommNameFor(port);
        // An open error is shown; the port simply counts as not found.
        bool found = OpenLinkPort(link, ui, context.UiTexts) && link.Connect(kRegisterId);
        link.ClosePort();

        if (found) {
            view.ShowResult(port, kKodoFoundText);
            if (ui.Ask(Question::YesNo, MessageKind::Information, kApplyFoundPortText, "") == Answer::Yes) {
                context.PortNumber = port;
                IniFile cfg(context.Dirs.SystemCfg());
                const std::string byId = ByIdPathOf(adapters, link.PortName());
                const bool saved = cfg.WriteInteger("Comm", "Port", port) &&
                                   (byId.empty() || byId == link.PortName() || cfg.WriteString("Ports", CommNameFor(port), byId));
                if (!saved)
                    ui.ShowMessage(MessageKind::Error, std::string(kPortNotSavedText) + "\n" + ui.FromSystemText(cfg.LastError()));
            }
            return port;
        }
        // A connect ended by Close leaves "Testing..." in the field.
        if (view.Closed())
            return 0;
        view.ShowResult(port, kNoKodoFoundText);
    }
    return 0;
}

} // namespace plu
