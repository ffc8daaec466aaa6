#include "reports/ui/GuiApplicationGuard.h"

namespace plu {
namespace {

char kName[] = "plumanager";
char kPlatformOption[] = "-platform";
char kOffscreen[] = "offscreen";

} // namespace

GuiApplicationGuard::GuiApplicationGuard()
{
    if (QCoreApplication::instance() != nullptr)
        return;
    // The offscreen platform draws and measures text with the system's fonts
    // and needs no display; the option wins over QT_QPA_PLATFORM.
    m_argv[0] = kName;
    m_argv[1] = kPlatformOption;
    m_argv[2] = kOffscreen;
    m_app = std::make_unique<QGuiApplication>(m_argc, m_argv);
}

GuiApplicationGuard::~GuiApplicationGuard() = default;

bool GuiApplicationGuard::Ready() const { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

} // namespace plu
