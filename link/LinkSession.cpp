#include "link/LinkSession.h"

#include "link/KodoIBusComm.h"
#include "shell/AppContext.h"
#include "shell/TextSubstitution.h"
#include "shell/Texts.h"
#include "shell/UserInterface.h"

namespace plu {

LinkSession::LinkSession(const AppContext& context, TKodoIBusComm& link, UserInterface& ui, int abandonDisconnects)
    : m_context(context), m_link(link), m_ui(ui), m_abandonDisconnects(abandonDisconnects)
{
}

LinkSession::~LinkSession()
{
    if (m_state != State::Open)
        return;
    // Left without an end: abandoned as after a failure, without an error text.
    Disconnects();
    m_ui.CloseProgress();
    m_link.ClosePort();
}

bool LinkSession::Start()
{
    PrepareLink(m_context, m_link);
    if (!OpenLinkPort(m_link, m_ui, m_context.UiTexts, true)) {
        m_failure = m_link.LastLinkError();
        return false;
    }
    m_state = State::Open;
    m_ui.ShowProgress();
    m_ui.SetStatus(false, Running(m_context.UiTexts.Connect));
    for (;;) {
        if (m_link.Connect(kRegisterId))
            return true;
        // A window says what the failure means and may try again at once; the
        // abort below then finds the dialog closed.
        // A port that went away is told as such, not as a register that did not answer.
        if (!m_ui.OffersConnectRetry() || m_ui.GetProgressState() == ProgressState::Closed ||
            m_link.LastLinkError().Kind == LinkErrorKind::DeviceGone)
            break;
        m_ui.SetStatus(true, Failed(m_context.UiTexts.Connect));
        m_ui.SetErrorHint(SubstituteFirst(m_context.UiTexts.sConnectFailedHint, m_link.CommName), true);
        WaitUntilProgressClosed(m_ui);
        if (m_ui.TakeErrorChoice() != ErrorChoice::Retry)
            break;
        m_ui.ShowProgress();
        m_ui.SetStatus(false, Running(m_context.UiTexts.Connect));
    }
    Abort(Failed(m_context.UiTexts.Connect));
    return false;
}

void LinkSession::Disconnects()
{
    for (int i = 0; i < m_abandonDisconnects; ++i)
        m_link.Disconnect(kRegisterId, kDisconnectModeAbandon);
}

void LinkSession::Abort(const std::string& text)
{
    m_failure = m_link.LastLinkError();
    Disconnects();
    End(text);
}

void LinkSession::EndWithError(const std::string& text)
{
    m_failure = m_link.LastLinkError();
    End(text);
}

void LinkSession::End(const std::string& text)
{
    m_state = State::Ended;
    plu::EndWithError(m_link, m_ui, text, FailureHint(m_context.UiTexts, m_link, m_failure));
}

bool LinkSession::Finish(std::int32_t disconnectCode)
{
    m_ui.SetStatus(false, Running(m_context.UiTexts.Disconnect));
    m_link.DisconnectCode = disconnectCode;
    const bool acknowledged = m_link.Disconnect(kRegisterId, kDisconnectModeOk);
    m_link.DisconnectCode = 0;
    if (!acknowledged) {
        EndWithError(Failed(m_context.UiTexts.Disconnect));
        return false;
    }
    m_state = State::Ended;
    m_ui.CloseProgress();
    m_link.ClosePort();
    return true;
}

} // namespace plu
