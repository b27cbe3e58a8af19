#pragma once
// The host's errors: a usage error (exit status 2) and any other failure (exit status 1). The
// message is one line, shown after the program's name.

#include <stdexcept>
#include <string>

class HostError : public std::runtime_error {
public:
    explicit HostError(const std::string& message) : std::runtime_error(message) {}
};

// A failure of another file than the project, whose message begins with that file's name.
class FileError : public HostError {
public:
    explicit FileError(const std::string& message) : HostError(message) {}
};

class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};
