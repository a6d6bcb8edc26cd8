#include "ui/CloseRequest.h"
#include <QWidget>

#if __has_include(<xcb/xcb.h>)
#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <xcb/xcb.h>

namespace pw::ui {
namespace {

struct Atoms {
    xcb_atom_t protocols = XCB_ATOM_NONE;
    xcb_atom_t deleteWindow = XCB_ATOM_NONE;
};

// The two names are looked up with the X library that Qt's X11 platform has loaded; the
// program is not linked with it, so that starting on any other platform costs nothing.
Atoms lookUpAtoms() {
    Atoms atoms;
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    void* library = connection ? dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD) : nullptr;
    if (!library) return atoms;
    using Intern = xcb_intern_atom_cookie_t (*)(xcb_connection_t*, uint8_t, uint16_t, const char*);
    using Reply =
        xcb_intern_atom_reply_t* (*)(xcb_connection_t*, xcb_intern_atom_cookie_t, xcb_generic_error_t**);
    const auto intern = reinterpret_cast<Intern>(dlsym(library, "xcb_intern_atom"));
    const auto reply = reinterpret_cast<Reply>(dlsym(library, "xcb_intern_atom_reply"));
    const auto atom = [&](const char* name) -> xcb_atom_t {
        xcb_intern_atom_reply_t* r =
            reply(connection, intern(connection, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t found = r ? r->atom : XCB_ATOM_NONE;
        std::free(r);
        return found;
    };
    if (intern && reply) atoms = {atom("WM_PROTOCOLS"), atom("WM_DELETE_WINDOW")};
    dlclose(library);
    return atoms;
}

} // namespace

bool isCloseRequest(const QWidget* window, const QByteArray& eventType, const void* message) {
    if (!window || !message || eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
    const auto* m = static_cast<const xcb_client_message_event_t*>(message);
    if (m->format != 32 || m->window != static_cast<xcb_window_t>(window->winId())) return false;
    static const Atoms atoms = lookUpAtoms();
    return atoms.protocols != XCB_ATOM_NONE && m->type == atoms.protocols &&
           m->data.data32[0] == atoms.deleteWindow;
}

} // namespace pw::ui

#else

namespace pw::ui {

bool isCloseRequest(const QWidget*, const QByteArray&, const void*) {
    return false; // no X11 headers at the build: Qt's own close handling only
}

} // namespace pw::ui

#endif
