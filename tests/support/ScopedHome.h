#pragma once

#include <QByteArray>

// Points $HOME (and so QDir::homePath()) at another folder for as long as the
// object lives.
class ScopedHome
{
public:
    explicit ScopedHome(const QString& folder)
        : m_previous(qgetenv("HOME")), m_hadPrevious(qEnvironmentVariableIsSet("HOME"))
    {
        qputenv("HOME", folder.toLocal8Bit());
    }
    ~ScopedHome()
    {
        if (m_hadPrevious)
            qputenv("HOME", m_previous);
        else
            qunsetenv("HOME");
    }
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

private:
    QByteArray m_previous;
    bool m_hadPrevious;
};
