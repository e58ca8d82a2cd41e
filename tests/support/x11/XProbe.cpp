/*
 * Talks to the X server over its own xcb connection to read window properties, watch messages sent
 * to the root window and move the focus. A failed connection leaves m_connection null, and the
 * public calls then return empty or false or do nothing. watchRootRequests must come before
 * sawAttentionRequest, since the server delivers root events just from that moment on.
 */
#include "support/x11/XProbe.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace pellam::test {

XProbe::XProbe(const QByteArray& display)
{
    xcb_connection_t* c = xcb_connect(display.constData(), nullptr);
    if (!c || xcb_connection_has_error(c)) {
        // xcb hands back a connection object even when connecting failed, and that object still
        // has to be released.
        if (c)
            xcb_disconnect(c);
        return;
    }
    m_connection = c;
    // The root window of the first screen is used, whatever screen the display string names.
    m_root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

XProbe::~XProbe()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

// Callers check the connection first. The 0 passed to the request makes the server create an
// unknown atom, so a result of 0 means the request failed.
uint32_t XProbe::atom(const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        m_connection,
        xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const uint32_t value = reply ? reply->atom : 0;
    std::free(reply);
    return value;
}

QByteArray XProbe::property(uint32_t window, const char* name)
{
    if (!m_connection)
        return {};
    // The length is counted in 32-bit units, so at most 16384 bytes are read and a longer value is
    // cut there.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
        nullptr);
    QByteArray value;
    if (reply) {
        const int length = xcb_get_property_value_length(reply);
        value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), length);
        std::free(reply);
    }
    return value;
}

QString XProbe::netWmName(uint32_t window)
{
    return QString::fromUtf8(property(window, "_NET_WM_NAME"));
}

QString XProbe::wmName(uint32_t window)
{
    return QString::fromUtf8(property(window, "WM_NAME"));
}

void XProbe::watchRootRequests()
{
    if (!m_connection)
        return;
    // Several clients may select this mask on the root window at once, so it does not compete with
    // a window manager.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);
}

bool XProbe::sawAttentionRequest(uint32_t window)
{
    if (!m_connection)
        return false;
    if (!m_attentionAtom)
        m_attentionAtom = atom("_NET_WM_STATE_DEMANDS_ATTENTION");
    const uint32_t state = atom("_NET_WM_STATE");
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        // The top bit marks events sent by another client through SendEvent, as these messages
        // are, so it is masked off before comparing.
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            // data: 1 = add, then the state atoms.
            if (message->window == window && message->type == state &&
                message->data.data32[0] == 1 &&
                (message->data.data32[1] == m_attentionAtom ||
                 message->data.data32[2] == m_attentionAtom))
                m_sawAttention = true;
        }
        std::free(event);
    }
    // The loop takes events off the queue, so the finding is kept in a member and later calls
    // still return true.
    return m_sawAttention;
}

void XProbe::focus(uint32_t window)
{
    if (!m_connection)
        return;
    xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    xcb_flush(m_connection);
}

} // namespace pellam::test
