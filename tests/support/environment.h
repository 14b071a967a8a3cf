// An environment variable set for one test and given back afterwards, so that a suite's cases
// neither see nor leave each other's settings.
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace testing {

// Sets `name` to `value`, or unsets it for a null value, when built; sets or unsets it again as it
// was before when destroyed.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QByteArray& value)
        : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_before(qgetenv(name))
    {
        assign(value);
    }
    ~ScopedVariable() { assign(m_wasSet ? m_before : QByteArray()); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void assign(const QByteArray& value)
    {
        if (value.isNull())
            qunsetenv(m_name);
        else
            qputenv(m_name, value);
    }

    const char* m_name;
    bool m_wasSet;
    QByteArray m_before;
};

} // namespace testing
