#pragma once

#include "host/EngineHost.h"

namespace pellam {

// Drives the 20-part progress bar of a copy: trunc(copied / total x 20),
// passed to the host only when the number of lit parts changes. A total of 0
// (an empty file) counts as complete, so nothing divides by zero. The host
// also hears of every byte count, for a finer display where it has one.
class ProgressMeter
{
public:
    ProgressMeter(EngineHost& host, qint64 total) : m_host(host), m_total(total) {}

    void update(qint64 copied)
    {
        m_host.setBytesDone(copied, m_total);
        const int parts = m_total > 0 ? int(double(copied) / double(m_total) * 20.0) : 20;
        if (parts != m_lit) {
            m_lit = parts;
            m_host.setProgress(parts);
        }
    }

    // Back to no lit parts; always told to the host.
    void reset()
    {
        m_lit = 0;
        m_host.setProgress(0);
    }

private:
    EngineHost& m_host;
    qint64 m_total;
    int m_lit = 0;
};

} // namespace pellam
