#pragma once
// The framework's exceptions. They are thrown by value and caught by reference.

#include "platform/base/CObject.h"
#include "platform/base/CString.h"

#include <exception>
#include <string>

class CException : public CObject, public std::exception {
public:
    // The text the framework would show for this error.
    virtual CString GetErrorMessage() const = 0;
    const char* what() const noexcept override;

private:
    mutable std::string m_what;
};

class CMemoryException : public CException {
public:
    CString GetErrorMessage() const override;
};

class CNotSupportedException : public CException {
public:
    CString GetErrorMessage() const override;
};

// Thrown by a dialog's data exchange after it has told the user what is wrong.
class CUserException : public CException {
public:
    CString GetErrorMessage() const override;
};

class CArchiveException : public CException {
public:
    enum Cause { none, genericException, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };

    explicit CArchiveException(Cause cause, CString fileName = {})
        : m_cause(cause), m_strFileName(std::move(fileName)) {}
    CString GetErrorMessage() const override;

    Cause m_cause = none;
    CString m_strFileName;
};

class CFileException : public CException {
public:
    enum Cause {
        none, genericException, fileNotFound, badPath, tooManyOpenFiles, accessDenied,
        invalidFile, removeCurrentDir, directoryFull, badSeek, hardIO, sharingViolation,
        lockViolation, diskFull, endOfFile
    };

    CFileException(Cause cause, int osError, CString fileName)
        : m_cause(cause), m_lOsError(osError), m_strFileName(std::move(fileName)) {}
    CString GetErrorMessage() const override;

    // Maps an errno value to the cause it stands for.
    static Cause CauseFromErrno(int error);

    Cause m_cause = none;
    int m_lOsError = 0;
    CString m_strFileName;
};
