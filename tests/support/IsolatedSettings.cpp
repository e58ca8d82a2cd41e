/*
 * Redirects XDG_CONFIG_HOME to a temporary folder and puts the former state back on destruction.
 */
#include "support/IsolatedSettings.h"

#include "support/TestFiles.h"

IsolatedSettings::IsolatedSettings()
{
    // qgetenv() gives an empty array for an unset variable as for an empty one, so the difference
    // is kept separately.
    m_hadPrevious = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    m_previous = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", m_dir.path().toLocal8Bit());
}

IsolatedSettings::~IsolatedSettings()
{
    if (m_hadPrevious)
        qputenv("XDG_CONFIG_HOME", m_previous);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

QByteArray IsolatedSettings::storeBytes() const
{
    return testfiles::read(m_dir.path() + QStringLiteral("/Pellam Software/registry.reg"));
}
