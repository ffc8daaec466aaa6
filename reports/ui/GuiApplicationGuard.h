#pragma once
// Painting text needs a QGuiApplication (fonts, the paint engines). plumctl has
// none and may run without a display: while a guard lives and no Qt
// application exists, it keeps an offscreen QGuiApplication.
#include <QGuiApplication>

#include <memory>

namespace plu {

class GuiApplicationGuard {
public:
    GuiApplicationGuard();
    ~GuiApplicationGuard();
    GuiApplicationGuard(const GuiApplicationGuard&) = delete;
    GuiApplicationGuard& operator=(const GuiApplicationGuard&) = delete;

    // False when the process has a Qt application without a graphical part.
    bool Ready() const;

private:
    int m_argc = 3;
    char* m_argv[4] = {};
    std::unique_ptr<QGuiApplication> m_app;
};

} // namespace plu
