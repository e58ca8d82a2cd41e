#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

struct xcb_connection_t;

namespace pellam::test {

// A second client of the X server, as a window manager or `xprop` is: it
// reads what the program has told the server, never what Qt keeps inside
// the program.
class XProbe
{
public:
    explicit XProbe(const QByteArray& display);
    ~XProbe();
    XProbe(const XProbe&) = delete;
    XProbe& operator=(const XProbe&) = delete;

    bool isConnected() const { return m_connection != nullptr; }

    // The title a window manager shows: _NET_WM_NAME, and WM_NAME.
    QString netWmName(uint32_t window);
    QString wmName(uint32_t window);

    // Listens for the requests that clients send to the root window for the
    // window manager (_NET_WM_STATE changes among them).
    void watchRootRequests();
    // Reads what has arrived; true once a request to add
    // _NET_WM_STATE_DEMANDS_ATTENTION to `window` has been seen.
    bool sawAttentionRequest(uint32_t window);

    // Gives the keyboard focus to a window, as a window manager does when
    // the user clicks it.
    void focus(uint32_t window);

private:
    uint32_t atom(const char* name);
    QByteArray property(uint32_t window, const char* name);

    xcb_connection_t* m_connection = nullptr;
    uint32_t m_root = 0;
    bool m_sawAttention = false;
    uint32_t m_attentionAtom = 0;
};

} // namespace pellam::test
