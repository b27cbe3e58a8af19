/*
 * Turns the framework's errors into readable text and sorts errno values into file error causes.
 * Code that knows only std::exception gets the text through what(), which calls the virtual
 * GetErrorMessage and keeps a UTF-8 copy in the object. Archive and file errors compose their text
 * on each call from their public fields, so a changed file name shows in the next message.
 */
#include "platform/base/Exceptions.h"

#include <cerrno>
#include <cstring>

const char* CException::what() const noexcept
{
    // Building or converting the text may throw, for instance when memory runs out, and an
    // exception leaving a noexcept function ends the program; the literal below needs no
    // allocation.
    try {
        m_what = GetErrorMessage().ToUtf8();
    } catch (...) {
        return "framework exception";
    }
    // The pointer is good until the next what() call rewrites m_what or the exception is
    // destroyed.
    return m_what.c_str();
}

CString CMemoryException::GetErrorMessage() const { return u"Out of memory."; }

CString CNotSupportedException::GetErrorMessage() const { return u"Unsupported operation was attempted."; }

CString CUserException::GetErrorMessage() const { return u"The operation was stopped."; }

CString CArchiveException::GetErrorMessage() const
{
    CString what;
    switch (m_cause) {
    case endOfFile: what = u"An attempt was made to read past the end of the archive"; break;
    case badIndex: what = u"The archive holds a damaged count or length"; break;
    case badClass: what = u"The archive holds an object of an unexpected class"; break;
    case badSchema: what = u"The archive holds an unexpected version"; break;
    case readOnly: what = u"An attempt was made to write to an archive opened for loading"; break;
    case writeOnly: what = u"An attempt was made to read from an archive opened for storing"; break;
    default: what = u"An unexpected archive error occurred"; break;
    }
    if (!m_strFileName.IsEmpty())
        what += u" (" + m_strFileName + u")";
    what += u'.';
    return what;
}

CFileException::Cause CFileException::CauseFromErrno(int error)
{
    switch (error) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return accessDenied;
    case EWOULDBLOCK: return sharingViolation;
    case ENOSPC: return diskFull;
    case EIO: return hardIO;
    case ESPIPE: return badSeek;
    default: return genericException;
    }
}

CString CFileException::GetErrorMessage() const
{
    CString what;
    // These two causes come before the error number, so their wording wins over strerror even when
    // m_lOsError is set.
    if (m_cause == endOfFile)
        what = u"An attempt was made to access past the end of the file";
    else if (m_cause == sharingViolation)
        what = u"The file is in use by another process";
    else if (m_lOsError != 0)
        what = CString::FromUtf8(std::strerror(m_lOsError));
    else
        what = u"A file error occurred";
    if (!m_strFileName.IsEmpty())
        what = m_strFileName + u": " + what;
    return what;
}
