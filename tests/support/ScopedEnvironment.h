#pragma once
// An environment variable set for as long as the object lives, and given back as it was when the
// object goes, also when an assertion ends the test early: a later test never runs under a value
// an earlier one left behind.

#include <stdlib.h>

#include <optional>
#include <string>

namespace test_support {

class ScopedEnvironment {
public:
    ScopedEnvironment(std::string name, const std::string& value) : m_name(std::move(name))
    {
        if (const char* before = ::getenv(m_name.c_str()))
            m_before = before;
        Set(value);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment()
    {
        if (m_before)
            ::setenv(m_name.c_str(), m_before->c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }

    void Set(const std::string& value) { ::setenv(m_name.c_str(), value.c_str(), 1); }

private:
    const std::string m_name;
    std::optional<std::string> m_before;
};

}  // namespace test_support
